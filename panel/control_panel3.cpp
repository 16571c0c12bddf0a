#include "panel/control_panel3.h"

#include "aircraft/aircraft3.h"
#include "shift/level3.h"

namespace {

const ParallelPanelTable kEast = {
    {"04larrival", "04rarrival", "09arrival"},
    {"04ldeparture", "04rdeparture", "09departure"},
    {"04l", "04r", "09"},
    {"LANDING RUNWAY 04L", "LANDING RUNWAY 04R", "LANDING RUNWAY 09"},
    {"TAXI TO RUNWAY 04L", "TAXI TO RUNWAY 04R", "TAXI TO RUNWAY 09"},
    {"commenceTaxi04l", "commenceTaxi04r", "commenceTaxi09"},
    false,
};

const ParallelPanelTable kWest = {
    {"22larrival", "22rarrival", "27arrival"},
    {"22ldeparture", "22rdeparture", "27departure"},
    {"22l", "22r", "27"},
    {"LANDING RUNWAY 22L", "LANDING RUNWAY 22R", "LANDING RUNWAY 27"},
    {"TAXI TO RUNWAY 22L", "TAXI TO RUNWAY 22R", "TAXI TO RUNWAY 27"},
    {"commenceTaxi22l", "commenceTaxi22r", "commenceTaxi27"},
    true,
};

int indexOf(const std::array<const char*, 3>& names, const std::string& name) {
    for (int i = 0; i < 3; ++i)
        if (name == names[i]) return i;
    return -1;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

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

const char* ControlPanel3::crossedRunway() const {
    // The first main runway's arrivals cross the second, and the other way round.
    if (p->flightPlan == flow().arrivals[0]) return flow().runways[1];
    if (p->flightPlan == flow().arrivals[1]) return flow().runways[0];
    return nullptr;
}

void ControlPanel3::setButtons() {
    const ParallelPanelTable& f = flow();
    const std::string& plan = flightPlan;
    const std::string& phase = flightPhase;
    const int runway = indexOf(f.arrivals, plan);
    const std::string landing = runway >= 0 ? f.landingTexts[runway] : "";

    if (p->stopForTraffic != -1) {
        showWide(3, "CONTINUE TAXIING", "continueTaxiing");
        if (phase == "taxiInCrossed" || phase == "taxiAndHold" || phase == "committedToLand")
            raiseButton3();
    }
    if (plan == "threeSixty") {
        setStatus("MAKING 360 DEGREE TURN", true);
        return;
    }
    if (plan == "goAround") {
        setStatus("AIRCRAFT IS GOING AROUND", true);
        showTurnPair();
        return;
    }

    // Waiting at, or crossing, the other main runway: texts name that runway.
    const std::string crossed = upper(p->flightPlan == f.arrivals[0] ? f.runways[1] : f.runways[0]);

    if (phase == "finalApproach") {
        setStatus(landing);
        showSpeedPair();
        if (p->altitude > 283) {
            showThreeSixtyPair();
            if (p->hitTestCounter == 2 && plan != f.arrivals[2])
                showWide(3, "CHANGE RUNWAYS", "changeRunways");
        }
        if (f.downwind && plan == f.arrivals[2]) {
            const std::string& downwind = p->downwindState;
            if (downwind == "canExtend")
                showWide(3, "EXTEND DOWNWIND LEG", "extendDownwindLeg");
            else if (downwind == "canShorten")
                showWide(3, "SHORTEN DOWNWIND LEG", "shortenDownwindLeg");
            else if (downwind == "canTurnBase")
                showWide(3, "TURN BASE LEG", "turnBaseLeg");
        }
    } else if (phase == "committedToLand") {
        if (p->altitude > 0) {
            setStatus(landing);
            showSpeedPair();
            showWide(2, "GO AROUND!", "goAround");
        } else {
            setStatus(landing, true);
        }
    } else if (phase == "loading") {
        setStatus("LOADING PASSENGERS...", true);
    } else if (phase == "requestingTaxi") {
        const int d = indexOf(f.departures, plan);
        if (d >= 0) {
            setStatus("REQUESTING TAXI");
            showWide(1, f.taxiLabels[d], f.taxiKeys[d]);
        } else {
            setStatus("");
        }
    } else if (phase == "taxiing") {
        setStatus("TAXIING TO RUNWAY");
        showWide(1, "CLEARED FOR TAKEOFF", "clearedForTakeoff");
        showWide(2, "LINE UP ON RUNWAY", "lineUp");
    } else if (phase == "liningUp") {
        setStatus("WILL LINE UP ON RUNWAY");
        showWide(1, "CLEARED FOR TAKEOFF", "clearedForTakeoff");
        if (!p->cantHoldShort) showWide(2, "HOLD SHORT OF RUNWAY", "holdShort");
    } else if (phase == "clearedForTakeoff") {
        setStatus("TAKEOFF CLEARANCE GIVEN");
        showWide(2, "LINE UP ON RUNWAY", "lineUp");
        if (!p->cantHoldShort) showWide(1, "HOLD SHORT OF RUNWAY", "holdShort");
    } else if (phase == "rolling") {
        setStatus("ON TAKEOFF ROLL", true);
        showWide(1, "ABORT TAKEOFF", "abortTakeOff");
    } else if (phase == "departed") {
        setStatus("DEPARTING");
        showTurnPair();
    } else if (phase == "taxiAndHold") {
        setStatus("HOLDING SHORT OF RUNWAY " + crossed);
        showWide(1, "CROSS RUNWAY " + crossed, "crossRunway");
    } else if (phase == "taxiOut") {
        setStatus("CROSSING RUNWAY " + crossed);
        showWide(1, "HOLD SHORT RUNWAY " + crossed, "holdShort");
    } else if (phase == "taxiInCrossed") {
        setStatus("TAXIING TO GATE", true);
    } else {
        setStatus("");
    }
}

const std::vector<ControlPanel::Instruction>& ControlPanel3::instructions() const {
    using R = Runway;
    static const std::vector<Instruction> table = {
        {"commenceTaxi04l", [](Aircraft& a) { taxi(a, "04l"); }, "commenceTaxi", R::Aircraft},
        {"commenceTaxi04r", [](Aircraft& a) { taxi(a, "04r"); }, "commenceTaxi", R::Aircraft},
        {"commenceTaxi09", [](Aircraft& a) { taxi(a, "09"); }, "commenceTaxi", R::Aircraft},
        {"lineUp", [](Aircraft& a) { a.lineUp(); }, "lineUp", R::Aircraft},
        {"clearedForTakeoff", [](Aircraft& a) { a.takeoff(); }, "clearedForTakeoff", R::Aircraft},
        {"holdShort", [](Aircraft& a) { a.holdShort(); }, "holdShort", R::Aircraft},
        {"goAround", [](Aircraft& a) { a.makeGoAround(); }, "goingAround", R::None},
        {"continueTaxiing", [](Aircraft& a) { a.continueTaxiing(); }, nullptr, R::None},
        {"abortTakeOff", [](Aircraft& a) { a.abortTakeOff(); }, nullptr, R::None},
    };
    return table;
}

const std::vector<ControlPanel::Instruction>& ControlPanel4::instructions() const {
    using R = Runway;
    static const std::vector<Instruction> table = {
        {"commenceTaxi22l", [](Aircraft& a) { taxi(a, "22l"); }, "commenceTaxi", R::Aircraft},
        {"commenceTaxi22r", [](Aircraft& a) { taxi(a, "22r"); }, "commenceTaxi", R::Aircraft},
        {"commenceTaxi27", [](Aircraft& a) { taxi(a, "27"); }, "commenceTaxi", R::Aircraft},
        {"lineUp", [](Aircraft& a) { a.lineUp(); }, "lineUp", R::Aircraft},
        {"clearedForTakeoff", [](Aircraft& a) { a.takeoff(); }, "clearedForTakeoff", R::Aircraft},
        {"holdShort", [](Aircraft& a) { a.holdShort(); }, "holdShort", R::Aircraft},
        {"goAround", [](Aircraft& a) { a.makeGoAround(); }, "goingAround", R::None},
        {"continueTaxiing", [](Aircraft& a) { a.continueTaxiing(); }, nullptr, R::None},
        {"extendDownwindLeg", [](Aircraft& a) { a.extendDownwindLeg(); }, "extendDownwind",
         R::None},
        {"shortenDownwindLeg", [](Aircraft& a) { a.shortenDownwindLeg(); }, "shortenDownwind",
         R::None},
        {"turnBaseLeg", [](Aircraft& a) { a.turnBaseLeg(); }, "turnBase", R::None},
        {"abortTakeOff", [](Aircraft& a) { a.abortTakeOff(); }, nullptr, R::None},
    };
    return table;
}

void ControlPanel3::setInstructionToButton(const std::string& key) {
    if (key != "crossRunway" || closed() || !p) {
        ControlPanel::setInstructionToButton(key);
        return;
    }
    // Read back before the clearance, naming the runway crossed.
    if (const char* crossed = crossedRunway()) p->referenceToRunway = crossed;
    reply("crossRunway", p->referenceToRunway);
    p->crossRunway();
    buttonCloseClicked();
}

void ControlPanel3::changeRunwaysKey() {
    // A panel built before the aircraft committed to land: too late to change.
    if (p->flightPhase == "committedToLand") {
        p->makeGoAround();
        reply("goingAround", std::nullopt);
        return;
    }
    p->changeRunways();
    const int runway = indexOf(flow().arrivals, p->flightPlan);
    if (runway == 0 || runway == 1) p->referenceToRunway = flow().runways[runway];
    reply("willLand", p->referenceToRunway);
}

void ControlPanel3::afterClose() {
    if (!p) return;
    if (auto* shift = dynamic_cast<Level3*>(p->shift())) shift->putCloudsOnTop();
}
