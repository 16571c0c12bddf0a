// Aircraft set-up, this flow's tables, and the flight plans: spawning by code,
// route switches and the checkpoint steps the route scripts take.
#include "aircraft/aircraft.h"

#include <algorithm>
#include <iterator>

#include "aircraft/airfield.h"
#include "common/delegate.h"
#include "platform/engine.h"

namespace {

// Spawn values of the crossing-runway airport in east flow.
const SpawnRow kSpawnRows[] = {
    // code, position, speed, plan, phase, heading, altitude, threshold, apron, runway
    {.code = 0, .x = -100, .y = -100, .heading = 135, .active = false},
    {.code = 1,
     .x = 30,
     .y = 725,
     .plan = Plan::k06arrival,
     .phase = Phase::finalApproach,
     .heading = 60,
     .altitude = 860,
     .thldX = 525,
     .thldY = 438,
     .apron = -1,
     .runway = "12",
     .glidePath = true,
     .startClock = true},
    {.code = 2,
     .x = -74.1,
     .y = -57.8,
     .plan = Plan::k12arrival,
     .phase = Phase::finalApproach,
     .heading = 120,
     .altitude = 1023.44,
     .thldX = 498,
     .thldY = 273,
     .apron = -1,
     .runway = "06",
     .glidePath = true,
     .startClock = true},
    {.code = 3,
     .x = 663.15,
     .y = 473.35,
     .speed = 0,
     .plan = Plan::k06departure,
     .phase = Phase::requestingTaxi,
     .heading = 150,
     .apron = 1,
     .runway = "06",
     .taxiSide = "right"},
    {.code = 4,
     .x = 476.7,
     .y = 406.1,
     .speed = 0,
     .plan = Plan::k06departureApron2,
     .phase = Phase::requestingTaxi,
     .heading = 260,
     .apron = 2,
     .runway = "06",
     .taxiSide = "left"},
    {.code = 5,
     .x = 467.9,
     .y = 353.7,
     .speed = 0,
     .plan = Plan::k12departure,
     .phase = Phase::requestingTaxi,
     .heading = 260,
     .apron = 2,
     .runway = "12",
     .taxiSide = "left"},
    {.code = 6,
     .x = 960,
     .y = -20,
     .speed = 0.0126,
     .plan = Plan::k36arrival,
     .phase = Phase::finalApproach,
     .heading = 180,
     .altitude = 700,
     .thldX = 762,
     .thldY = 360,
     .apron = 3,
     .runway = "36",
     .glidePath = true,
     .startClock = true,
     .smallAircraft = true,
     .downwind = true},
    {.code = 7,
     .x = 815.8,
     .y = 320.3,
     .speed = 0,
     .plan = Plan::k36departure,
     .phase = Phase::requestingTaxi,
     .heading = 270,
     .apron = 3,
     .runway = "36",
     .smallAircraft = true,
     .taxiSide = "left"},
};

}  // namespace

// The tables are kept by reference, not copied, so whatever is passed in must outlive the
// aircraft; crossingEastAircraft() returns a static for that reason. shadowDist is copied out.
Aircraft::Aircraft(Sounds* sounds, const AircraftTables& tables)
    : sounds(sounds), shadowDist(tables.shadowDist), tables_(tables) {
    // Only the marker and the panel take clicks; the rest lets them through.
    mouseEnabled = false;
}

Aircraft::~Aircraft() {
    // The channel may outlive us in the sound player.
    if (soundChannel) soundChannel->onComplete = nullptr;
}

