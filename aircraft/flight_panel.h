// What an aircraft needs of its control panel: its size for placing it, the
// opening, a rebuild when the flight changes, and the close. The control
// panels implement it.
#pragma once

#include "platform/display.h"

class FlightPanel : public plat::Sprite {
  public:
    ~FlightPanel() override = default;

    // Size as built, at scale 1 (before the opening animation); the aircraft
    // places the panel by it.
    double width = 0;
    double height = 0;

    virtual void openPopup() = 0;
    virtual void refreshPanel() = 0;
    virtual void buttonCloseClicked() = 0;
    // Not the shift's open panel. Closed is final: a closed panel shrinks
    // away and is destroyed.
    virtual bool closed() const = 0;
};
