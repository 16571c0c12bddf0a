/*
 * Builds one set of tables for each flow of the parallel-runway airport and carries out the
 * instructions that differ from the base aircraft. The base constructor gets the flow's base
 * tables, while flow_ keeps the whole set, so the same overrides serve both flows with no
 * branching on plan names. A builder must set plans, runways and the west flag before it calls
 * payRows and fillBase, which read them. Runway changes and apron hand-overs share one path:
 * switchRoute puts the aircraft on the new route, then implementFlightPlan picks the checkpoint
 * and heading on it.
 */
#include "aircraft/aircraft3.h"

#include <cmath>

#include "aircraft/airfield.h"
#include "platform/engine.h"

namespace {

// Reference times by stand, east flow; the west flow mirrors the stands.
struct StandPay {
    const char* stand;
    const char* mirror;  // the stand in the other flow's place
    double departure;
    double arrival;     // 0: no arrival row
    // Indexes the arrivals array in payRows, so it must stay within 0 to 2.
    int arrivalRunway;  // 0 first main, 1 second main, 2 light traffic
};

// The mirror column pairs stands both ways: n with 5 - n on aprons 1 and 2, and 1 with 2 on apron
// 3. Changing one row's mirror without its partner's would give the west flow one stand twice and
// another not at all.
const StandPay kStandPay[] = {
    {"apron1stand1", "apron1stand4", 56000, 71000, 0},
    {"apron1stand2", "apron1stand3", 51000, 76000, 0},
    {"apron1stand3", "apron1stand2", 46000, 81000, 0},
    {"apron1stand4", "apron1stand1", 41000, 86000, 0},
    {"apron2stand1", "apron2stand4", 86000, 65000, 1},
    {"apron2stand2", "apron2stand3", 81000, 70000, 1},
    {"apron2stand3", "apron2stand2", 76000, 75000, 1},
    {"apron2stand4", "apron2stand1", 71000, 80000, 1},
    {"apron3stand1", "apron3stand2", 36000, 115000, 2},
    {"apron3stand2", "apron3stand1", 32000, 120000, 2},
};

// What the aircraft's tables take from the flow's runways and plans.
void fillBase(ParallelAircraftTable& t) {
    AircraftTables& b = t.base;
    // An arrival holds the other main runway until the panel names its own.
    b.routeRunways = {{1, t.runways[1]}, {5, t.runways[1]}, {2, t.runways[0]},
                      {3, t.runways[0]}, {6, t.runways[2]}, {7, t.runways[2]}};
    b.slowJetPlans = {t.firstArrival, t.secondArrival};
    // This assignment replaces the whole list, so the go-around has to be appended after it.
    b.climbPlans = {t.departures.begin(), t.departures.end()};
    b.climbPlans.push_back(Plan::goAround);
    b.glideFactor = 1.75;
    b.planGlideFactors = {{t.smallArrival, 3}};
    b.taxiRepeatAfter = 1;
    b.panelBandMidX = 605;
    b.panelBandMidY = 280;
    b.stageTopY = 40;
}

// Makes four rows for each stand, three departures and one arrival, so ten stands give 40 rows. In
// west flow the first entry is filed under apron1stand4: 56000 for each of the three departures
// and 71000 for the 22L arrival.
std::vector<PayRow> payRows(const ParallelAircraftTable& t) {
    Plan arrivals[3] = {t.firstArrival, t.secondArrival, t.smallArrival};
    std::vector<PayRow> out;
    for (const StandPay& s : kStandPay) {
        const char* stand = t.west ? s.mirror : s.stand;
        // A departure's reference time depends on its stand, not its runway.
        for (Plan plan : t.departures)
            out.push_back({plan, stand, s.departure});
        out.push_back({arrivals[s.arrivalRunway], stand, s.arrival});
    }
    return out;
}

ParallelAircraftTable makeEast() {
    ParallelAircraftTable t;
    t.west = false;
    t.base.spawns = {
        {.code = 0, .x = -100, .y = -100, .speed = 0, .heading = 135, .active = false},
        {.code = 1,
         .x = 106.88,
         .y = 845.537,
         .plan = Plan::k04larrival,
         .phase = Phase::finalApproach,
         .heading = 40,
         .altitude = 860,
         .thldX = 485,
         .thldY = 396,
         .runway = "04l",
         .glidePath = true,
         .startClock = true},
        {.code = 2,
         .x = 258,
         .y = 733,
         .plan = Plan::k04rarrival,
         .phase = Phase::finalApproach,
         .heading = 40,
         .altitude = 1023.44,
         .thldX = 536,
         .thldY = 403,
         .runway = "04r",
         .glidePath = true,
         .startClock = true},
        {.code = 3,
         .x = 519.5,
         .y = 249.47,
         .speed = 0,
         .plan = Plan::k04ldeparture,
         .phase = Phase::requestingTaxi,
         .heading = 310,
         .apron = 1,
         .runway = "04l",
         .taxiSide = "right"},
        {.code = 6,
         .x = 1020,
         .y = 250,
         .speed = 0.0126,
         .plan = Plan::k09arrival,
         .phase = Phase::finalApproach,
         .heading = 270,
         .altitude = 700,
         .thldX = 548,
         .thldY = 96,
         .apron = 3,
         .runway = "09",
         .glidePath = true,
         .startClock = true,
         .smallAircraft = true,
         .downwind = true},
    };
    // The first point equals the spawn position of code 2. Each further one lies 50.56 left and
    // 60.267 down, which is straight back along heading 40, so an arrival from any of them is
    // lined up with its runway.
    t.secondRunwayEntries = {
        {{258, 733}, {207.44, 793.267}, {156.88, 853.53}, {106.32, 913.797}, {55.76, 974.064}}};
    t.firstArrival = Plan::k04larrival;
    t.secondArrival = Plan::k04rarrival;
    t.smallArrival = Plan::k09arrival;
    t.departures = {Plan::k04ldeparture, Plan::k04rdeparture, Plan::k09departure};
    t.runways = {"04l", "04r", "09"};
    // The last number is the intercept heading, 30 degrees off the runway's 40 towards the
    // parallel: 70 to go right to 04R, 10 to go left to 04L.
    t.runwayChanges = {
        {Plan::k04larrival, 2, Plan::k04rarrival, 535, 403, 70},
        {Plan::k04rarrival, 1, Plan::k04larrival, 485, 396, 10},
    };
    // changeApron reads only the code, the new plan and the heading of these two rows, hence the
    // empty plan and zero thresholds. Heading 220 is the reverse of the landing direction.
    t.handOverApron2 = {Plan::none, 2, Plan::k04rarrival, 0, 0, 220};
    t.handOverOther = {Plan::none, 1, Plan::k04larrival, 0, 0, 220};
    t.base.aborts = {
        {Plan::k04ldeparture, 1, Plan::k04larrival, 0.01, 5, 0, 0, 40},
        {Plan::k04rdeparture, 2, Plan::k04rarrival, 0.01, 5, 0, 0, 40},
        {Plan::k09departure, 6, Plan::k09arrival, 0.006, 6, 0, 0, 90},
    };
    // Needs the west flag, the three arrival plans and the departures set above, since the rows
    // are copied out here and do not follow later changes.
    t.base.pay = payRows(t);
    fillBase(t);
    t.base.shadowDist = 0.1;
    t.base.baseLegHeading = 270;  // no downwind choices on runway 09
    return t;
}

ParallelAircraftTable makeWest() {
    ParallelAircraftTable t;
    t.west = true;
    t.base.spawns = {
        {.code = 0, .x = -100, .y = -100, .speed = 0, .heading = 135, .active = false},
        {.code = 1,
         .x = 932.12,
         .y = -120,
         .plan = Plan::k22larrival,
         .phase = Phase::finalApproach,
         .heading = 220,
         .altitude = 860,
         .thldX = 466,
         .thldY = 435,
         .runway = "22l",
         .glidePath = true,
         .startClock = true},
        {.code = 2,
         .x = 775,
         .y = -0.5,
         .plan = Plan::k22rarrival,
         .phase = Phase::finalApproach,
         .heading = 220,
         .altitude = 1023.44,
         .thldX = 416,
         .thldY = 427,
         .runway = "22r",
         .glidePath = true,
         .startClock = true},
        {.code = 5,
         .x = 268,
         .y = 495,
         .speed = 0,
         .plan = Plan::k22rdeparture,
         .phase = Phase::requestingTaxi,
         .heading = 310,
         .apron = 2,
         .runway = "22r",
         .taxiSide = "left"},
        {.code = 6,
         .x = -20,
         .y = 208,
         .speed = 0.0126,
         .plan = Plan::k27arrival,
         .phase = Phase::finalApproach,
         .heading = 90,
         .altitude = 700,
         .thldX = 462,
         .thldY = 343,
         .apron = 3,
         .runway = "27",
         .glidePath = true,
         .startClock = true,
         .smallAircraft = true,
         .downwind = true},
    };
    t.secondRunwayEntries = {
        {{775, -0.5}, {825.56, -60.767}, {876.12, -121}, {926.68, -181.3}, {977.24, -241.57}}};
    t.firstArrival = Plan::k22larrival;
    t.secondArrival = Plan::k22rarrival;
    t.smallArrival = Plan::k27arrival;
    t.departures = {Plan::k22ldeparture, Plan::k22rdeparture, Plan::k27departure};
    t.runways = {"22l", "22r", "27"};
    // Same 30 degree intercept as in east flow, taken from heading 220: 250 turns right to 22R,
    // 190 turns left to 22L.
    t.runwayChanges = {
        {Plan::k22larrival, 2, Plan::k22rarrival, 416, 427, 250},
        {Plan::k22rarrival, 1, Plan::k22larrival, 466, 435, 190},
    };
    // The codes are swapped against east flow: apron 2 belongs to the first arrival's route here
    // and to the second arrival's route there.
    t.handOverApron2 = {Plan::none, 1, Plan::k22larrival, 0, 0, 40};
    t.handOverOther = {Plan::none, 2, Plan::k22rarrival, 0, 0, 40};
    t.base.aborts = {
        {Plan::k22ldeparture, 1, Plan::k22larrival, 0.01, 5, 0, 0, 220},
        {Plan::k22rdeparture, 2, Plan::k22rarrival, 0.01, 5, 0, 0, 220},
        {Plan::k27departure, 6, Plan::k27arrival, 0.006, 6, 0, 0, 270},
    };
    t.base.pay = payRows(t);
    fillBase(t);
    t.base.shadowDist = -0.1;
    // turnBaseLeg assigns this heading: the light arrival flies downwind at 90, then turns south
    // towards runway 27.
    t.base.baseLegHeading = 180;
    return t;
}

}  // namespace