// Runs its set-up once, however often the aircraft is put on a stage. The airfield has to be found
// first, since routes, stands and the night art are all reached through `p`.
void Aircraft::onAddedToStage() {
    if (setUpDone_) return;
    setUpDone_ = true;
    // Null when the parent is no Airfield. The slot then still works, but createRoute and
    // createPanel give nothing, and the stand bookkeeping is skipped.
    p = dynamic_cast<Airfield*>(parent());

    shadow = make<plat::ArtItem>("Shadow");
    shadow->mouseEnabled = false;
    shadow->alpha = 0.3;  // the art is a solid silhouette
    body = make<plat::ArtItem>("Body");
    body->mouseEnabled = false;
    const int explode = body->frameOfLabel("explode");
    // Art without the label gets no scripts. The label's own frame counts as the first of the 57,
    // so a label on frame 10 would put the last script on frame 66.
    if (explode > 0) {
        // The conflict check shows "explode"; the animation then plays to its
        // last frame, which ends the flight.
        body->addFrameScript(explode, [this] {
            if (!body->isPlaying()) body->play();
        });
        body->addFrameScript(explode + kExplosionFrames - 1, [this] { explosionFrame(); });
    }

    addRoute(createRoute(0));

    auto symbol = std::make_unique<plat::ArtItem>("RequestingTaxi");
    symbol->mouseEnabled = false;
    symbol->mouseChildren = false;
    symbol->visible = false;
    requestingTaxiSymbol = addChild(std::move(symbol));

    // Replaces the idle route just added, as every flight plan does. The panel indication does not
    // exist yet, so setFlightPlan skips placing it, and it takes its position by hand below.
    setFlightPlan(0);

    panelIndication = make<plat::ArtItem>("PanelIndication");
    panelIndication->alpha = 0;
    panelIndication->buttonMode = true;
    panelIndication->x = posX;
    panelIndication->y = posY;
    panelIndication->onClick = [this](plat::MouseEvent&) { showPanel(); };
}

// Stopping comes first, so the animation is at rest before explosionComplete, which a subclass may
// override, ends the flight.
void Aircraft::explosionFrame() {
    body->stop();
    explosionComplete();
}

// --- tables ---

