#include "shift/alert.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/text.h"
#include "shift/level1.h"

namespace {

// Room for the question: the width of its box, and the middle of the space
// between the art's title band and the buttons.
constexpr double kTextW = 320;
constexpr double kQuestionMidY = -20;

// A button drawn as an art item with a text label on it.
plat::ArtItem* addButton(plat::DisplayObject* parent, const char* label, double x, double y) {
    auto* b = parent->make<plat::ArtItem>("AlertButton");
    b->x = x;
    b->y = y;
    b->buttonMode = true;
    b->mouseChildren = false;
    auto* tf = b->make<plat::TextField>(label, 16, plat::Color{0xFFFFFF, 1}, plat::Font::SansBold,
                                        plat::Align::Center);
    tf->width = 110;
    tf->height = 22;
    tf->x = -55;
    tf->y = -11;
    return b;
}

}  // namespace

Alert::Alert(std::string msg) : plat::ArtItem("Alert"), message(std::move(msg)) {
    name = "alert";
    popupText = make<plat::TextField>(message, 20, plat::Color{0x1B2A38, 1}, plat::Font::SansBold,
                                      plat::Align::Center);
    popupText->width = kTextW;
    popupText->x = -kTextW / 2;
    popupText->mouseEnabled = false;
    // Even lines, midway between the title band and the buttons.
    plat::balanceLines(*popupText);
    popupText->height = popupText->textSize().y + 4;
    popupText->y = std::floor(kQuestionMidY - popupText->height / 2);
    quitButton = addButton(this, "QUIT", -72, 38);
    cancelButton = addButton(this, "CANCEL", 72, 38);
    plat::tweenScale(this, 0.2, 0.9, 0.5, plat::Easing::BounceOut);
}

void Alert::onAddedToStage() {
    if (setUpDone_) return;
    setUpDone_ = true;
    p = dynamic_cast<Level1*>(parent());
    quitButton->onClick = [this](plat::MouseEvent&) { quit(); };
    cancelButton->onClick = [this](plat::MouseEvent&) { closePopup(); };
}

void Alert::quit() {
    if (p) p->endLevel(0);
    destroy();
}

void Alert::closePopup() {
    // A closing alert takes no more clicks.
    mouseChildren = false;
    plat::tweenScale(this, 0.9, 0, 0.4, plat::Easing::BackIn);
    if (!removal_) {
        removal_ = makeTimer(800, 1);
        removal_->onComplete = [this] { destroy(); };
        removal_->start();
    }
}
