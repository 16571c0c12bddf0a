/*
 * Picks, from an aircraft's flight phase, the one instruction it may be waiting for, and presses
 * the matching button on its panel, so the game's own click handling carries the instruction out.
 * When no visible button matches, the aircraft's phase and plan are stored in `skipped_`, and the
 * frame loop passes it over until either differs.
 */
#include "tools/replay/controller.h"

#include "aircraft/aircraft.h"
#include "panel/control_panel.h"
#include "shift/level1.h"

void ScriptedController::everyFrame() {
    if (shift_->paused || shift_->ended()) return;
    for (Aircraft* a : shift_->aircraftArray) {
        if (!a->active || a->exploding) continue;
        const Phase phase = a->flightPhase;
        if (skipped_[a] == std::pair{phase, a->flightPlan}) continue;
        if (phase == Phase::requestingTaxi)
            give(a, "commenceTaxi");
        else if (phase == Phase::taxiing)
            give(a, "lineUp");
        else if (phase == Phase::liningUp && a->stopForAtc)
            give(a, "clearedForTakeoff");
        else if (phase == Phase::taxiAndHold && a->stopForAtc)
            give(a, "crossRunway");
    }
}

// Opens the aircraft's panel and presses the offered wide button whose key
// starts with `key` (the taxi keys name their runway).
void ScriptedController::give(Aircraft* a, const std::string& key) {
    // If the panel does not open, nothing is stored in `skipped_`, so the same instruction is
    // tried again on the next frame.
    a->showPanel();
    ControlPanel* cp = a->panelIsOpen() ? panelOf(a) : nullptr;
    if (!cp) return;
    const struct {
        plat::ArtItem* b;
        InstructionKey k;
        void (ControlPanel::*click)();
    } wides[] = {{cp->button1, cp->instruction1, &ControlPanel::button1Clicked},
                 {cp->button2, cp->instruction2, &ControlPanel::button2Clicked},
                 {cp->button3, cp->instruction3, &ControlPanel::button3Clicked}};
    for (const auto& w : wides) {
        const std::string pressed = name(w.k);
        if (w.b->visible && pressed.rfind(key, 0) == 0) {
            // Reported before the click, so a log line for the instruction comes ahead of whatever
            // the click itself causes to be logged.
            if (onGiven) onGiven(*a, pressed);
            (cp->*w.click)();
            ++given;
            return;
        }
    }
    // Not offered in this state: leave it alone until its state changes.
    skipped_[a] = {a->flightPhase, a->flightPlan};
    cp->buttonCloseClicked();
}
