// The control panel of the crossing-runway airport in west flow: only
// runway-24 departures cross a runway (30), no downwind instructions.
#pragma once

#include "panel/control_panel.h"

class ControlPanel2 : public ControlPanel {
  public:
    using ControlPanel::ControlPanel;

  protected:
    bool flowPhaseButtons(Plan plan, Phase phase) override;
    std::string landingText(Plan plan) const override;
    Plan lightArrival() const override { return Plan::k18arrival; }
    bool shapesDownwind() const override { return false; }
    const std::vector<Instruction>& instructions() const override;
    std::array<RunwaySwap, 2> runwaySwaps() const override;
};
