// The east-flow routes replayed headless on a real, quiet shift: the initial
// departures, holds, holding slots, the runway-06 lock, aborted take-offs,
// the unloading wait and pause (every arrival onto every stand: test_parking).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "routes/checkpoints.h"
#include "routes/level_1/routes_level1.h"
#include "shift/info_bar.h"
#include "tests/shift_fixture.h"
#include "tools/routemap/replay.h"

namespace {

using shift_fixture::standInfo;
using CountingShift = shift_fixture::PayRecording<Level1>;
using Field = replay::Field<CountingShift>;

ArrivalScript* arrivalScript(Aircraft* a) {
    return dynamic_cast<ArrivalScript*>(a->flight);
}

// The initial departures, spawned on their stands, taxi out and leave.
TEST(RoutesLevel1, SpawnedDeparturesLeaveFromTheirStands) {
    struct Case {
        int code;
        const char* stand;
        int apron;
    };
    for (const Case& c : {Case{3, "apron1stand3", 1}, Case{4, "apron2stand4", 2},
                          Case{5, "apron2stand2", 2}, Case{7, "apron3stand2", 3}}) {
        SCOPED_TRACE(c.code);
        Field f;
        Aircraft* a = f.spawn(c.code);
        ASSERT_NE(a, nullptr);
        a->parkingSpot = c.stand;
        a->apron = c.apron;
        f.shift->stands.setBooked(c.stand, true);
        replay::Track d;
        ASSERT_TRUE(f.depart(a, &d));
        EXPECT_FALSE(f.shift->stands.booked(c.stand));
        EXPECT_EQ(f.main->departures, 1);
    }
}

// Lift-off speeds: 1.3 x the type's normal speed, kept to the edge.
TEST(RoutesLevel1, LiftOffRaisesTheNormalSpeed) {
    Field f;
    Aircraft* a = f.spawn(7);
    a->parkingSpot = "apron3stand2";
    a->apron = 3;
    a->commenceTaxi(36);
    a->takeoff();
    ASSERT_TRUE(f.fly(
        a, [a] { return a->flightPhase == Phase::departed; }, 3000, nullptr));
    EXPECT_NEAR(a->speed, 0.0126 * 1.3, 1e-12);
    EXPECT_NEAR(a->normalSpeed, 0.0126 * 1.3, 1e-12);
    EXPECT_TRUE(a->altitudeChangeEnabled);
}

// Hold lines: without the clearance the aircraft stops before the bar and
// waits; the clearance lets it on without a second test.
TEST(RoutesLevel1, HoldLinesStopUntilCleared) {
    Field f;
    Aircraft* a = f.spawn(1);
    a->apron = 1;
    ASSERT_TRUE(f.fly(
        a, [a] { return a->stopForAtc; }, 3000, nullptr, false));
    EXPECT_EQ(a->hitTestCounter, 7);
    EXPECT_EQ(a->flightPhase, Phase::taxiAndHold);
    EXPECT_EQ(a->referenceToRunway, "12");
    EXPECT_NEAR(a->posX, 717.8, 2);
    EXPECT_NEAR(a->posY, 368.1, 2);
    const plat::Point held{a->posX, a->posY};
    plat::Engine::get().stepFrames(200);
    EXPECT_EQ(a->posX, held.x);
    EXPECT_EQ(a->posY, held.y);
    a->crossRunway();
    ASSERT_TRUE(f.fly(
        a, [a] { return a->flightPhase == Phase::taxiInCrossed; }, 200, nullptr, false));
    EXPECT_FALSE(a->stopForAtc);

    // With the clearance given early there is no stop at all.
    Field g;
    Aircraft* b = g.spawn(2);
    b->apron = 2;
    b->crossRunway();
    b->flightPhase = Phase::finalApproach;
    int stops = 0;
    ASSERT_TRUE(g.fly(
        b,
        [&] {
            stops += b->stopForAtc;
            return Field::parked(b);
        },
        6000, nullptr, false));
    EXPECT_EQ(stops, 0);
}

// A departure cleared to line up passes its hold line, stops at the line-up
// point and rolls once cleared for take-off.
TEST(RoutesLevel1, LineUpStopsAtTheLineUpPoint) {
    Field f;
    Aircraft* a = f.spawn(5);
    a->parkingSpot = "apron2stand2";
    a->apron = 2;
    a->commenceTaxi(12);
    a->lineUp();
    ASSERT_TRUE(f.fly(
        a, [a] { return a->stopForAtc; }, 3000, nullptr, false));
    EXPECT_EQ(a->hitTestCounter, 5);
    EXPECT_EQ(a->flightPhase, Phase::liningUp);
    EXPECT_TRUE(a->cantHoldShort);
    EXPECT_NEAR(a->posX, 499.3, 2);
    EXPECT_NEAR(a->posY, 275.1, 2);
    a->takeoff();
    EXPECT_EQ(a->flightPhase, Phase::rolling);
    ASSERT_TRUE(f.fly(
        a, [a] { return a->flightPhase == Phase::departed; }, 3000, nullptr, false));
}

// A full south apron keeps the arrival at its stand assignment point in the
// holding slot; the end of a pushback from that apron lets it take the stand.
TEST(RoutesLevel1, FullSouthApronHoldsUntilAPushbackEnds) {
    Field f;
    Aircraft* dep = f.spawn(3);
    dep->parkingSpot = "apron1stand3";
    dep->apron = 1;
    for (const char* s : {"apron1stand1", "apron1stand2", "apron1stand3", "apron1stand4"})
        f.shift->stands.setBooked(s, true);
    Aircraft* arr = f.spawn(2);
    arr->apron = 1;
    ASSERT_TRUE(f.fly(
        arr, [&] { return *f.shift->stands.holdingSlot(1) == arr; }, 3000, nullptr));
    EXPECT_EQ(arr->speed, 0);
    EXPECT_EQ(arr->hitTestCounter, 22);
    plat::Engine::get().stepFrames(100);
    EXPECT_EQ(arr->speed, 0);
    EXPECT_EQ(arr->hitTestCounter, 22);

    dep->commenceTaxi(std::nullopt);
    ASSERT_TRUE(f.fly(
        dep, [&] { return dep->hitTestCounter == 1; }, 400, nullptr));
    EXPECT_EQ(*f.shift->stands.holdingSlot(1), nullptr);
    EXPECT_GT(arr->speed, 0);
    ASSERT_TRUE(f.fly(
        arr, [&] { return Field::parked(arr); }, 3000, nullptr));
    EXPECT_EQ(arr->parkingSpot, "apron1stand3");
    const auto& s = standInfo("apron1stand3");
    EXPECT_NEAR(arr->posX, s.x, 1.0);
    EXPECT_NEAR(arr->posY, s.y, 1.0);
}

// West apron: a busy stand-1 pushback area holds the arrival although other
// stands are free; the end of that pushback releases it into stand 1.
TEST(RoutesLevel1, WestPushbackAreaHoldsUntilThePushbackEnds) {
    Field f;
    Aircraft* dep = f.spawn(5);
    dep->parkingSpot = "apron2stand1";
    dep->apron = 2;
    f.shift->stands.setBooked("apron2stand1", true);
    dep->commenceTaxi(12);  // frees the stand, marks its pushback area
    EXPECT_FALSE(f.shift->stands.booked("apron2stand1"));
    EXPECT_TRUE(f.shift->stands.pushbackBusy("apron2stand1"));
    dep->speed = 0;  // keep it backing out until the arrival is there
    Aircraft* arr = f.spawn(2);
    arr->apron = 2;
    arr->crossRunway();
    ASSERT_TRUE(f.fly(
        arr, [&] { return *f.shift->stands.holdingSlot(2) == arr; }, 3000, nullptr));
    EXPECT_EQ(arr->speed, 0);
    dep->speed = 0.003;
    ASSERT_TRUE(f.fly(
        dep, [&] { return dep->hitTestCounter == 1; }, 400, nullptr));
    EXPECT_FALSE(f.shift->stands.pushbackBusy("apron2stand1"));
    EXPECT_EQ(*f.shift->stands.holdingSlot(2), nullptr);
    ASSERT_TRUE(f.fly(
        arr, [&] { return arr->parkingSpot == "apron2stand1"; }, 10, nullptr));
}

// Two runway-06 departures: the second reaching its hold line while the
// first holds the threshold area stops even with clearance and waits for a
// new instruction after the first has lined up.
TEST(RoutesLevel1, Runway06LockStopsTheSecondDeparture) {
    Field f;
    Aircraft* first = f.spawn(4);
    first->parkingSpot = "apron2stand4";
    first->apron = 2;
    Aircraft* second = f.spawn(3);
    second->parkingSpot = "apron1stand1";
    second->apron = 1;
    first->commenceTaxi(6);
    first->lineUp();
    // The first enters the runway from the north and takes the lock.
    ASSERT_TRUE(f.fly(
        first, [&] { return first->hitTestCounter == 4; }, 3000, nullptr, false));
    EXPECT_EQ(f.shift->stands.thld06occupied, first->arrayPos);
    EXPECT_TRUE(first->cantHoldShort);
    first->speed = 0;  // keep it inside the threshold area for now
    second->commenceTaxi(std::nullopt);
    second->takeoff();  // cleared, yet the lock stops it
    ASSERT_TRUE(f.fly(
        second, [&] { return second->hitTestCounter == 4; }, 3000, nullptr, false));
    EXPECT_TRUE(second->stopForAtc);
    // The first lines up and releases the lock; the second stays stopped.
    first->speed = 0.006;
    ASSERT_TRUE(f.fly(
        first, [&] { return first->stopForAtc; }, 400, nullptr, false));
    EXPECT_EQ(first->flightPhase, Phase::liningUp);
    EXPECT_EQ(f.shift->stands.thld06occupied, -1);
    plat::Engine::get().stepFrames(50);
    EXPECT_TRUE(second->stopForAtc);
    EXPECT_EQ(second->hitTestCounter, 4);
    first->takeoff();
    EXPECT_EQ(first->flightPhase, Phase::rolling);
    ASSERT_TRUE(f.fly(
        first, [&] { return first->flightPhase == Phase::departed; }, 400, nullptr));
    // The player's new instruction lets the second in; it takes the lock.
    second->takeoff();
    ASSERT_TRUE(f.fly(
        second, [&] { return second->hitTestCounter == 5; }, 400, nullptr, false));
    EXPECT_EQ(f.shift->stands.thld06occupied, second->arrayPos);
    ASSERT_TRUE(f.fly(
        second, [&] { return second->flightPhase == Phase::departed; }, 400, nullptr));
    EXPECT_EQ(f.shift->stands.thld06occupied, -1);
    EXPECT_EQ(f.main->departures, 2);

    // The runway-12 departure never stops for the lock.
    Aircraft* twelve = f.spawn(5);
    twelve->parkingSpot = "apron2stand2";
    twelve->apron = 2;
    f.shift->stands.thld06occupied = first->arrayPos;
    twelve->commenceTaxi(12);
    twelve->takeoff();
    int stops = 0;
    ASSERT_TRUE(f.fly(
        twelve,
        [&] {
            stops += twelve->stopForAtc;
            return twelve->flightPhase == Phase::departed;
        },
        3000, nullptr, false));
    EXPECT_EQ(stops, 0);
}

// An aborted take-off re-enters the arrival of its runway at the runway
// exit, is counted as a landing there and taxis in like a landed arrival,
// also when aborted before it has turned onto the runway heading.
TEST(RoutesLevel1, AbortedTakeOffTaxisInLikeAnArrival) {
    struct Case {
        int code, apron;
        const char* stand;
        std::optional<int> runway;
        Plan planAtStand;
        const char* apronPrefix;
        double rollHeading;
    };
    for (const Case& c : {Case{7, 3, "apron3stand2", 36, Plan::k36arrival, "apron3", 360},
                          Case{4, 2, "apron2stand4", 6, Plan::k12arrival, "apron2", 60},
                          Case{3, 1, "apron1stand3", std::nullopt, Plan::k06arrival, "apron1", 60},
                          Case{5, 2, "apron2stand1", 12, Plan::k12arrival, "apron2", 120}}) {
        SCOPED_TRACE(c.code);
        Field f;
        Aircraft* a = f.spawn(c.code);
        a->parkingSpot = c.stand;
        a->apron = c.apron;
        f.shift->stands.setBooked(c.stand, true);
        a->commenceTaxi(c.runway);
        a->takeoff();
        // Aborted at once, still turning onto the runway.
        ASSERT_TRUE(f.fly(
            a, [a] { return a->flightPhase == Phase::rolling; }, 3000, nullptr));
        a->abortTakeOff();
        ASSERT_TRUE(f.fly(
            a, [a] { return Field::parked(a); }, 6000, nullptr))
            << a->posX << ", " << a->posY << " checkpoint " << a->hitTestCounter;
        EXPECT_EQ(f.main->landings, 1);
        EXPECT_EQ(f.main->departures, 0);
        EXPECT_EQ(a->flightPlan, c.planAtStand);
        EXPECT_EQ(a->parkingSpot.rfind(c.apronPrefix, 0), 0u) << a->parkingSpot;
    }
}

// The player's pause stops the unloading wait; on resume it runs its full
// period again. The departure does not come early.
TEST(RoutesLevel1, PauseRestartsTheUnloadingWait) {
    Field f;
    Aircraft* a = f.arrive(6, 3, "apron3stand1", nullptr);
    ASSERT_TRUE(Field::parked(a));
    ArrivalScript* s = arrivalScript(a);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->timerCalled);
    const auto period = static_cast<plat::Ms>(s->randomTimerPeriod);
    EXPECT_GE(period, 10001);
    EXPECT_LE(period, 50000);
    plat::Engine::get().advance(period - 1000);
    f.shift->infoBar->pauseFunction();
    plat::Engine::get().advance(5000);
    EXPECT_EQ(a->flightPhase, Phase::loading);
    f.shift->infoBar->pauseFunction();
    plat::Engine::get().advance(period - 100);
    EXPECT_EQ(a->flightPhase, Phase::loading);
    plat::Engine::get().advance(200);
    EXPECT_EQ(a->flightPhase, Phase::requestingTaxi);
    EXPECT_EQ(a->flightPlan, Plan::k36departure);
    EXPECT_EQ(a->hitTestCounter, 0);
    EXPECT_FALSE(a->flight->timerCalled);
    EXPECT_TRUE(f.shift->stands.booked("apron3stand1"));  // kept until it leaves
}

