// The instruction pop-up of one aircraft.
#pragma once

#include <string>

#include "platform/display.h"

class Aircraft;
class Sounds;

class ControlPanel : public plat::Sprite {
public:
    ControlPanel(std::string flightPlan, std::string flightPhase, int apron, std::string callSign,
                 std::string runway, Sounds* sounds);
    ~ControlPanel() override;

    // Size as built, before the opening animation.
    double width = 0;
    double height = 0;

    void onAddedToStage() override;
    void openPopup();
    void refreshPanel();
    void buttonCloseClicked();

    Aircraft* owner() const { return p; }

protected:
    Aircraft* p = nullptr;
    std::string flightPlan_, flightPhase_, callSign_, runway_;
    int apron_;
    Sounds* sounds_;
};