// The static is built on the first call and lives until the program ends, so the references that
// aircraft keep to it stay valid.
const ParallelAircraftTable& aircraft3Table() {
    static const ParallelAircraftTable t = makeEast();
    return t;
}

const ParallelAircraftTable& aircraft4Table() {
    static const ParallelAircraftTable t = makeWest();
    return t;
}

Aircraft3::Aircraft3(Sounds* sounds) : Aircraft3(sounds, aircraft3Table()) {}

// flow_ is a reference, so the table passed in must outlive the aircraft.
Aircraft3::Aircraft3(Sounds* sounds, const ParallelAircraftTable& flow)
    : Aircraft(sounds, flow.base), flow_(flow) {}

Aircraft4::Aircraft4(Sounds* sounds) : Aircraft3(sounds, aircraft4Table()) {}

// --- flight plans ---

void Aircraft3::setFlightPlan(int code) {
    // The base sets up the flight first, because the entry point and apron chosen below replace
    // its values.
    Aircraft::setFlightPlan(code);
    if (code != 1 && code != 2) return;
    if (code == 2) {
        // Draws 1 to 5 with equal chance: 0.41 gives 2.05, rounded up to 3, which picks entry 2 of
        // the array. The clamps keep the index inside the five entries.
        int n = static_cast<int>(std::ceil(plat::random() * 5));
        if (n < 1) n = 1;  // random() may return exactly 0
        if (n > 5) n = 5;
        const plat::Point at = flow_.secondRunwayEntries[n - 1];
        posX = at.x;
        posY = at.y;
        body->x = posX;
        body->y = posY;
        // The offset grows with altitude: at 1023.44 with a shadowDist of 0.1 the shadow lies
        // 103.344 right of and below the aircraft, and a negative shadowDist puts it up and to the
        // left.
        shadow->x = posX + altitude * shadowDist + 1;
        shadow->y = posY + altitude * shadowDist + 1;
        if (panelIndication) {
            panelIndication->x = posX;
            panelIndication->y = posY;
        }
    }
    // Jets park at the apron of their livery.
    apron = aircraftColor == 0 ? 1 : 2;
}

