/*
 * Builds a bare screen of a title and one button, and hands over to the next screen when that
 * button is clicked. The constructor only stores its values; the children are made once the object
 * reaches the stage, and the click runs through leave() to Main's nextEvent.
 */
#include "shell/placeholder.h"

#include <utility>

#include "shell/main.h"

Placeholder::Placeholder(std::string title, std::string buttonLabel, int nextCode, int nextArg)
    : title(std::move(title)),
      buttonLabel_(std::move(buttonLabel)),
      nextCode_(nextCode),
      nextArg_(nextArg) {
    name = "Placeholder";
}

void Placeholder::onAddedToStage() {
    if (built_) return;
    built_ = true;
    const double w = plat::Stage::kWidth, h = plat::Stage::kHeight;

    auto* bg = make<plat::Shape>();
    bg->fillRect(0, 0, w, h, {0x1F2A36, 1});

    auto* label = make<plat::TextField>(title, 28, plat::Color{0xFFFFFF, 1}, plat::Font::SansBold,
                                        plat::Align::Center);
    label->width = w - 100;
    label->height = 120;
    label->wordWrap = true;
    label->x = 50;
    label->y = h / 2 - 110;
    label->mouseEnabled = false;

    auto btn = std::make_unique<plat::Sprite>();
    btn->name = "mainMenu";
    btn->buttonMode = true;
    btn->x = w / 2 - 110;
    btn->y = h / 2 + 20;
    auto* face = btn->make<plat::Shape>();
    face->fillRect(0, 0, 220, 56, {0x3C7DD9, 1}, 8);
    auto* text = btn->make<plat::TextField>(buttonLabel_, 22, plat::Color{0xFFFFFF, 1},
                                            plat::Font::SansBold, plat::Align::Center);
    text->width = 220;
    text->height = 30;
    text->y = 13;
    text->mouseEnabled = false;
    btn->onClick = [this](plat::MouseEvent&) { leave(); };
    button = addChild(std::move(btn));
}

void Placeholder::leave() {
    // A second click must not open a second next screen.
    if (left_) return;
    left_ = true;
    Main* m = dynamic_cast<Main*>(parent());
    if (!m) m = Main::instance();
    // The next screen is created before this one goes, since nextEvent leaves the removal to its
    // caller.
    if (m) m->nextEvent(nextCode_, nextArg_);
    destroy();
}
