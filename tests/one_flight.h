// One aircraft on a quiet shift of any airport flow, flown frame by frame
// with every hold cleared the way the player would; shared by the sweeps
// that replay a flight from scratch for each point they try.
#pragma once

#include <functional>
#include <string>

#include "shift/level2.h"
#include "shift/level3.h"
#include "tools/routemap/replay.h"

template <class Shift>
struct OneFlight {
    replay::Field<Shift> f;
    Aircraft* a = nullptr;
    // A further step of the player before every frame; none by default.
    std::function<void()> everyFrame;

    bool fly(const std::function<bool()>& done, int limit) {
        return replay::flyFrames(a, done, limit, replay::clearHold, everyFrame);
    }
};

// Runs `body.template operator()<Shift>()` with the shift class of a flow:
// "CrossingEast", "CrossingWest", "ParallelEast" or "ParallelWest".
template <class Body>
void withShiftOf(const std::string& flow, Body&& body) {
    if (flow == "CrossingEast")
        body.template operator()<Level1>();
    else if (flow == "CrossingWest")
        body.template operator()<Level2>();
    else if (flow == "ParallelEast")
        body.template operator()<Level3>();
    else
        body.template operator()<Level4>();
}