void Aircraft3::touchDown() {
    altitude = 0;
    altitudeChangeEnabled = false;
    // The small aircraft commits at a point of its own route.
    if (flightPlan != flow_.smallArrival) {
        // Checkpoint and phase change together. Once committed, changeRunways and makeThreeSixty
        // refuse to act.
        hitTestCounter = 3;
        flightPhase = Phase::committedToLand;
    }
    // Comes last so that an open panel is refreshed with the new phase.
    refreshOpenPanel();
}

// Keeps position and heading and takes only the code and new plan from the row. Thresholds come
// from the caller because a hand-over on the ground has none, and the row's heading is left for
// the caller to assign afterwards.
void Aircraft3::switchRoute(const PlanSwitchRow& row, double speed_, Phase phase, double altitude_,
                            double thldX_, double thldY_) {
    changeFlightPlan(row.code, posX, posY, speed_, row.newPlan, phase, heading, altitude_, thldX_,
                     thldY_);
}

// --- instructions ---

void Aircraft3::changeRunways() {
    if (flightPhase == Phase::committedToLand) return;
    for (const PlanSwitchRow& row : flow_.runwayChanges) {
        if (flightPlan != row.plan) continue;
        // Speed, phase and altitude carry over, so the aircraft flies on from where it is with
        // only its route and threshold replaced.
        switchRoute(row, speed, flightPhase, altitude, row.thldX, row.thldY);
        // The new route re-intercepts its final from checkpoint 1.
        implementFlightPlan(1, std::nullopt, std::nullopt, std::nullopt, row.heading, std::nullopt);
        // Leaving at once is essential: an aircraft switched from 04L to 04R now matches the
        // second row, and the loop would switch it straight back.
        return;
    }
}

