// What an aircraft needs of its route script: the checkpoint it runs once per
// frame, the unloading wait, and a way to drop the script for good. The route
// scripts implement it.
#pragma once

#include <functional>
#include <vector>

#include "platform/display.h"

class FlightRoute : public plat::Sprite {
  public:
    ~FlightRoute() override = default;

    std::vector<std::function<void()>> myFunctionArray;
    // True while the unloading wait is armed.
    bool timerCalled = false;

    // Runs checkpoint `index`; an index past the route's end does nothing.
    void runCheckpoint(int index);
    // Unloading wait: stop it (keeping timerCalled), or start it afresh.
    virtual void deleteTimer() {}
    virtual void restartTimer() {}
    // Called when the script is detached from its aircraft or the aircraft
    // leaves play: nothing of the script may act afterwards.
    virtual void detach();
    bool detached() const { return detached_; }

  protected:
    bool detached_ = false;
};
