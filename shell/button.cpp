/*
 * Builds a button from an invisible hit box, a stretched art face and a label, and keeps the face
 * in step with the mouse. The face and label ignore the mouse, so clicks land on the hit box and
 * reach onClick, which runs the current action. Once on stage, a per-frame check picks the face's
 * frame.
 */
#include "shell/button.h"

#include <memory>

Button::Button(const std::string& text, double w, double h, const std::string& art, double fontSize)
    : width(w), height(h), labelPad(h * 0.4) {
    buttonMode = true;
    mouseChildren = true;

    // Transparent hit box: the button takes clicks over its whole box even
    // where the art leaves gaps, or when the art is missing.
    auto* hit = make<plat::Shape>();
    hit->fillRect(0, 0, w, h, {0x000000, 0});

    face = make<plat::ArtItem>(art);
    face->gotoAndStop(1);
    if (const plat::ArtDef* def = plat::findArt(art); def && !def->frames.empty()) {
        const plat::ArtFrame& f = def->frames.front();
        // Guards the divisions below. A frame 130 wide on a 260 button gives scale 2, and an
        // origin of 10 then becomes 20.
        if (f.w > 0 && f.h > 0) {
            face->scaleX = w / f.w;
            face->scaleY = h / f.h;
            face->x = f.originX * face->scaleX;
            face->y = f.originY * face->scaleY;
        }
    }
    face->mouseEnabled = false;

    label = make<plat::TextField>(text, fontSize, plat::Color{0xFFFFFF, 1}, plat::Font::SansBold,
                                  plat::Align::Center);
    label->width = w;
    label->height = fontSize * 1.4;
    label->y = (h - label->height) / 2;
    label->mouseEnabled = false;
    fitLabel();

    onClick = [this](plat::MouseEvent&) {
        // Copy first: the action may detach the button (or its screen).
        if (auto act = action) act();
    };
}

void Button::setLabel(const std::string& text) {
    label->text = text;
    fitLabel();
}

void Button::fitLabel() {
    // The size only goes down, in half steps, and stops at 9 even if the text is still too wide.
    while (label->size > 9 && label->textSize().x > width - 2 * labelPad)
        label->size -= 0.5;
    label->height = label->size * 1.4;
    label->y = (height - label->height) / 2;
}

bool Button::hovered() const {
    if (!onStage() || !visible) return false;
    plat::Stage& stage = plat::Stage::get();
    const plat::Point m = stage.mouse();
    plat::DisplayObject* top = stage.hitTarget(m.x, m.y);
    return top && contains(top);
}

void Button::onAddedToStage() {
    // Being added again must not register a second frame handler.
    if (watching_) return;
    watching_ = true;
    onEnterFrame([this] { updateHover(); });
}

void Button::updateHover() {
    if (face->totalFrames() < 2) return;
    // Without an action the face stays on frame 1, even under the mouse.
    const int want = hovered() && action ? 2 : 1;
    if (face->currentFrame() != want) face->gotoAndStop(want);
}
