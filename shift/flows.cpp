/*
 * Turns the compile-time tuple of flows into run-time tables and searches them by name or screen
 * code. The list of shift starts is then derived from those same records, so a new row in the flow
 * list appears in all the lookups here.
 */
#include "shift/flows.h"

#include "shift/challenge_modes.h"
#include "shift/flow_list.h"

const std::vector<FlowRecord>& flowRecords() {
    // Built on the first call and kept for the whole run, so the record pointers the lookups
    // return stay valid.
    static const std::vector<FlowRecord> records = std::apply(
        [](const auto&... flow) { return std::vector<FlowRecord>{flow.record...}; }, flowList());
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

const std::vector<ShiftStart>& shiftStarts() {
    static const std::vector<ShiftStart> starts = [] {
        std::vector<ShiftStart> all;
        for (const FlowRecord& f : flowRecords()) {
            const std::string name = f.name;
            switch (f.play) {
                case FlowPlay::Campaign:
                    all.push_back({"campaign-" + name, f.screen, 1, false});
                    break;
                case FlowPlay::Alone:
                    all.push_back({name, f.screen, 1, false});
                    break;
                case FlowPlay::Challenges:
                    // These starts share one screen; the mode number in arg tells them apart.
                    for (const ChallengeMode& m : challengeModes())
                        all.push_back(
                            {std::string("challenge-") + m.name, f.screen, m.number, false});
                    break;
            }
        }
        // A second pass puts continuous play after all the other starts: two for each campaign
        // flow, so four flows add eight.
        for (const FlowRecord& f : flowRecords()) {
            if (f.play != FlowPlay::Campaign) continue;
            const std::string name = std::string("continuous-") + f.name;
            all.push_back({name + "-day", f.screen, kContinuousByDay, true});
            all.push_back({name + "-night", f.screen, kContinuousByNight, true});
        }
        return all;
    }();
    return starts;
}
