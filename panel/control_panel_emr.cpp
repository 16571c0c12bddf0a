/*
 * Puts the emergency rules in front of the ordinary panel: a click or key that could delay the
 * aircraft asks refused() first and reaches the ControlPanel handler only when that returns false.
 * An aircraft of another type fails the cast in emr() and gets the ordinary behaviour throughout.
 */
#include "panel/control_panel_emr.h"

#include "aircraft/aircraft_emr.h"
#include "aircraft/airfield.h"

namespace {
const Aircraft_Emr* emr(const Aircraft* a) {
    return dynamic_cast<const Aircraft_Emr*>(a);
}
}  // namespace

void ControlPanel_Emr::setButtons() {
    const Aircraft_Emr* a = emr(p);
    if (a && a->emergency) {
        setStatus("AIRCRAFT NOT RESPONDING", true);
        return;
    }
    ControlPanel::setButtons();
}

bool ControlPanel_Emr::refused() {
    if (closed()) return false;
    const Aircraft_Emr* a = emr(p);
    if (!a || !a->dontStopMe) return false;
    // Without an airfield the message and the charge are skipped, but the panel still closes and
    // the instruction is still dropped.
    if (Airfield* shift = p->p) {
        shift->showSupervisor("angry",
                              "\nDO NOT attempt to delay or restrict this aircraft.  It's a "
                              "medical emergency!");
        shift->updateSalary(kRefusalCharge);
    }
    buttonCloseClicked();
    return true;
}

void ControlPanel_Emr::setInstructionToButton(InstructionKey key) {
    if ((key == InstructionKey::changeRunways || key == InstructionKey::goAround) && refused())
        return;
    ControlPanel::setInstructionToButton(key);
}

void ControlPanel_Emr::buttonLeftClicked() {
    if (refused()) return;
    ControlPanel::buttonLeftClicked();
}

void ControlPanel_Emr::button360LeftClicked() {
    if (refused()) return;
    ControlPanel::button360LeftClicked();
}

void ControlPanel_Emr::button360RightClicked() {
    if (refused()) return;
    ControlPanel::button360RightClicked();
}
