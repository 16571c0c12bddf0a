// Placeholder until the real panel lands: opens, closes and is never drawn.
#include "panel/control_panel.h"

#include "aircraft/aircraft.h"

ControlPanel::ControlPanel(std::string flightPlan, std::string flightPhase, int apron,
                           std::string callSign, std::string runway, Sounds* sounds)
    : flightPlan_(std::move(flightPlan)),
      flightPhase_(std::move(flightPhase)),
      callSign_(std::move(callSign)),
      runway_(std::move(runway)),
      apron_(apron),
      sounds_(sounds) {
    width = 200;
    height = 100;
}

ControlPanel::~ControlPanel() = default;

void ControlPanel::onAddedToStage() {
    p = dynamic_cast<Aircraft*>(parent());
    if (p) p->panelIsOpen = true;
}

void ControlPanel::openPopup() {}

void ControlPanel::refreshPanel() {
    if (p) p->panelIsOpen = true;
}

void ControlPanel::buttonCloseClicked() {
    if (p) p->panelIsOpen = false;
}