// An aircraft removed while it unloads never turns around, and the slot's
// next flight is not disturbed by the old wait.
TEST(RoutesLevel1, RemovedWhileUnloadingNeverTurnsAround) {
    Field f;
    Aircraft* a = f.arrive(6, 3, "apron3stand2", nullptr);
    ASSERT_TRUE(Field::parked(a));
    a->deletePlane();
    // Hand out the pool until the same slot comes round again.
    for (int i = 0; i < 40 && f.shift->nextAvailableAircraft.front() != a; ++i)
        f.spawn(1)->deletePlane();
    Aircraft* again = f.spawn(1);
    ASSERT_EQ(again, a);
    plat::Engine::get().advance(60000);
    EXPECT_NE(a->flightPhase, Phase::requestingTaxi);
    EXPECT_EQ(a->flightPlan, Plan::k06arrival);
}

// The unloading wait is drawn when the script is set up: 10001..50000 ms.
TEST(RoutesLevel1, UnloadingWaitsAreDrawnInRange) {
    Field f;
    for (int i = 0; i < 20; ++i) {
        Aircraft* a = f.spawn(1 + (i % 2));
        ArrivalScript* s = arrivalScript(a);
        ASSERT_NE(s, nullptr);
        EXPECT_GE(s->randomTimerPeriod, 10001);
        EXPECT_LE(s->randomTimerPeriod, 50000);
        EXPECT_EQ(s->randomTimerPeriod, std::floor(s->randomTimerPeriod));
        a->deletePlane();
    }
}

