/*
 * Answers the base panel's questions for runways 24, 30 and 18: which status text and buttons a
 * phase gets, what each key calls, and which runway changes exist.
 */
#include "panel/control_panel2.h"

#include "aircraft/aircraft.h"

std::string ControlPanel2::landingText(Plan plan) const {
    if (plan == Plan::k24arrival) return "LANDING RUNWAY 24";
    if (plan == Plan::k30arrival) return "LANDING RUNWAY 30";
    if (plan == Plan::k18arrival) return "LANDING RUNWAY 18";
    return "";
}

bool ControlPanel2::flowPhaseButtons(Plan plan, Phase phase) {
    // A false result from the crossing rules means the phase is not this flow's own.
    if (phase != Phase::requestingTaxi) return crossingButtons(phase, "30");
    // The three lists pair up by position, so reordering one alone would offer a plan another
    // runway's label or key.
    offerTaxi(plan, {Plan::k24departure, Plan::k30departure, Plan::k18departure},
              {"TAXI TO RUNWAY 24", "TAXI TO RUNWAY 30", "TAXI TO RUNWAY 18"},
              {InstructionKey::commenceTaxi24, InstructionKey::commenceTaxi30,
               InstructionKey::commenceTaxi18});
    return true;
}

const std::vector<ControlPanel::Instruction>& ControlPanel2::instructions() const {
    using K = InstructionKey;
    using R = Runway;
    // Built on the first call and shared by all panels of this class, so each entry gets its
    // aircraft as an argument.
    static const std::vector<Instruction> table = withSharedKeys(
        {
            {K::commenceTaxi24, [](Aircraft& a) { a.commenceTaxi(24); }, "commenceTaxi",
             R::PanelCopy},
            {K::commenceTaxi30, [](Aircraft& a) { a.commenceTaxi(30); }, "commenceTaxi",
             R::PanelCopy},
            {K::commenceTaxi18, [](Aircraft& a) { a.commenceTaxi(18); }, "commenceTaxi",
             R::PanelCopy},
            // Read back after the call: "30" when held while crossing.
            {K::holdShort, [](Aircraft& a) { a.holdShort(); }, "holdShort", R::Aircraft},
            {K::crossRunway, [](Aircraft& a) { a.crossRunway(); }, "crossRunway", R::PanelCopy},
        },
        R::PanelCopy, false);
    return table;
}

std::array<ControlPanel::RunwaySwap, 2> ControlPanel2::runwaySwaps() const {
    return {{{Plan::k24arrival, "30"}, {Plan::k30arrival, "24"}}};
}
