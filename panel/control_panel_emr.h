// The control panel of the emergency shift: the east-flow panel, silent for an
// aircraft that is not responding, and refusing (with a charge) the
// instructions that would delay the medical emergency.
#pragma once

#include "panel/control_panel.h"

class ControlPanel_Emr : public ControlPanel {
  public:
    using ControlPanel::ControlPanel;

    static constexpr double kRefusalCharge = -5000;

    void setInstructionToButton(InstructionKey key) override;
    void buttonLeftClicked() override;
    void button360LeftClicked() override;
    void button360RightClicked() override;

  protected:
    void setButtons() override;

  private:
    // True (and the refusal done) when the aircraft must not be delayed.
    bool refused();
};
