// The emergency shift's routes, one row per checkpoint: index, test,
// actions, next. The copies patch only the rows that differ from their
// east-flow bases (the engine fire too); the other emergency routes are
// whole tables.
#include "routes/emr/routes_emr.h"

#include <cmath>
#include <stdexcept>

#include "aircraft/aircraft_emr.h"
#include "aircraft/airfield.h"
#include "platform/engine.h"

using namespace route;

std::unique_ptr<RouteScript> makeEmrRoute(int code) {
    static const route::ByCode kRoutes[] = {
        {1, route::make<Arrival06_Emr>},          {2, route::make<Arrival12_Emr>},
        {3, route::make<Departure06_Emr>},        {4, route::make<Departure062_Emr>},
        {5, route::make<Departure12_Emr>},        {6, route::make<Arrival36_Emr>},
        {7, route::make<Departure36_Emr>},        {8, route::make<Arrival06_Emr_Fire>},
        {9, route::make<Arrival06_Emr_Wipeout>},  {10, route::make<Arrival36_Emr_New>},
        {11, route::make<Arrival12_Emr_Medical>},
    };
    return route::ofCode(kRoutes, code);
}

namespace {

EmergencyField* emr(RouteScript& s) {
    return dynamic_cast<EmergencyField*>(s.gp);
}

Aircraft_Emr* emrAircraft(RouteScript& s) {
    return dynamic_cast<Aircraft_Emr*>(s.p);
}

Op say(std::string mood, std::string text) {
    return op([mood = std::move(mood), text = std::move(text)](RouteScript& s) {
        s.gp->showSupervisor(mood, text);
    });
}

Op unNoticeable() {
    return op([](RouteScript& s) {
        if (Aircraft_Emr* a = emrAircraft(s)) a->makeUnNoticeable();
    });
}

// A point test whose window is centred on (wx, wy) while (hx, hy) must lie
// inside the body.
Test pointOffset(double wx, double wy, double hx, double hy) {
    auto fn = [=](RouteScript& s) {
        const Aircraft& a = *s.p;
        if (std::abs(a.posX - wx) > 15 || std::abs(a.posY - wy) > 15) return false;
        return a.body && a.body->getBounds(s.gp).contains(hx, hy);
    };
    return Test(fn, Test::Point, wx, wy);
}

// Moves the rows from `from` on one place down, with the next indices that
// point at them, leaving an empty row at `from`. Actions that name an index
// themselves (setIndex, jumpIfApron, a stand assignment) keep it: the copy
// sets those rows again.
void insertRowAt(Table& t, int from) {
    const int last = t.size() - 1;
    if (!t.at(last).empty) throw std::out_of_range("route table: no room for another row");
    for (int i = 0; i <= last; ++i)
        if (t.at(i).next >= from) t.at(i).next += 1;
    for (int i = last - 1; i >= from; --i) {
        t.at(i + 1) = std::move(t.at(i));
        t.at(i + 1).index = i + 1;
    }
    t.at(from) = Row{.index = from, .test = {}, .ops = {}, .next = kStay, .empty = true};
}

}  // namespace

namespace route {

Test closureCheckFirst(Test test) {
    Test wrapped = test;
    wrapped.fn = [test = std::move(test)](RouteScript& s) {
        if (EmergencyField* shift = emr(s)) {
            if (shift->southTerminalClosed) s.p->apron = 2;
            if (shift->westTerminalClosed) s.p->apron = 1;
        }
        return !test || test(s);
    };
    return wrapped;
}

}  // namespace route

// --- copies with closure rules ---

void Arrival06_Emr::build(Table& t) {
    Arrival06::build(t);
    // The roll-out ends at a fixed speed, whatever the touchdown speed.
    t.at(4).ops = {fly({.speed = 0.011})};
    t.at(5).test = closureCheckFirst(t.at(5).test);
    t.at(7).ops.push_back(op([](RouteScript&) {
        plat::trace("arrival06_emr landed 06, crossed 12 and should turn to 240");
    }));
}

void Arrival12_Emr::build(Table& t) {
    Arrival12::build(t);
    t.at(6).test = closureCheckFirst(t.at(6).test);
}

void Arrival12_Emr::parkOnApron2(int firstLeg) {
    EmergencyField* shift = emr(*this);
    if (shift && shift->westTerminalClosed) {
        p->speed = 0;
        return;
    }
    Arrival12::parkOnApron2(firstLeg);
}

void Arrival12_Emr::readyForTaxi() {
    EmergencyField* shift = emr(*this);
    // Stays parked, still waiting (timerCalled kept), until the shift ends.
    if (shift && shift->westTerminalClosed && p && p->apron == 2) return;
    Arrival12::readyForTaxi();
}

// --- engine fire ---

void Arrival06_Emr_Fire::setUp() {
    rescueTimer = makeTimer(kRescueMs, 1);
    rescueTimer->onComplete = [this] { rescueComplete(); };
    Arrival06::setUp();
}

void Arrival06_Emr_Fire::rescueComplete() {
    if (detached_ || !p) return;
    rescueTimer->onComplete = nullptr;
    p->speed = 0.006;
    Aircraft_Emr* a = emrAircraft(*this);
    if (!a) return;
    a->rescueComplete();
    a->emergency = false;
}

void Arrival06_Emr_Fire::rescueCancelled() {
    if (Aircraft_Emr* a = emrAircraft(*this)) a->emergency = false;
    if (rescueTimer) rescueTimer->onComplete = nullptr;
}

