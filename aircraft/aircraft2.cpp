/*
 * Supplies the west-flow tables of the crossing-runway airport and the few ground rules that
 * differ there. The constructor hands the tables to Aircraft, whose shared code looks up spawns,
 * route switches, runway changes and pay in them. The overrides steer a departure by flight plan
 * and phase: the taxi start picks the plan, and a runway 24 departure then has to hold and be
 * cleared across runway 30 before it taxis on. An arrival meets its override at touchdown, which
 * ends the descent and sets the checkpoint its roll-out goes on from.
 */
#include "aircraft/aircraft2.h"

#include <iterator>

namespace {

// Spawn values of the crossing-runway airport in west flow.
const SpawnRow kSpawnRows[] = {
    {.code = 0, .x = -100, .y = -100, .heading = 135, .active = false},
    {.code = 1,
     .x = 885,
     .y = 0,
     .plan = Plan::k24arrival,
     .phase = Phase::finalApproach,
     .heading = 240,
     .altitude = 860,
     .thldX = 317,
     .thldY = 328,
     .apron = 1,
     .runway = "30",
     .glidePath = true,
     .startClock = true},
    {.code = 2,
     .x = 883,
     .y = 725,
     .plan = Plan::k30arrival,
     .phase = Phase::finalApproach,
     .heading = 300,
     .altitude = 1023.44,
     .thldX = 310,
     .thldY = 394,
     .apron = 2,
     .runway = "24",
     .glidePath = true,
     .startClock = true},
    {.code = 3,
     .x = 67.9,
     .y = 353.7,
     .speed = 0,
     .plan = Plan::k24departure,
     .phase = Phase::requestingTaxi,
     .heading = 260,
     .apron = 2,
     .runway = "24",
     .taxiSide = "right"},
    {.code = 5,
     .x = 263.15,
     .y = 473.35,
     .speed = 0,
     .plan = Plan::k30departure,
     .phase = Phase::requestingTaxi,
     .heading = 150,
     .apron = 1,
     .runway = "30",
     .taxiSide = "left"},
    {.code = 6,
     .x = 513,
     .y = 745,
     .speed = 0.0126,
     .plan = Plan::k18arrival,
     .phase = Phase::finalApproach,
     .heading = 360,
     .altitude = 700,
     .thldX = 362,
     .thldY = 230,
     .apron = 3,
     .runway = "18",
     .glidePath = true,
     .startClock = true,
     .smallAircraft = true,
     .downwind = true},
};

// Codes 4 and 7 have no spawn row, so setFlightPlan would start the idle flight for them. Fields
// not set here keep their defaults, among them the base leg heading of 270.
AircraftTables makeCrossingWest() {
    using R = RunwayChangeRow;
    AircraftTables t;
    t.spawns.assign(std::begin(kSpawnRows), std::end(kSpawnRows));
    // Code 7 can be listed without a spawn row, because changeFlightPlan gets position, speed and
    // plan from its caller and looks up only the runway here.
    t.routeRunways = {{1, "30"}, {5, "30"}, {2, "24"}, {3, "24"}, {6, "18"}, {7, "18"}};
    // Linked by `next` into one chain per direction. From 24 to 30 the headings are 200 for base
    // and 300 for final; from 30 to 24 they are 340 and 240. The bearing tests run upward for the
    // first chain and downward for the second.
    t.runwayChanges = {
        {.state = RunwayChangeStatus::breakOffFrom24,
         .px = 254,
         .py = 363,
         .above = true,
         .bound = 270,
         .kind = R::Switch,
         .next = RunwayChangeStatus::joinBaseFor30,
         .code = 2,
         .plan = Plan::k30arrival,
         .thldX = 310,
         .thldY = 394},
        {.state = RunwayChangeStatus::joinBaseFor30,
         .px = 391,
         .py = 284,
         .above = true,
         .bound = 300,
         .kind = R::Base,
         .next = RunwayChangeStatus::baseFor30,
         .heading = 200},
        {.state = RunwayChangeStatus::baseFor30,
         .px = 359,
         .py = 343,
         .above = true,
         .bound = 300,
         .kind = R::Final,
         .next = RunwayChangeStatus::establishingFinal30,
         .heading = 300},
        {.state = RunwayChangeStatus::breakOffFrom30,
         .px = 254,
         .py = 363,
         .above = false,
         .bound = 270,
         .kind = R::Switch,
         .next = RunwayChangeStatus::joinBaseFor24,
         .code = 1,
         .plan = Plan::k24arrival,
         .thldX = 317,
         .thldY = 328},
        {.state = RunwayChangeStatus::joinBaseFor24,
         .px = 404,
         .py = 440,
         .above = false,
         .bound = 240,
         .kind = R::Base,
         .next = RunwayChangeStatus::baseFor24,
         .heading = 340},
        {.state = RunwayChangeStatus::baseFor24,
         .px = 364,
         .py = 381,
         .above = false,
         .bound = 240,
         .kind = R::Final,
         .next = RunwayChangeStatus::establishingFinal24,
         .heading = 240},
    };
    t.breakOffs = {
        {Plan::k24arrival, 680, 460, RunwayChangeStatus::breakOffFrom24},
        {Plan::k30arrival, 680, 269, RunwayChangeStatus::breakOffFrom30},
    };
    // The thresholds repeat those in the spawn rows of codes 1, 2 and 6, so a threshold that moves
    // has to be changed in both places, and in the Switch rows as well.
    t.aborts = {
        {Plan::k24departure, 1, Plan::k24arrival, 0.01, 5, 317, 328},
        {Plan::k30departure, 2, Plan::k30arrival, 0.01, 5, 310, 394},
        {Plan::k18departure, 6, Plan::k18arrival, 0.006, 6, 362, 230},
    };
    // Each stand serves a single arrival plan here, so it yields three departure rows and one
    // arrival row, 40 in all. An arrival plan paired with a stand of another apron has no row.
    t.pay = [] {
        struct Stand {
            const char* stand;
            double departure, arrival;
            Plan arrivalPlan;
        };
        const Stand stands[] = {
            {"apron1stand1", 56000, 71000, Plan::k24arrival},
            {"apron1stand2", 51000, 76000, Plan::k24arrival},
            {"apron1stand3", 46000, 81000, Plan::k24arrival},
            {"apron1stand4", 41000, 86000, Plan::k24arrival},
            {"apron2stand1", 86000, 65000, Plan::k30arrival},
            {"apron2stand2", 81000, 70000, Plan::k30arrival},
            {"apron2stand3", 76000, 75000, Plan::k30arrival},
            {"apron2stand4", 71000, 80000, Plan::k30arrival},
            {"apron3stand1", 36000, 115000, Plan::k18arrival},
            {"apron3stand2", 32000, 120000, Plan::k18arrival},
        };
        std::vector<PayRow> out;
        for (const Stand& s : stands) {
            // A departure's reference time depends on its stand, not its runway.
            for (Plan plan : {Plan::k24departure, Plan::k30departure, Plan::k18departure})
                out.push_back({plan, s.stand, s.departure});
            out.push_back({s.arrivalPlan, s.stand, s.arrival});
        }
        return out;
    }();
    t.slowJetPlans = {Plan::k24arrival, Plan::k30arrival};
    t.climbPlans = {Plan::k24departure, Plan::k30departure, Plan::k18departure, Plan::goAround};
    // Steeper than the default: 200 pixels from the threshold means altitude 350 instead of 300.
    t.glideFactor = 1.75;
    // The third taxi request is the first to use the repeat form.
    t.taxiRepeatAfter = 2;
    return t;
}

}  // namespace