namespace {

// Fills only what this flow sets. The rest keeps the defaults of AircraftTables, such as a glide
// factor of 1.5, a taxi repeat limit of 3 and no glide factors by plan.
AircraftTables makeCrossingEast() {
    using R = RunwayChangeRow;
    AircraftTables t;
    t.spawns.assign(std::begin(kSpawnRows), std::end(kSpawnRows));
    // Read through routeRunway when changeFlightPlan switches a route. A spawn takes its runway
    // from its own row instead.
    t.routeRunways = {{1, "06"}, {3, "06"}, {4, "06"}, {2, "12"}, {5, "12"}, {6, "36"}, {7, "36"}};
    // Two chains of three steps, linked by `next`: breakOffFrom06, joinBaseFor12, baseFor12, and
    // the same the other way round. The Switch step changes route and threshold, Base sets a
    // heading across the approach and Final the runway's own, so going to 12 flies 20 and then
    // 120, going to 06 flies 160 and then 60. The establishingFinal states have no row, which ends
    // the chain. A renamed or removed state breaks the link to the row after it.
    t.runwayChanges = {
        {.state = RunwayChangeStatus::breakOffFrom06,
         .px = 494,
         .py = 356,
         .above = true,
         .bound = 82,
         .kind = R::Switch,
         .next = RunwayChangeStatus::joinBaseFor12,
         .code = 2,
         .plan = Plan::k12arrival,
         .thldX = 498,
         .thldY = 273},
        {.state = RunwayChangeStatus::joinBaseFor12,
         .px = 444,
         .py = 399,
         .above = true,
         .bound = 120,
         .kind = R::Base,
         .next = RunwayChangeStatus::baseFor12,
         .heading = 20},
        {.state = RunwayChangeStatus::baseFor12,
         .px = 432,
         .py = 313,
         .above = true,
         .bound = 120,
         .kind = R::Final,
         .next = RunwayChangeStatus::establishingFinal12,
         .heading = 120},
        {.state = RunwayChangeStatus::breakOffFrom12,
         .px = 494,
         .py = 356,
         .above = false,
         .bound = 82,
         .kind = R::Switch,
         .next = RunwayChangeStatus::joinBaseFor06,
         .code = 1,
         .plan = Plan::k06arrival,
         .thldX = 525,
         .thldY = 438},
        {.state = RunwayChangeStatus::joinBaseFor06,
         .px = 434,
         .py = 340,
         .above = false,
         .bound = 60,
         .kind = R::Base,
         .next = RunwayChangeStatus::baseFor06,
         .heading = 160},
        {.state = RunwayChangeStatus::baseFor06,
         .px = 442,
         .py = 408,
         .above = false,
         .bound = 60,
         .kind = R::Final,
         .next = RunwayChangeStatus::establishingFinal06,
         .heading = 60},
    };
    // Each state named here is that of a Switch row above; that match lets a change begun here go
    // on to its next step.
    t.breakOffs = {
        {Plan::k06arrival, 258, 289, RunwayChangeStatus::breakOffFrom06},
        {Plan::k12arrival, 287, 424, RunwayChangeStatus::breakOffFrom12},
    };
    // Both runway 06 departures turn into the same arrival, on route code 1. No row gives a
    // runwayHeading, so it stays empty for this flow.
    t.aborts = {
        {Plan::k06departure, 1, Plan::k06arrival, 0.01, 5, 498, 273},
        {Plan::k06departureApron2, 1, Plan::k06arrival, 0.01, 5, 498, 273},
        {Plan::k12departure, 2, Plan::k12arrival, 0.01, 5, 498, 273},
        {Plan::k36departure, 6, Plan::k36arrival, 0.006, 6, 498, 273},
    };
    // Unfolds one line per stand into one row per plan and stand: ten stands with four departure
    // plans give 40 rows, and the non-zero arrival times add 18, so 58 in all. The rows keep only
    // the `stand` pointer, which stays valid after the local array is gone because it points at a
    // string literal.
    t.pay = [] {
        struct Stand {
            const char* stand;
            double departure, arr06, arr12, arr36;  // 0: no entry
        };
        const Stand stands[] = {
            {"apron1stand1", 47328, 85466, 78406, 0},   {"apron1stand2", 52090, 79078, 73669, 0},
            {"apron1stand3", 57688, 74000, 68406, 0},   {"apron1stand4", 62090, 69000, 63669, 0},
            {"apron2stand1", 45949, 100000, 105000, 0}, {"apron2stand2", 50000, 95035, 100000, 0},
            {"apron2stand3", 44801, 90000, 95293, 0},   {"apron2stand4", 39801, 85000, 90000, 0},
            {"apron3stand1", 34562, 0, 0, 118917},      {"apron3stand2", 28200, 0, 0, 123801},
        };
        std::vector<PayRow> out;
        for (const Stand& s : stands) {
            // A departure's reference time depends on its stand, not its runway.
            for (Plan plan : {Plan::k06departure, Plan::k06departureApron2, Plan::k12departure,
                              Plan::k36departure})
                out.push_back({plan, s.stand, s.departure});
            // A zero makes no row at all, so a lookup for a 06 arrival on an apron 3 stand finds
            // nothing rather than a reference time of 0.
            if (s.arr06 > 0) out.push_back({Plan::k06arrival, s.stand, s.arr06});
            if (s.arr12 > 0) out.push_back({Plan::k12arrival, s.stand, s.arr12});
            if (s.arr36 > 0) out.push_back({Plan::k36arrival, s.stand, s.arr36});
        }
        return out;
    }();
    t.slowJetPlans = {Plan::k06arrival, Plan::k12arrival};
    // goAround is listed with the departures because it climbs too, though it begins as an
    // approach.
    t.climbPlans = {Plan::k06departure, Plan::k06departureApron2, Plan::k12departure,
                    Plan::k36departure, Plan::goAround};
    return t;
}

}  // namespace

// Built on the first call and kept until the program ends, so the references held by aircraft and
// the row pointers handed out by spawnRow stay valid.
const AircraftTables& crossingEastAircraft() {
    static const AircraftTables t = makeCrossingEast();
    return t;
}

