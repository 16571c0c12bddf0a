/*
 * Builds the status strip and turns clicks on its buttons into changes of the shift it sits on.
 * The shift writes the value texts itself, and the bar shrinks them to fit just before it draws.
 * Adding the bar to the stage finds the shift through the parent and wires the buttons, so it has
 * to be a direct child of the shift. Pausing stops timers, snow and sounds one by one, and
 * resuming has to undo the same set.
 */
#include "shift/info_bar.h"

#include <cmath>
#include <cstdio>

#include "aircraft/aircraft.h"
#include "common/sounds.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "shift/effects.h"
#include "shift/level1.h"
#include "shift/run_state.h"

namespace {

constexpr plat::Color kLabelColor{0xA9C4D8, 1};
constexpr plat::Color kValueColor{0xFFFFFF, 1};
constexpr double kValueSize = 14, kValueMinSize = 8, kValueY = -9.5;

plat::TextField* addLabel(plat::DisplayObject* bar, const char* text, double x) {
    auto* tf = bar->make<plat::TextField>(text, 10, kLabelColor, plat::Font::SansBold);
    tf->x = x;
    tf->y = -7;
    tf->width = 64;
    tf->height = 14;
    tf->mouseEnabled = false;
    return tf;
}

plat::TextField* addValue(plat::DisplayObject* bar, double x, double width) {
    auto* tf = bar->make<plat::TextField>("", kValueSize, kValueColor, plat::Font::SansBold);
    tf->x = x;
    tf->y = kValueY;
    tf->width = width;
    tf->height = 19;
    tf->mouseEnabled = false;
    return tf;
}

plat::ArtItem* addButton(plat::DisplayObject* bar, const char* art, double x) {
    auto* b = bar->make<plat::ArtItem>(art);
    b->x = x;
    b->buttonMode = true;
    b->mouseChildren = false;
    b->gotoAndStop(1);
    return b;
}

}  // namespace

InfoBar::InfoBar() : plat::ArtItem("InfoBar") {
    name = "infoBar";
    addLabel(this, "LEVEL", -316);
    levelText = addValue(this, -278, 26);
    addLabel(this, "SALARY", -246);
    salaryText = addValue(this, -199, 70);
    addLabel(this, "MISHAPS", -122);
    livesText = addValue(this, -66, 26);
    addLabel(this, "LANDINGS", -34);
    landingsText = addValue(this, 29, 34);
    addLabel(this, "TAKEOFFS", 66);
    takeoffsText = addValue(this, 130, 34);
    pauseButton = addButton(this, "PauseButton", 184);
    musicButton = addButton(this, "MusicButton", 211);
    soundButton = addButton(this, "SoundButton", 238);
    voiceButton = addButton(this, "VoiceButton", 265);
    menuButton = addButton(this, "MenuButton", 300);
}

