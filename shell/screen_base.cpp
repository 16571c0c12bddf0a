/*
 * Puts a screen together once and takes it down once. The first time the screen reaches the
 * display, the subclass's build() runs and fills it through the helpers here, with addButton()
 * also recording its buttons in buttons_. leave() later hands the successor's code to Main, then
 * uses that record to silence the buttons before removing the screen.
 */
#include "shell/screen_base.h"

#include <memory>
#include <utility>

#include "platform/text.h"
#include "shell/main.h"

void Screen::onAddedToStage() {
    if (built_) return;
    // Set before build() runs, so a screen that is put back on the display keeps its children
    // instead of gaining a second set.
    built_ = true;
    build();
}

Main* Screen::main() const {
    return dynamic_cast<Main*>(parent());
}

void Screen::leave(int code, int arg) {
    // A second click in the same event (or a queued one) must not open a
    // second successor.
    if (left_) return;
    left_ = true;
    // Looked up before destroy(), because main() finds Main through this screen's parent.
    Main* m = main();
    if (m) m->nextEvent(code, arg);
    for (Button* b : buttons_)
        b->action = nullptr;
    detachControls();
    destroy();
}

plat::ArtItem* Screen::addBackground(const std::string& art) {
    auto* bg = make<plat::ArtItem>(art);
    bg->name = art;
    bg->gotoAndStop(1);
    return bg;
}

plat::Shape* Screen::addPanel(double x, double y, double w, double h, double alpha) {
    auto* panel = make<plat::Shape>();
    drawPanel(panel, x, y, w, h, alpha);
    panel->mouseEnabled = false;
    return panel;
}

void Screen::drawPanel(plat::Shape* panel, double x, double y, double w, double h, double alpha) {
    panel->clear();
    panel->fillRect(x, y, w, h, {0x0B1522, alpha}, 14);
    panel->strokeRect(x, y, w, h, {0x6F8FB3, 0.55}, 1.5, 14);
}

plat::TextField* Screen::addText(const std::string& text, double x, double y, double w, double size,
                                 plat::Color color, plat::Font font, plat::Align align) {
    auto* tf = make<plat::TextField>(text, size, color, font, align);
    tf->x = x;
    tf->y = y;
    tf->width = w;
    tf->wordWrap = true;
    // Width and wrapping are set first because the height is measured from the wrapped text;
    // TextColumn stacks its pieces by this height.
    tf->height = tf->textSize().y + 4;
    tf->mouseEnabled = false;
    return tf;
}

Button* Screen::addButton(const std::string& itemName, const std::string& label, double x, double y,
                          std::function<void()> action, double w, double h,
                          const std::string& art) {
    auto* b = make<Button>(label, w, h, art);
    b->name = itemName;
    b->x = x;
    b->y = y;
    b->action = std::move(action);
    buttons_.push_back(b);
    return b;
}

void Screen::fitOneLine(plat::TextField* tf, double minSize) {
    plat::fitToWidth(*tf, tf->width - 8, minSize);
    tf->height = tf->textSize().y + 4;
}
