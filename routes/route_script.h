// A route script steers one aircraft along one route: an ordered list of
// checkpoints, the current one chosen by the aircraft's hitTestCounter and
// run once per frame after the aircraft has moved.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/display.h"

class Aircraft;
class Level1;

class RouteScript : public plat::Sprite {
public:
    RouteScript() = default;
    ~RouteScript() override;

    Aircraft* p = nullptr;  // the aircraft (display parent)
    Level1* gp = nullptr;   // its shift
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
    virtual void detach() {}

    void onAddedToStage() override;

protected:
    // Fills myFunctionArray and does the script's own set-up (once, when added).
    virtual void setUp() {}

private:
    bool setUpDone_ = false;
};

// The script of an idle aircraft: no checkpoints, never armed.
class Inactive : public RouteScript {};
