// Every airport flow and mode the game plays, each one named record: the
// screen that starts it, its table (its aircraft, route scripts, panel, art,
// initial flights and schedule), the shift that runs it and how it is played.
// The screen switch, the tools and the tests find a flow here; the list itself,
// with each flow's shift class, is in flow_list.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shift/level1.h"
#include "shift/run_state.h"

// How a flow is played.
enum class FlowPlay {
    Campaign,    // campaign shifts, and continuous play by day and by night
    Alone,       // one shift on its own schedule
    Challenges,  // one shift per challenge mode (challenge_modes.h)
};

struct FlowRecord {
    const char* name;  // "crossing-east", "crossing-west", "parallel-east", ...
    int screen;        // the screen code that starts it
    const ShiftTable& (*table)();
    std::unique_ptr<Level1> (*makeShift)(const RunState& run);
    FlowPlay play;
};

// In screen order: the four airport flows, the emergency shift, the challenges.
const std::vector<FlowRecord>& flowRecords();
// nullptr for a name or screen that no flow has.
const FlowRecord* flowNamed(std::string_view name);
const FlowRecord* flowOfScreen(int screen);

// The screen-code arguments that start continuous play.
constexpr int kContinuousByDay = 10;
constexpr int kContinuousByNight = 12;

// One way of starting a shift, named as the tools name it:
// "campaign-crossing-east", "emergency", "challenge-how-long",
// "continuous-crossing-east-night".
struct ShiftStart {
    std::string name;
    int screen;
    int arg;
    bool continuous;  // runs until it is stopped
};

// Every shift the records start: each flow's campaign or lone shift or each of
// its challenge modes, in record order, then continuous play of each campaign
// flow by day and by night.
const std::vector<ShiftStart>& shiftStarts();