// A small aircraft left alone turns base abeam y 510; extended, abeam 660;
// extended and shortened again, abeam 510.
TEST(RoutesLevel1, SmallAircraftDownwindLeg) {
    struct Case {
        std::vector<const char*> instructions;
        double baseY;
    };
    for (const Case& c : {Case{{}, 510}, Case{{"extend"}, 660}, Case{{"extend", "shorten"}, 510}}) {
        Field f;
        Aircraft* a = f.spawn(6);
        for (const char* i : c.instructions)
            std::string(i) == "extend" ? a->extendDownwindLeg() : a->shortenDownwindLeg();
        ASSERT_TRUE(f.fly(
            a, [a] { return a->headingAssigned == 270; }, 3000, nullptr));
        EXPECT_NEAR(a->posY, c.baseY, 3);
        EXPECT_EQ(a->downwindState, DownwindState::null);
        EXPECT_EQ(a->hitTestCounter, 2);
    }
}

// Route tables have the sizes every caller relies on; entries past a route's
// last checkpoint are empty.
TEST(RoutesLevel1, TablesHaveTheirSizes) {
    Field f;
    for (int code = 1; code <= 7; ++code) {
        SCOPED_TRACE(code);
        Aircraft* a = f.spawn(code);
        ASSERT_NE(a, nullptr);
        const bool arrival = code == 1 || code == 2 || code == 6;
        EXPECT_EQ(a->flight->myFunctionArray.size(), arrival ? 31u : 30u);
        EXPECT_FALSE(a->flight->myFunctionArray.back());
        a->deletePlane();
    }
    EXPECT_TRUE(makeLevel1Route(0)->myFunctionArray.empty());
    EXPECT_FALSE(makeLevel1Route(0)->timerCalled);
}

}  // namespace