void Arrival06_Emr_Fire::build(Table& t) {
    const Op startRescueWait =
        op([](RouteScript& s) { static_cast<Arrival06_Emr_Fire&>(s).rescueTimer->start(); });
    const Op callRescue = op([](RouteScript& s) {
        if (EmergencyField* shift = emr(s)) shift->callFireRescue();
    });
    // The runway-06 arrival with one more roll-out checkpoint, the rescue stop.
    Arrival06::build(t);
    insertRowAt(t, 5);
    t.at(2).ops.push_back(
        say("neutral", "\nAll runways are closed until this situation resolves itself."));
    t.set({
        {3, point(624, 380), {fly({.speed = 0.7}), callRescue}, 4},
        {4, point(667, 357), {fly({.speed = 0.5})}, 5},
        {5,
         point(701, 337),
         {fly({.speed = 0.0}), startRescueWait,
          say("neutral", "\nRunway 06 remains closed, but all remaining runways are open.")},
         6},
        {9, point(671, 425), {setIndex(10), as(&ArrivalScript::parkOnApron1, 10)}, kByAction},
    });
    // Runway exit, without the base's hold on the runway heading: no aborted
    // take-off flies this copy.
    t.at(6).test = first({runwayRefNow("12"), jumpIfApron(2, 18)}, point(720, 326));
}

// --- wipeout ---

void Arrival06_Emr_Wipeout::build(Table& t) {
    const Op crashProof = op([](RouteScript& s) {
        if (EmergencyField* shift = emr(s)) shift->startCrashProof();
    });
    // Its run across the south apron passes close to the stands and the
    // taxi lanes: none of their traffic may be set off.
    const Op veerOff = op([](RouteScript& s) {
        if (Aircraft_Emr* a = emrAircraft(s)) a->veeringOff = true;
    });
    // Into the south terminal: the wreck slides on while it burns out.
    const Op crash = op([](RouteScript& s) {
        if (Aircraft_Emr* e = emrAircraft(s)) e->veeringOff = false;
        Aircraft& a = *s.p;
        a.hitTestCounter = 6;
        a.speed = 0.01;
        a.setOff();
    });
    t.set({
        {1, unconditional(), {changeRunway()}, kByAction},
        {2,
         point(403, 511),
         {fly({.speed = &Aircraft::rememberSpeed, .phase = Phase::committedToLand}),
          landingSound()},
         3},  // approach gate
        {3, point(565, 415), {fly({.speed = 0.025, .heading = 40}), veerOff}, 4},
        {4, point(569, 409), {fly({.heading = 120}), crashProof}, 5},
        {5, point(714, 473), {crash}, 6},  // the south terminal
    });
}

// --- student pilot ---

void Arrival36_Emr_New::deleteTimer() {
    if (timer) timer->stop();
}

void Arrival36_Emr_New::restartTimer() {
    if (timer && !detached_) timer->start();
}

void Arrival36_Emr_New::build(Table& t) {
    const Op liftOff = {[](RouteScript& s, int next) {
                            Aircraft& a = *s.p;
                            a.hitTestCounter = next;
                            a.normalSpeed = a.normalSpeed * 1.3;
                            a.speed = a.normalSpeed;
                            a.altitudeChangeEnabled = true;
                            a.flightPhase = Phase::departed;
                            a.flightPlan = Plan::k36departure;
                            if (a.panelIsOpen()) a.controlPanel()->refreshPanel();
                            a.elapsedTime = static_cast<double>(plat::now()) - a.startTime;
                            a.setScore();
                            s.gp->incrementTakeoffs();
                            if (Aircraft_Emr* e = emrAircraft(s)) e->emergency = false;
                        },
                        true};
    const Op leave = {[](RouteScript& s, int) {
                          if (Aircraft_Emr* e = emrAircraft(s)) e->makeUnNoticeable();
                          s.p->deletePlane();
                      },
                      true};
    t.set({
        {0,
         bearingAbove(765, 475, 270),
         {fly({.heading = 300}),
          say("angry", "\nWatch out!  Our little friend is trying to land on the WRONG RUNWAY!")},
         1},
        {1,
         point(687, 381),
         {fly({.speed = 0.011}),
          say("neutral",
              "Make arrivals go around if necessary.  Give runway changes, give 360's.")},
         2},
        {2, point(665, 368), {fly({.speed = 0.011})}, 3},
        {3,
         pointOffset(642, 355, 649, 360),
         {fly({.speed = 0.003, .heading = 240}),
          say("neutral", "\nHeads up! He's making a left turn onto runway 24!!")},
         4},
        {4, point(638, 373), {fly({.speed = 0.006})}, 5},
        {5, point(622, 381), {fly({.speed = 0.011}), say("neutral", "\n\nHe's taking off!")}, 6},
        {6, point(596, 397), {fly({.speed = 0.013})}, 7},
        {7, point(575, 409), {liftOff}, 8},
        {8, point(493, 458), {fly({.heading = 360})}, 9},
        {9, boundary(), {leave}, kByAction},
    });
}

// --- medical emergency ---

void Arrival12_Emr_Medical::build(Table& t) {
    Arrival12::build(t);
    t.at(7).ops.push_back(op([](RouteScript& s) {
        if (s.p->stopForAtc)
            s.gp->showSupervisor("angry",
                                 "Why is the medical emergency having to wait at the hold "
                                 "line??  Please, it's an emergency!");
    }));
    t.at(8).ops.push_back(unNoticeable());
}
