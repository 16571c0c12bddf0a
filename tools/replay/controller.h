// A scripted controller for headless runs: every frame it clears each
// departure to taxi as soon as it asks, lines it up, clears it for take-off
// at the line-up point, and clears every arrival across the runway it holds
// short of, always through the aircraft's own control panel.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "aircraft/flight_state.h"

class Aircraft;
class Level1;

class ScriptedController {
  public:
    explicit ScriptedController(Level1* shift) : shift_(shift) {}

    // Runs once per frame, after the shift's own update.
    void everyFrame();

    int given = 0;
    // Told of every instruction given, with the key of the button pressed.
    std::function<void(const Aircraft&, const std::string& key)> onGiven;

  private:
    void give(Aircraft* a, const std::string& key);

    Level1* shift_;
    // The phase and plan an aircraft was in when its instruction was not offered.
    std::map<const Aircraft*, std::pair<Phase, Plan>> skipped_;
};
