// The control panel of the crossing-runway airport in west flow: only
// runway-24 departures cross a runway (30), no downwind instructions.
#pragma once

#include "panel/control_panel.h"

class ControlPanel2 : public ControlPanel {
  public:
    using ControlPanel::ControlPanel;

  protected:
    void setButtons() override;
    const std::vector<Instruction>& instructions() const override;
    void changeRunwaysKey() override;
};