// The first row with the code wins. A code without a row gives null, which setFlightPlan turns
// into the idle row.
const SpawnRow* Aircraft::spawnRow(int code) const {
    for (const SpawnRow& row : tables_.spawns)
        if (row.code == code) return &row;
    return nullptr;
}

const char* Aircraft::routeRunway(int code) const {
    for (const auto& [routeCode, runway] : tables_.routeRunways)
        if (routeCode == code) return runway;
    return nullptr;
}

bool Aircraft::slowJetBonus(Plan plan) const {
    return std::ranges::find(tables_.slowJetPlans, plan) != tables_.slowJetPlans.end();
}

bool Aircraft::isClimbPlan(Plan plan) const {
    return std::ranges::find(tables_.climbPlans, plan) != tables_.climbPlans.end();
}

// A factor listed for the current plan wins over the flow's general one. At 1.5, an aircraft 200
// pixels from the threshold belongs at altitude 300.
double Aircraft::glideFactor() const {
    for (const auto& [plan, factor] : tables_.planGlideFactors)
        if (flightPlan == plan) return factor;
    return tables_.glideFactor;
}

// Only builds the route; it takes effect when addRoute makes it a child. Null is a valid result,
// and addRoute accepts it.
std::unique_ptr<FlightRoute> Aircraft::createRoute(int code) {
    return p ? p->makeRoute(code) : nullptr;
}

std::unique_ptr<FlightPanel> Aircraft::createPanel() {
    return p ? p->makePanel(*this) : nullptr;
}

// --- helpers ---

void Aircraft::refreshOpenPanel() {
    // Asks for an open panel, not just an existing one, because controlPanel() may also return one
    // that is shrinking away.
    if (panelIsOpen()) controlPanel()->refreshPanel();
}

void Aircraft::removeRoute() {
    if (!flight) return;
    FlightRoute* old = flight;
    // Cleared before the old route is let go, so `flight` does not point at a route that is
    // waiting to be destroyed.
    flight = nullptr;
    old->detach();
    // Deferred: the script may be running one of its own checkpoints now.
    old->destroy();
}

// The display list takes ownership and `flight` merely points at the child. Call removeRoute
// first, or the old route stays a child with nothing here pointing at it.
void Aircraft::addRoute(std::unique_ptr<FlightRoute> route) {
    flight = route ? addChild(std::move(route)) : nullptr;
}

void Aircraft::showBodyFrame(Bank bank) {
    // An explosion under way always plays to its end.
    if (!body || exploding) return;
    body->gotoAndStop(aircraftType->bodyFrame(aircraftColor, bank, p && p->night));
}

// During an explosion only the stored colour changes, since showBodyFrame leaves the body alone
// until `exploding` is cleared.
void Aircraft::wearLivery(int color) {
    aircraftColor = color;
    showBodyFrame(Bank::level);
}

int Aircraft::drawOneOrTwo() const {
    return plat::random() < 0.5 ? 1 : 2;
}

void Aircraft::hideRequestingTaxiSymbol() {
    if (requestingTaxiSymbol) requestingTaxiSymbol->visible = false;
}

plat::Ms Aircraft::clockNow() const {
    return plat::now();
}

// --- stands ---

StandBoard* Aircraft::standBoard() const {
    return p ? &p->stands : nullptr;
}

// The flag is what makes endPreviousFlight give the stand back. parkingSpot remembers a single
// name, so a flight holding another stand has to free that one before booking.
void Aircraft::bookStand(const std::string& stand) {
    if (!p) return;
    p->stands.book(stand);
    parkingSpot = stand;
    holdsStand = true;
}

void Aircraft::freeStand() {
    DelegateClass::parkingAvailable(this, parkingSpot);
    holdsStand = false;
}

// Finds the area by parkingSpot, so that name must still be the stand the pushback began from. The
// flag drops even off an airfield.
void Aircraft::freePushbackArea() {
    holdsPushbackArea = false;
    if (!p) return;
    p->stands.setPushbackBusy(parkingSpot, false);
}

// --- flight plans ---

