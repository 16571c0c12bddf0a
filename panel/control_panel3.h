// The control panels of the parallel-runway airport: ControlPanel3 in east
// flow, ControlPanel4 in west flow. One decision table with each flow's
// texts; arrivals bound for the apron beyond the other runway cross it, every
// read-back names the aircraft's current runway, and closing puts the fog
// back on top.
#pragma once

#include <array>

#include "panel/control_panel.h"

// Texts and plans of one flow, in the order first main, second main, light traffic.
struct ParallelPanelTable {
    std::array<Plan, 3> arrivals;
    std::array<Plan, 3> departures;
    std::array<const char*, 3> runways;
    std::array<const char*, 3> landingTexts;
    std::array<const char*, 3> taxiLabels;
    std::array<InstructionKey, 3> taxiKeys;
    bool downwind;  // the light-traffic arrival flies a downwind the player shapes
};

class ControlPanel3 : public ControlPanel {
  public:
    using ControlPanel::ControlPanel;

    void setInstructionToButton(InstructionKey key) override;

  protected:
    virtual const ParallelPanelTable& flow() const;
    bool flowPhaseButtons(Plan plan, Phase phase) override;
    std::string landingText(Plan plan) const override;
    const std::vector<Instruction>& instructions() const override;
    std::array<RunwaySwap, 2> runwaySwaps() const override;
    Runway changedRunwayReadBack() const override { return Runway::Aircraft; }
    void afterClose() override;

  private:
    // The runway that the live plan's crossing crosses; nullptr for none.
    const char* crossedRunway() const;
};

class ControlPanel4 : public ControlPanel3 {
  public:
    using ControlPanel3::ControlPanel3;

  protected:
    const ParallelPanelTable& flow() const override;
    const std::vector<Instruction>& instructions() const override;
};
