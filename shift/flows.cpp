#include "shift/flows.h"

#include "shift/level1_challenges.h"
#include "shift/level1_emr.h"
#include "shift/level2.h"
#include "shift/level3.h"

namespace {

template <class S>
std::unique_ptr<Level1> makeShiftOf(const RunState& run) {
    return std::make_unique<S>(run);
}

const ShiftTable& level3Base() {
    return level3Table().base;
}
const ShiftTable& level4Base() {
    return level4Table().base;
}
// The challenge modes share one table but for the ground stop's opening.
const ShiftTable& challengesTable() {
    return level1ChallengesTable(false);
}

}  // namespace

const std::vector<FlowRecord>& flowRecords() {
    static const std::vector<FlowRecord> records = {
        {"crossing-east", screen::kLevel1, level1Table, makeShiftOf<Level1>},
        {"crossing-west", screen::kLevel2, level2Table, makeShiftOf<Level2>},
        {"parallel-east", screen::kLevel3, level3Base, makeShiftOf<Level3>},
        {"parallel-west", screen::kLevel4, level4Base, makeShiftOf<Level4>},
        {"emergency", screen::kEmergency, level1EmrTable, makeShiftOf<Level1_Emr>},
        {"challenges", screen::kChallenge, challengesTable, makeShiftOf<Level1_Challenges>},
    };
    return records;
}

const FlowRecord* flowNamed(std::string_view name) {
    for (const FlowRecord& f : flowRecords())
        if (name == f.name) return &f;
    return nullptr;
}

const FlowRecord* flowOfScreen(int screen) {
    for (const FlowRecord& f : flowRecords())
        if (f.screen == screen) return &f;
    return nullptr;
}