// A pool slot starts every flight clean: what the last flight held, showed
// or was told does not carry over.
void Aircraft::setFlightPlan(int code) {
    const SpawnRow* row = spawnRow(code);
    // An unknown code becomes the idle flight, so every table needs a row 0; the pointer is used
    // below without another test.
    if (!row) row = spawnRow(0);

    // The order matters: the old flight gives back its stand while parkingSpot still names it, the
    // type is drawn before the row, which may override it and falls back on its cruise speed, and
    // the route is built from row->code so that an unknown code gets the idle route too.
    endPreviousFlight();
    drawTypeAndLivery();
    auto route = createRoute(row->code);
    applySpawnRow(*row);
    showNewFlight();
    // Copies the position, heading and altitude the row has just set, so it has to follow
    // applySpawnRow. It also hides the taxi symbol, so it has to come before a departure shows it
    // again.
    forgetPreviousFlight();

    // A call sign for every flight, the idle one included; departures then
    // ask for taxi, naming it.
    ident = DelegateClass::setIdent(aircraftType->code, p);
    if (row->taxiSide) showRequestingTaxiSymbol(row->taxiSide);

    stopForAtc = false;
    waitsAtLineUpPoint = false;
    stopForTraffic = -1;
    storingHeadingAssignedBeforeGivingWay = false;

    // The route's set-up places an arrival at its first checkpoint; the
    // panel indication follows it there.
    addRoute(std::move(route));
    if (panelIndication) {
        panelIndication->x = posX;
        panelIndication->y = posY;
    }
}

// The previous flight gives back what it holds on the ground (its stand, the
// west apron's pushback area, the runway-06 lock), and no one
// gives way to it any more (the conflict check releases only pairs still near
// each other); its route goes.
void Aircraft::endPreviousFlight() {
    // The flags are tested because parkingSpot can still name a stand the route has already given
    // back, which another flight may have booked since.
    if (holdsStand) freeStand();
    if (holdsPushbackArea) freePushbackArea();
    if (p) {
        // Only its route lets go of the runway-06 lock in play; a flight that
        // ends before its line-up point must not leave it taken.
        if (p->stands.thld06occupied == arrayPos) p->stands.thld06occupied = -1;
        // Others remember whom they wait for by arrayPos, which belongs to the slot and not to the
        // flight. Left alone, they would go on waiting for whatever this slot flies next.
        for (Aircraft* other : p->aircraftArray)
            if (other != this && other->stopForTraffic == arrayPos) other->stopGivingWay();
    }
    removeRoute();
}

// Small jets only where the shift has them turned on; the spawn row may
// still make the flight a small aircraft.
void Aircraft::drawTypeAndLivery() {
    int typeDraw = drawOneOrTwo();
    // Overrides the draw instead of skipping it. With small jets on, jets and slow jets come at
    // even odds; otherwise every draw ends as a jet.
    if (!p || !p->smallJetsTurnedOn) typeDraw = 1;
    aircraftType = typeDraw == 1 ? &AircraftType::jet : &AircraftType::slowJet;
    normalSpeed = aircraftType->cruiseSpeed;
    aircraftColor = drawOneOrTwo() == 1 ? 0 : 3;
}

void Aircraft::applySpawnRow(const SpawnRow& row) {
    // Has to precede setParams, which uses normalSpeed when the row has no speed.
    if (row.smallAircraft) {
        aircraftType = &AircraftType::small;
        normalSpeed = aircraftType->cruiseSpeed;
    }
    if (row.downwind) downwindState = DownwindState::canExtend;
    // A departure's speed of 0 is a real value and is kept; only an empty speed, as in the row of
    // code 1, falls back on the cruise speed of the type.
    setParams(row.x, row.y, row.speed.value_or(normalSpeed), row.plan, row.phase, row.heading,
              row.altitude, row.thldX, row.thldY);
    if (row.apron == -1)
        apron = drawOneOrTwo();
    else if (row.apron > 0)
        apron = row.apron;
    if (row.runway) referenceToRunway = row.runway;
    active = row.active;
    altitudeChangeEnabled = row.glidePath;
    if (row.startClock) startTime = static_cast<double>(clockNow());
}