void Aircraft3::changeApron(int toApron) {
    // Any apron other than 2 takes the second row. In east flow apron 2 means code 2 on the 04R
    // arrival route.
    const PlanSwitchRow& row = toApron == 2 ? flow_.handOverApron2 : flow_.handOverOther;
    switchRoute(row, 0.006, Phase::taxiInCrossed, 0, 0, 0);
    // The receiving route's stand assignment point.
    implementFlightPlan(7, std::nullopt, std::nullopt, std::nullopt, row.heading, std::nullopt);
}

void Aircraft3::crossRunway() {
    // The base uses taxiIn here. With taxiOut, a later holdShort recognises the aircraft as
    // cleared to cross and can put it back to taxiAndHold.
    clearedToCross(Phase::taxiOut);
}

void Aircraft3::holdShort() {
    // The runway being crossed.
    const char* crossed = nullptr;
    // A jet crosses the runway it did not land on: the 04L arrival crosses 04R and the other way
    // round. Any other plan passes null, which leaves referenceToRunway as it was.
    if (flightPlan == flow_.firstArrival)
        crossed = flow_.runways[1];
    else if (flightPlan == flow_.secondArrival)
        crossed = flow_.runways[0];
    holdShortOfCrossing(crossed);
}

void Aircraft3::commenceTaxi(const std::string& runway) {
    // Runways and departures share one order, so the index found in one picks from the other:
    // "04r" is entry 1 and gives the 04R departure.
    for (std::size_t i = 0; i < flow_.runways.size(); ++i)
        if (runway == flow_.runways[i]) flightPlan = flow_.departures[i];
    // Goes by the apron, not the plan: from apron 1 or 2 the aircraft backs out at 0.003, from
    // apron 3 it rolls forward at 0.006.
    startTaxiing();
    hideRequestingTaxiSymbol();
}

void Aircraft3::commenceTaxi(std::optional<int> /*runway*/) {
    commenceTaxi(std::string());
}

void Aircraft3::continueTaxiing() {
    Aircraft::continueTaxiing();
    // The base call ends the giving way and restores the heading but sets no speed, so taxi speed
    // is given back here.
    speed = 0.006;
}

// --- panel, taxi request, leaving play ---

void Aircraft3::afterPanelAdded() {
    // The fog goes on top first, so raising this aircraft lifts it above.
    if (p) p->putCloudsOnTop();
}

void Aircraft3::showRequestingTaxiSymbol(const std::string& side) {
    Aircraft::showRequestingTaxiSymbol(side);
    std::string where = "(";
    where += std::to_string(posX) + ", " + std::to_string(posY) + ")";
    // Only east flow puts the stand before the position, as in "apron1stand1 (519.500000,
    // 249.470000)"; west flow traces the position alone.
    if (!flow_.west && !parkingSpot.empty()) where = parkingSpot + " " + where;
    plat::trace("aircraft: " + ident + " requests taxi at " + where);
}

void Aircraft3::explosionComplete() {
    // The shift charged the collision when it saw it.
    deletePlane();
}

void Aircraft3::deletePlane() {
    Aircraft::deletePlane();
    // Still uses this object after the base call, so Aircraft::deletePlane must not free it.
    cancelAircraftSound();
}
