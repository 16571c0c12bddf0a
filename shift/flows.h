// Every airport flow and mode the game plays, each one named record: the
// screen that starts it, its table (its aircraft, route scripts, panel, art,
// initial flights and schedule) and the shift that runs it. The screen switch,
// the tools and the tests find a flow here.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "shift/level1.h"
#include "shift/run_state.h"

struct FlowRecord {
    const char* name;  // "crossing-east", "crossing-west", "parallel-east", ...
    int screen;        // the screen code that starts it
    const ShiftTable& (*table)();
    std::unique_ptr<Level1> (*makeShift)(const RunState& run);
};

// In screen order: the four airport flows, the emergency shift, the challenges.
const std::vector<FlowRecord>& flowRecords();
// nullptr for a name or screen that no flow has.
const FlowRecord* flowNamed(std::string_view name);
const FlowRecord* flowOfScreen(int screen);
