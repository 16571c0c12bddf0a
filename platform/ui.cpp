/*
 * Builds a check box and a slider from child shapes and redraws them whenever their state changes.
 * A click flips the box directly, while a press on the slider starts a drag that a frame handler
 * follows until the button is up. Pointer positions pass through moveTo() into setValue(), which
 * snaps and clamps before drawing. Setting a value from code redraws without calling onChange;
 * only user input reports.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

namespace plat {

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(std::string label, bool selected, Color labelColor, double size)
    : selected_(selected), size_(size) {
    buttonMode = true;
    box_ = make<Shape>();
    label_ = make<TextField>(std::move(label), size, labelColor);
    label_->autoSize = true;
    label_->mouseEnabled = false;
    label_->x = size + 6;
    label_->y = -size * 0.15;
    onClick = [this](MouseEvent&) {
        selected_ = !selected_;
        redraw();
        if (onChange) {
            // Calls a copy, so a handler may replace onChange without destroying the function that
            // is running.
            auto fn = onChange;
            fn();
        }
    };
    redraw();
}

void CheckBox::setSelected(bool s) {
    selected_ = s;
    redraw();
}

void CheckBox::redraw() {
    box_->clear();
    box_->fillRect(0, 0, size_, size_, {0xFFFFFF, 1}, 2);
    box_->strokeRect(0, 0, size_, size_, {0x333333, 1}, 1.5, 2);
    if (selected_) {
        Color tick{0x1A7F37, 1};
        double w = std::max(2.0, size_ / 6);
        box_->line({size_ * 0.2, size_ * 0.55}, {size_ * 0.42, size_ * 0.78}, tick, w);
        box_->line({size_ * 0.42, size_ * 0.78}, {size_ * 0.82, size_ * 0.22}, tick, w);
    }
}

// ---------------------------------------------------------------- Slider

Slider::Slider(double minimum, double maximum, double value, double snap, double width)
    : min_(minimum), max_(maximum), value_(minimum), snap_(snap), width_(width) {
    buttonMode = true;
    track_ = make<Shape>();
    thumb_ = make<Shape>();
    onMouseDown = [this](MouseEvent& e) {
        dragging_ = true;
        moveTo(e.stageX);
    };
    // Follows the mouse while the button is held; a release anywhere ends it.
    frameId_ = onEnterFrame([this] {
        if (!dragging_) return;
        if (!Stage::get().buttonDown()) {
            dragging_ = false;
            moveTo(Stage::get().mouse().x);
            // Reports the release even when the value did not change in this last move.
            if (onChange) {
                auto fn = onChange;
                fn();
            }
            return;
        }
        moveTo(Stage::get().mouse().x);
    });
    setValue(value);
}

void Slider::setValue(double v) {
    // Snaps to steps counted from min_, then clamps, since rounding can overshoot: with range 0 to
    // 10 and snap 4, 10 rounds to 12 and comes back to 10. Ordering the bounds lets a reversed
    // range work.
    if (snap_ > 0) v = min_ + std::floor((v - min_) / snap_ + 0.5) * snap_;
    value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    redraw();
}

void Slider::moveTo(double stageX) {
    double local = globalToLocal({stageX, 0}).x;
    double before = value_;
    // For width 200 and range 0 to 10, a local x of 50 gives 0.25, so 2.5 before snapping.
    double t = width_ > 0 ? std::clamp(local / width_, 0.0, 1.0) : 0;
    setValue(min_ + t * (max_ - min_));
    if (value_ != before && onChange) {
        auto fn = onChange;
        fn();
    }
}

void Slider::redraw() {
    track_->clear();
    track_->fillRect(-8, -12, width_ + 16, 24, {0x000000, 0});  // the area that takes clicks
    track_->fillRect(0, -3, width_, 6, {0xBBBBBB, 1}, 3);
    thumb_->clear();
    thumb_->fillRect(-7, -11, 14, 22, {0xF5F5F5, 1}, 3);
    thumb_->strokeRect(-7, -11, 14, 22, {0x333333, 1}, 1.5, 3);
    double t = max_ != min_ ? (value_ - min_) / (max_ - min_) : 0;
    thumb_->x = t * width_;
}

}  // namespace plat