// The art shows the new type; a running explosion ends here.
void Aircraft::showNewFlight() {
    // Cleared first, because showBodyFrame does nothing while an explosion is under way and the
    // slot would keep the old art.
    exploding = false;
    showBodyFrame(Bank::level);
    if (shadow) {
        if (!p || p->shadows)
            shadow->gotoAndStop(aircraftType->shadowFrame());
        else
            shadow->gotoAndStop("noShadow");
    }
}

void Aircraft::forgetPreviousFlight() {
    cantHoldShort = false;
    rememberHeadingAssigned = headingAssigned;
    if (body) {
        body->rotation = heading;
        body->x = posX;
        body->y = posY;
    }
    if (shadow) {
        shadow->rotation = heading;
        // The higher the aircraft, the further its shadow falls to the right and down: altitude
        // 860 at 0.1 shifts it 87 pixels, and on the ground 1 pixel is left. This replaces the
        // spot directly at the aircraft that setParams gave it.
        shadow->x = posX + altitude * shadowDist + 1;
        shadow->y = posY + altitude * shadowDist + 1;
    }
    hitTestCounter = 0;
    changingRunwayStatus = RunwayChangeStatus::normal;
    withdrawRunwayClearances();
    speedAdjusted = 1;
    hideRequestingTaxiSymbol();
    // A panel that is still open keeps its indication visible across the change of flight.
    if (panelIndication && !panelIsOpen()) panelIndication->alpha = 0;
}

// Hands a flight in progress to another route. Type, livery, call sign, stand, clearances and
// start time carry over, unlike in setFlightPlan. The new route is added after setParams, so its
// set-up finds the new position and plan.
void Aircraft::changeFlightPlan(int code, double x, double y, double speed_, Plan plan, Phase phase,
                                double heading_, double altitude_, double thldX_, double thldY_) {
    removeRoute();
    auto route = createRoute(code);
    if (const char* runway = routeRunway(code)) referenceToRunway = runway;
    setParams(x, y, speed_, plan, phase, heading_, altitude_, thldX_, thldY_);
    addRoute(std::move(route));
    refreshOpenPanel();
}

// A checkpoint step: each argument left empty leaves its field as it is, so a route script passes
// only what changes there.
void Aircraft::implementFlightPlan(std::optional<int> index, std::optional<double> x,
                                   std::optional<double> y, std::optional<double> speed_,
                                   std::optional<double> heading_, std::optional<Phase> phase) {
    if (index) hitTestCounter = *index;
    if (x) posX = *x;
    if (y) posY = *y;
    if (speed_) {
        // Factors multiply (0.7 on a roll-out); small values are speeds.
        if (*speed_ > 0.1)
            speed *= *speed_;
        else
            speed = *speed_;
    }
    if (heading_) {
        // Only the target changes here; `heading` keeps its value, so the aircraft turns toward
        // the new one instead of jumping to it.
        headingAssigned = *heading_;
        rememberHeadingAssigned = *heading_;
    }
    if (phase) flightPhase = *phase;
    refreshOpenPanel();
}

// Heading and assigned heading are set alike, so no turn is left over from before. Before the
// aircraft is on a stage, body and shadow are null and only the fields change.
void Aircraft::setParams(double x, double y, double speed_, Plan plan, Phase phase, double heading_,
                         double altitude_, double thldX_, double thldY_) {
    posX = x;
    posY = y;
    if (body) {
        body->x = x;
        body->y = y;
    }
    if (shadow) {
        shadow->x = x;
        shadow->y = y;
    }
    speed = speed_;
    rememberSpeed = speed_;
    flightPlan = plan;
    flightPhase = phase;
    heading = heading_;
    headingAssigned = heading_;
    rememberHeadingAssigned = heading_;
    altitude = altitude_;
    thldX = thldX_;
    thldY = thldY_;
}
