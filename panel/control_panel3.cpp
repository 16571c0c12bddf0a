/*
 * Runs the parallel-runway panels from two constant tables, one for each flow. The rules live once
 * in ControlPanel3 and read their table through the virtual flow(), so ControlPanel4 replaces just
 * the table and the key list. A build takes its status line and buttons from that table, and a
 * click arrives at setInstructionToButton, which handles a crossing itself and passes other keys
 * to the base.
 */
#include "panel/control_panel3.h"

#include "aircraft/aircraft3.h"
#include "aircraft/airfield.h"

namespace {

const ParallelPanelTable kEast = {
    {Plan::k04larrival, Plan::k04rarrival, Plan::k09arrival},
    {Plan::k04ldeparture, Plan::k04rdeparture, Plan::k09departure},
    {"04l", "04r", "09"},
    {"LANDING RUNWAY 04L", "LANDING RUNWAY 04R", "LANDING RUNWAY 09"},
    {"TAXI TO RUNWAY 04L", "TAXI TO RUNWAY 04R", "TAXI TO RUNWAY 09"},
    {InstructionKey::commenceTaxi04l, InstructionKey::commenceTaxi04r,
     InstructionKey::commenceTaxi09},
    false,
};

const ParallelPanelTable kWest = {
    {Plan::k22larrival, Plan::k22rarrival, Plan::k27arrival},
    {Plan::k22ldeparture, Plan::k22rdeparture, Plan::k27departure},
    {"22l", "22r", "27"},
    {"LANDING RUNWAY 22L", "LANDING RUNWAY 22R", "LANDING RUNWAY 27"},
    {"TAXI TO RUNWAY 22L", "TAXI TO RUNWAY 22R", "TAXI TO RUNWAY 27"},
    {InstructionKey::commenceTaxi22l, InstructionKey::commenceTaxi22r,
     InstructionKey::commenceTaxi27},
    true,
};

// Returns -1 when nothing matches. Comparison is by ==, which suits plans; two C strings would be
// compared by address.
template <class T, class U>
int indexOf(const std::array<T, 3>& names, const U& name) {
    for (int i = 0; i < 3; ++i)
        if (name == names[i]) return i;
    return -1;
}

// Turns a table name into its on-screen form: "04r" becomes "04R", digits unchanged.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Runways go by name here because a number could not tell 04l from 04r. An aircraft that is not an
// Aircraft3 taxis with no runway given.
void taxi(Aircraft& a, const char* runway) {
    if (auto* parallel = dynamic_cast<Aircraft3*>(&a))
        parallel->commenceTaxi(std::string(runway));
    else
        a.commenceTaxi(std::nullopt);
}

}  // namespace

const ParallelPanelTable& ControlPanel3::flow() const {
    return kEast;
}

const ParallelPanelTable& ControlPanel4::flow() const {
    return kWest;
}

// An 04l arrival gives "04r"; departures and light traffic give nullptr.
const char* ControlPanel3::crossedRunway() const {
    // The first main runway's arrivals cross the second, and the other way round.
    if (p->flightPlan == flow().arrivals[0]) return flow().runways[1];
    if (p->flightPlan == flow().arrivals[1]) return flow().runways[0];
    return nullptr;
}

std::string ControlPanel3::landingText(Plan plan) const {
    const int runway = indexOf(flow().arrivals, plan);
    return runway >= 0 ? flow().landingTexts[runway] : "";
}

bool ControlPanel3::flowPhaseButtons(Plan plan, Phase phase) {
    const ParallelPanelTable& f = flow();
    if (phase == Phase::finalApproach) {
        setStatus(landingText(plan));
        showSpeedPair();
        // At exactly 283 neither the 360s nor a runway change is offered.
        if (p->altitude > 283) {
            showThreeSixtyPair();
            if (p->hitTestCounter == 2 && plan != f.arrivals[2])
                showWide(3, "CHANGE RUNWAYS", InstructionKey::changeRunways);
        }
        // Outside the altitude check, so the choice stays at any height, but only in the flow
        // whose table sets downwind.
        if (f.downwind && plan == f.arrivals[2]) showDownwindChoice();
        return true;
    }
    if (phase == Phase::requestingTaxi) {
        offerTaxi(plan, f.departures, f.taxiLabels, f.taxiKeys);
        return true;
    }
    // Waiting at, or crossing, the other main runway: texts name that runway.
    return crossingButtons(phase,
                           upper(p->flightPlan == f.arrivals[0] ? f.runways[1] : f.runways[0]));
}

const std::vector<ControlPanel::Instruction>& ControlPanel3::instructions() const {
    using K = InstructionKey;
    using R = Runway;
    // crossRunway has no entry because setInstructionToButton handles it before the table is used.
    static const std::vector<Instruction> table = withSharedKeys(
        {
            {K::commenceTaxi04l, [](Aircraft& a) { taxi(a, "04l"); }, "commenceTaxi", R::Aircraft},
            {K::commenceTaxi04r, [](Aircraft& a) { taxi(a, "04r"); }, "commenceTaxi", R::Aircraft},
            {K::commenceTaxi09, [](Aircraft& a) { taxi(a, "09"); }, "commenceTaxi", R::Aircraft},
            {K::holdShort, [](Aircraft& a) { a.holdShort(); }, "holdShort", R::Aircraft},
        },
        R::Aircraft, false);
    return table;
}

const std::vector<ControlPanel::Instruction>& ControlPanel4::instructions() const {
    using K = InstructionKey;
    using R = Runway;
    // The closing true adds the downwind keys and must agree with kWest's downwind flag, or the
    // buttons shown would have no call behind them.
    static const std::vector<Instruction> table = withSharedKeys(
        {
            {K::commenceTaxi22l, [](Aircraft& a) { taxi(a, "22l"); }, "commenceTaxi", R::Aircraft},
            {K::commenceTaxi22r, [](Aircraft& a) { taxi(a, "22r"); }, "commenceTaxi", R::Aircraft},
            {K::commenceTaxi27, [](Aircraft& a) { taxi(a, "27"); }, "commenceTaxi", R::Aircraft},
            {K::holdShort, [](Aircraft& a) { a.holdShort(); }, "holdShort", R::Aircraft},
        },
        R::Aircraft, true);
    return table;
}

void ControlPanel3::setInstructionToButton(InstructionKey key) {
    // A closed panel or one without an aircraft also goes to the base, so the code below can use p
    // freely.
    if (key != InstructionKey::crossRunway || closed() || !p) {
        ControlPanel::setInstructionToButton(key);
        return;
    }
    // Read back before the clearance, naming the runway crossed.
    if (const char* crossed = crossedRunway()) p->referenceToRunway = crossed;
    reply("crossRunway", p->referenceToRunway);
    p->crossRunway();
    buttonCloseClicked();
}

// A changed arrival refers to its own runway, such as "04r" for the 04r arrival, until a crossing
// overwrites it.
std::array<ControlPanel::RunwaySwap, 2> ControlPanel3::runwaySwaps() const {
    return {{{flow().arrivals[0], flow().runways[0]}, {flow().arrivals[1], flow().runways[1]}}};
}

void ControlPanel3::afterClose() {
    if (!p) return;
    if (Airfield* shift = p->shift()) shift->putCloudsOnTop();
}
