// The one list of flows: each flow's record with its shift class. flowRecords()
// is made from it, and so is a tool's own subclass of a flow's shift
// (makeShiftAs), so that a new flow is one more row here.
#pragma once

#include <memory>
#include <tuple>
#include <type_traits>

#include "shift/flows.h"
#include "shift/level1_challenges.h"
#include "shift/level1_emr.h"
#include "shift/level2.h"
#include "shift/level3.h"

template <class S>
struct FlowOf {
    using Shift = S;
    FlowRecord record;
};

template <class S>
FlowOf<S> flowOf(const char* name, int screen, const ShiftTable& (*table)(), FlowPlay play) {
    auto make = [](const RunState& run) -> std::unique_ptr<Level1> {
        return std::make_unique<S>(run);
    };
    return {{name, screen, table, make, play}};
}

inline const auto& flowList() {
    static const auto list = std::tuple{
        flowOf<Level1>("crossing-east", screen::kLevel1, level1Table, FlowPlay::Campaign),
        flowOf<Level2>("crossing-west", screen::kLevel2, level2Table, FlowPlay::Campaign),
        flowOf<Level3>(
            "parallel-east", screen::kLevel3,
            []() -> const ShiftTable& { return level3Table().base; }, FlowPlay::Campaign),
        flowOf<Level4>(
            "parallel-west", screen::kLevel4,
            []() -> const ShiftTable& { return level4Table().base; }, FlowPlay::Campaign),
        flowOf<Level1_Emr>("emergency", screen::kEmergency, level1EmrTable, FlowPlay::Alone),
        // The challenge modes share one table but for the ground stop's opening.
        flowOf<Level1_Challenges>(
            "challenges", screen::kChallenge,
            []() -> const ShiftTable& { return level1ChallengesTable(false); },
            FlowPlay::Challenges),
    };
    return list;
}

// The shift of the flow that `screen` starts, made as Wrap<its shift class>;
// nullptr for a screen no flow has.
template <template <class> class Wrap>
std::unique_ptr<Level1> makeShiftAs(int screen, const RunState& run) {
    std::unique_ptr<Level1> made;
    std::apply(
        [&](const auto&... flow) {
            const auto make = [&]<class F>(const F& f) {
                if (made || f.record.screen != screen) return;
                made = std::make_unique<Wrap<typename F::Shift>>(run);
            };
            (make(flow), ...);
        },
        flowList());
    return made;
}
