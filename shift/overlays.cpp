/*
 * Builds two short-lived messages that animate themselves and need no care from the caller. Each
 * registers a step per frame in its constructor, counts its own frames and destroys itself on the
 * last one. Mouse input is switched off on both.
 */
#include "shift/overlays.h"

#include <algorithm>

namespace {

// Shows frame f of an art item, held on its last frame when the art has fewer.
void showFrame(plat::ArtItem* item, int f) {
    const int total = item->totalFrames();
    // An item that reports no frames is left as it is.
    if (total >= 1) item->gotoAndStop(std::min(f, total));
}

}  // namespace

Supervisor::Supervisor(std::string m, std::string msg)
    : plat::ArtItem("Supervisor"), mood(std::move(m)), message(std::move(msg)) {
    name = "supervisor";
    // A message never blocks clicks on the field behind it.
    mouseEnabled = false;
    mouseChildren = false;
    supervisorImage = make<plat::ArtItem>("SupervisorFace");
    supervisorImage->x = -148;
    supervisorImage->y = -2;
    // A mood other than these three leaves the face on the frame it starts with.
    if (mood == "happy")
        supervisorImage->gotoAndStop(1);
    else if (mood == "neutral")
        supervisorImage->gotoAndStop(2);
    else if (mood == "angry")
        supervisorImage->gotoAndStop(3);
    // The field starts empty. step() fills it at kTextFrame, so the words appear only once the
    // panel's animation has got that far.
    supervisorText = make<plat::TextField>("", 14, plat::Color{0x14212E, 1}, plat::Font::SansBold);
    supervisorText->x = -88;
    supervisorText->y = -38;
    supervisorText->width = 272;
    supervisorText->height = 84;
    supervisorText->wordWrap = true;
    supervisorText->lineSpacing = 1.1;
    showFrame(this, 1);
    onEnterFrame([this] { step(); });
}

void Supervisor::step() {
    // Keeps a call that still arrives after destroy() from counting on.
    if (frame_ >= kLastFrame) return;
    ++frame_;
    showFrame(this, frame_);
    if (frame_ == kTextFrame) supervisorText->text = message;
    if (frame_ == kLastFrame) destroy();
}

LevelCompleteIndicator::LevelCompleteIndicator(std::string t)
    : plat::ArtItem("LevelCompleteIndicator"), text(std::move(t)) {
    name = "levelCompleteIndicator";
    mouseEnabled = false;
    mouseChildren = false;
    x = 500;
    y = 150;
    wrapper = make<plat::Sprite>();
    levelCompleteMessage = wrapper->make<plat::TextField>(
        "", 30, plat::Color{0xFFE27A, 1}, plat::Font::SansBold, plat::Align::Center);
    levelCompleteMessage->width = 460;
    levelCompleteMessage->height = 40;
    // Half of the width and height, negated, so the wrapper's origin lies at the centre of the
    // text and scaling grows it evenly to all sides.
    levelCompleteMessage->x = -230;
    levelCompleteMessage->y = -20;
    showFrame(this, 1);
    levelCompleteMessage->text = text;
    onEnterFrame([this] { step(); });
}

void LevelCompleteIndicator::step() {
    if (frame_ >= kLastFrame) return;
    ++frame_;
    showFrame(this, frame_);
    // The text pops in over the first frames and fades over the last ones.
    const double grow = std::min(1.0, 0.6 + 0.08 * frame_);
    // Frame 1 gives 0.68, and full size is reached at frame 5, where 0.6 + 0.4 makes 1.0.
    wrapper->scaleX = wrapper->scaleY = grow;
    // Five frames before the last the alpha is 5/6, and on the last it is 0. Dividing by 6.0 keeps
    // the fraction.
    wrapper->alpha = frame_ > kLastFrame - 6 ? (kLastFrame - frame_) / 6.0 : 1.0;
    if (frame_ == kLastFrame) destroy();
}
