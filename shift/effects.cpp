/*
 * Draws moving effects as display objects stepped by an enter-frame handler set in the
 * constructor; the clouds set none, so moveClouds has to be called from outside. Snow and clouds
 * reuse a fixed set of pieces, moving those that drift out back to the entry side. Smoke and the
 * tornado damage count their own frames up to a last one; the smoke then destroys itself, while
 * the damage steers a child twister and tells its parent shift when the runway is hit.
 */
#include "shift/effects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "shift/level1.h"

namespace {

void showFrame(plat::ArtItem* item, int f) {
    const int total = item->totalFrames();
    // Art shorter than the counter holds its last picture; art without frames is left alone.
    if (total >= 1) item->gotoAndStop(std::min(f, total));
}

// Uniform in [0, n).
double upTo(double n) {
    return plat::random() * n;
}

}  // namespace

// --- snow ---

Snow::Snow(std::string dir) : direction(std::move(dir)) {
    name = "snow";
    mouseEnabled = false;
    mouseChildren = false;
    onEnterFrame([this] { moveSnow(); });
}

void Snow::onAddedToStage() {
    if (!flakes.empty()) return;
    const bool west = direction == "west";
    for (int i = 0; i < kFlakes; ++i) {
        auto* flake = make<plat::ArtItem>("Snowflake");
        flake->mouseEnabled = false;
        // With three frames, flakes 0 to 3 show 1, 2, 3, 1. The max keeps the modulus from being
        // zero.
        flake->gotoAndStop(1 + i % std::max(1, flake->totalFrames()));
        flake->x = west ? upTo(800) : -300 + upTo(800);
        flake->y = upTo(390);
        flakes.push_back(flake);
    }
}

void Snow::placeAnew(plat::ArtItem* flake) {
    // The east layer mirrors the west one: flakes blow right and come back
    // in from the left.
    flake->x = direction == "west" ? 500 + upTo(500) : -500 + upTo(500);
    flake->y = upTo(390);
}

void Snow::moveSnow() {
    if (pause) return;
    const bool west = direction == "west";
    for (plat::ArtItem* flake : flakes) {
        flake->x += west ? -4 : 4;
        // The floor gives 0, 1 or 2, so a flake moves -1, 0 or 1 px and has no steady drop.
        flake->y += std::floor(upTo(3)) - 1;
        const bool gone = west ? flake->x < 0 : flake->x > 500;
        if (gone || flake->y < 0 || flake->y > 390) placeAnew(flake);
    }
}

// --- clouds ---

Clouds::Clouds(double) {
    name = "clouds";
    mouseEnabled = false;
    mouseChildren = false;
    for (int i = 0; i < kClouds; ++i) {
        auto* c = make<plat::ArtItem>("Cumulus");
        c->mouseEnabled = false;
        c->gotoAndStop(1 + i % std::max(1, c->totalFrames()));
        c->x = 1000 + upTo(1000);
        c->y = upTo(450);
        cumulusArray.push_back(c);
    }
}

void Clouds::moveClouds() {
    for (plat::ArtItem* c : cumulusArray) {
        c->x -= 0.1;
        if (c->x < -500) {
            c->x = 1000 + upTo(250);
            c->y = upTo(450);
        }
    }
}

// --- smoke ---

Smoke::Smoke() : plat::ArtItem("Smoke") {
    name = "smoke";
    mouseEnabled = false;
    showFrame(this, 1);
    onEnterFrame([this] { step(); });
}

void Smoke::step() {
    // Stops the count at the last frame, so destroy is called only once.
    if (frame_ >= kLastFrame) return;
    ++frame_;
    showFrame(this, frame_);
    if (frame_ == kLastFrame) destroy();
}

// --- tornado ---

TornadoContainer::TornadoContainer() : plat::ArtItem("TornadoContainer") {
    name = "twister";
    tornado = make<plat::ArtItem>("Tornado");
    tornado->mouseEnabled = false;
    target = make<plat::ArtItem>("TornadoTarget");
    target->mouseEnabled = false;
    // Its hit area is tested, never drawn.
    target->alpha = 0;
    onEnterFrame([this] { spin(); });
}

void TornadoContainer::spin() {
    tornado->rotation -= 108;
}

namespace {

// The twister's track across the field, by frame: in from the north, over
// runway 12 at the damage frame, through the west apron and off to the west.
struct TrackPoint {
    int frame;
    double x, y;
};
constexpr TrackPoint kTrack[] = {
    {1, 600, -90},   {180, 570, 120}, {366, 525, 288},
    {560, 420, 360}, {760, 180, 410}, {899, -140, 430},
};

}  // namespace

TornadoDamage::TornadoDamage() : plat::ArtItem("TornadoDamage") {
    name = "tornadoDamage";
    mouseEnabled = false;
    twister = make<TornadoContainer>();
    showFrame(this, 1);
    placeTwister();
    onEnterFrame([this] { step(); });
}

// Straight-line motion between the two track points around frame_. At frame 273 they are 180 and
// 366, so t = 93 / 186 = 0.5 and the twister stands at (547.5, 204).
void TornadoDamage::placeTwister() {
    const TrackPoint* a = &kTrack[0];
    const TrackPoint* b = a;
    for (const TrackPoint& pt : kTrack) {
        b = &pt;
        if (pt.frame >= frame_) break;
        a = &pt;
    }
    const double span = b->frame - a->frame;
    // On frame 1 both ends are the first point; the test avoids dividing by zero.
    const double t = span > 0 ? (frame_ - a->frame) / span : 0;
    twister->x = a->x + (b->x - a->x) * t;
    twister->y = a->y + (b->y - a->y) * t;
}

void TornadoDamage::step() {
    if (frame_ >= kLastFrame) return;
    ++frame_;
    showFrame(this, frame_);
    placeTwister();
    // The counter rises by one a step, so this holds exactly once. Under a parent that is not a
    // Level1 nothing happens.
    if (frame_ == kDamageFrame) {
        if (auto* shift = dynamic_cast<Level1*>(parent())) shift->activateDamagedRunway();
    }
}