const AircraftTables& crossingWestAircraft() {
    static const AircraftTables t = makeCrossingWest();
    return t;
}

// The base keeps a reference to these tables, which works because crossingWestAircraft() returns a
// static.
Aircraft2::Aircraft2(Sounds* sounds) : Aircraft(sounds, crossingWestAircraft()) {}

void Aircraft2::touchDown() {
    // A jet that passed its approach gate without meeting it (after a late
    // runway change) rolls out from the first roll-out checkpoint, as on the
    // east flow; else it would roll off the field for ever.
    if ((flightPlan == Plan::k24arrival || flightPlan == Plan::k30arrival) && hitTestCounter < 3)
        hitTestCounter = 3;
    // Takes off the last bit of height, below 10, and switches the glide path off so that the
    // roll-out stays on the ground.
    altitude = 0;
    altitudeChangeEnabled = false;
    refreshOpenPanel();
}

// An empty runway, or a number other than these three, matches no branch, and the flight keeps the
// plan it was spawned with.
void Aircraft2::commenceTaxi(std::optional<int> runway) {
    if (runway == 24)
        flightPlan = Plan::k24departure;
    else if (runway == 30)
        flightPlan = Plan::k30departure;
    else if (runway == 18)
        flightPlan = Plan::k18departure;
    // Comes before the phase is set below, so that taxiAndHold has the last word for runway 24.
    startTaxiing();
    // Runway 30 lies between the west apron and runway 24.
    if (flightPlan == Plan::k24departure) flightPhase = Phase::taxiAndHold;
    hideRequestingTaxiSymbol();
}

// The counterpart of the hold set in commenceTaxi. With runway 30 dealt with, the reference moves
// on to 24, the runway the aircraft will depart from.
void Aircraft2::crossRunway() {
    clearedToCross(Phase::taxiOut);
    referenceToRunway = "24";
}

// Names runway 30 because that is the one a runway 24 departure has to wait at on its way out.
void Aircraft2::holdShort() {
    holdShortOfCrossing("30");
}
