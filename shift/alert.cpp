#include "shift/alert.h"

#include "platform/engine.h"
#include "shift/level1.h"

namespace {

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
    popupText->width = 320;
    popupText->height = 60;
    popupText->wordWrap = true;
    popupText->x = -160;
    popupText->y = -52;
    popupText->mouseEnabled = false;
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