std::string InfoBar::number(double value) {
    // 3.0 gives "3" and 2.5 gives "2.5". The size limit keeps the cast within long long, and
    // infinity or a value that is not a number fails the test and is printed by %g.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

// Runs at every drawing, so it fits again only the values whose text differs from the one fitted
// last. Each fit starts from the full size, so a value that becomes shorter grows back. The order
// of the array must stay the same between calls, as fitted_ is matched to it by index.
void InfoBar::fitValues() const {
    plat::TextField* const values[] = {levelText, salaryText, livesText, landingsText,
                                       takeoffsText};
    for (std::size_t i = 0; i < fitted_.size(); ++i) {
        plat::TextField* tf = values[i];
        if (tf->text == fitted_[i]) continue;
        fitted_[i] = tf->text;
        // Clear of the next label: the text keeps inside its field's gutters.
        tf->size = kValueSize;
        plat::fitToWidth(*tf, tf->width - 4, kValueMinSize);
        // A smaller value stays centred on the bar.
        tf->y = kValueY + (kValueSize - tf->size) * tf->lineSpacing / 2;
    }
}

void InfoBar::drawSelf(plat::Canvas& canvas, const plat::Matrix& m, double alpha) const {
    fitValues();
    plat::ArtItem::drawSelf(canvas, m, alpha);
}

void InfoBar::onAddedToStage() {
    // Handlers and shift are set up once, even if the bar is added to the stage again.
    if (setUpDone_) return;
    setUpDone_ = true;
    // Null under any other parent; the buttons are still wired, but their handlers then leave the
    // shift alone.
    p = dynamic_cast<Level1*>(parent());
    gp = p ? p->p : nullptr;

    pauseButton->onClick = [this](plat::MouseEvent&) { pauseFunction(); };
    musicButton->onClick = [this](plat::MouseEvent&) { musicFunction(); };
    soundButton->onClick = [this](plat::MouseEvent&) { soundFunction(); };
    voiceButton->onClick = [this](plat::MouseEvent&) { voiceFunction(); };
    menuButton->onMouseDown = [this](plat::MouseEvent&) { menuButtonDown(); };
    menuButton->onMouseUp = [this](plat::MouseEvent&) { menuButtonUp(); };

    menuButton->gotoAndStop(1);
    if (!p) return;
    pauseButton->gotoAndStop(p->paused ? 2 : 1);
    musicButton->gotoAndStop(p->_musicOn ? 1 : 2);
    soundButton->gotoAndStop(p->_soundOn ? 1 : 2);
    voiceButton->gotoAndStop(p->_voiceOn ? 1 : 2);
}

void InfoBar::pauseFunction() {
    // Once the shift has ended its aircraft and timers are gone, so the button does nothing.
    if (!p || p->ended()) return;
    p->paused = !p->paused;
    if (p->paused)
        pauseShift();
    else
        resumeShift();
}

// Only the aircraft the shift began with run route timers.
int InfoBar::aircraftWithTimers() const {
    // The smaller count keeps the loops inside the array when it holds fewer aircraft than the
    // shift began with.
    return std::min<int>(p->numPlanesAtStart, static_cast<int>(p->aircraftArray.size()));
}

void InfoBar::pauseShift() {
    pauseStartTime = static_cast<double>(plat::now());
    pauseButton->gotoAndStop(2);
    if (p->sounds) p->sounds->pause();
    p->pauseTimers();
    // The snow moves from its own frame handler, which does not look at the shift's paused flag,
    // so it needs this one.
    if (p->snowing && p->snow) p->snow->pause = true;
    for (int i = 0, n = aircraftWithTimers(); i < n; ++i) {
        FlightRoute* flight = p->aircraftArray[i]->flight;
        if (flight && flight->timerCalled) flight->deleteTimer();
    }
}

// The pause does not count against a flight's time: its start moves on by
// as long as the pause lasted.
void InfoBar::resumeShift() {
    // Paused at 10000 and resumed at 14500, the pause lasted 4500, and each startTime below moves
    // on by that much.
    pauseElapsedTime = static_cast<double>(plat::now()) - pauseStartTime;
    pauseButton->gotoAndStop(1);
    p->unPauseTimers();
    if (p->snowing && p->snow) p->snow->pause = false;
    for (int i = 0, n = aircraftWithTimers(); i < n; ++i) {
        Aircraft* a = p->aircraftArray[i];
        // Moved for every aircraft in the range, with or without a flight or a running route
        // timer.
        a->startTime += pauseElapsedTime;
        if (a->flight && a->flight->timerCalled) a->flight->restartTimer();
    }
    // The pause silenced the music; bring it back if the switch says on.
    if (p->sounds) p->sounds->musicFollows(p->_musicOn);
}

void InfoBar::musicFunction() {
    if (!p) return;
    Sounds* s = p->sounds;
    // Tests the switch as it was before this click; it is flipped at the end. Frame 1 of the
    // button means on, frame 2 off.
    if (p->_musicOn) {
        musicButton->gotoAndStop(2);
        if (s) s->musicFollows(false);
    } else {
        musicButton->gotoAndStop(1);
        if (s) s->music();
    }
    p->_musicOn = !p->_musicOn;
}

void InfoBar::soundFunction() {
    if (!p) return;
    if (gp) gp->soundOn = !gp->soundOn;
    p->_soundOn = !p->_soundOn;
    soundButton->gotoAndStop(p->_soundOn ? 1 : 2);
    // Aircraft sounds and the crash sound are cancelled whichever way the switch goes.
    for (Aircraft* a : p->aircraftArray)
        a->cancelAircraftSound();
    if (p->sounds) p->sounds->cancelCrashSound();
}

void InfoBar::voiceFunction() {
    if (!p) return;
    p->_voiceOn = !p->_voiceOn;
    if (gp) gp->voiceOn = !gp->voiceOn;
    voiceButton->gotoAndStop(p->_voiceOn ? 1 : 2);
    if (p->sounds) p->sounds->voiceMute();
}

void InfoBar::menuButtonDown() {
    menuButton->gotoAndStop(2);
}

void InfoBar::menuButtonUp() {
    menuButton->gotoAndStop(1);
    // A click only raises the question; the shift goes on running behind it.
    if (p && !p->ended()) p->showAlert("Are you sure you want to quit?");
}
