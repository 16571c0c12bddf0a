// The parallel-runway airport's routes replayed headless on a quiet shift in
// both flows: the turnaround, holds, holding slots, the runway change, the
// downwind of runway 27 and aborted take-offs (every arrival onto every
// stand: test_parking).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "aircraft/aircraft3.h"
#include "routes/level_3/routes_level3.h"
#include "routes/level_4/routes_level4.h"
#include "shift/level3.h"
#include "tests/shift_fixture.h"
#include "tools/routemap/replay.h"

namespace {

template <bool West>
class ParallelShift : public std::conditional_t<West, Level4, Level3> {
  public:
    using Base = std::conditional_t<West, Level4, Level3>;
    using Base::Base;
    std::vector<double> pays;
    void updateSalary(double amount) override {
        pays.push_back(amount);
        Base::updateSalary(amount);
    }
};

// --- replay helpers ---

template <bool West>
struct Field : replay::Field<ParallelShift<West>> {
    using Base = replay::Field<ParallelShift<West>>;
    using Base::fly;
    using Base::main;
    using Base::shift;

    // Lands `code` with `apron` until it parks (or `limit` frames pass); holds
    // are cleared one frame after they stop it.
    Aircraft* land(int code, int apron, replay::Track* t = nullptr, bool clear = true) {
        Aircraft* a = shift->spawn(code);
        if (!a) return nullptr;
        a->apron = apron;
        fly(
            a, [a] { return Base::parked(a); }, 6000, t, clear);
        return a;
    }
    // Waits for the taxi request, clears the taxi and flies out.
    bool depart(Aircraft* a, replay::Track* t = nullptr, bool clear = true) {
        if (!fly(
                a, [a] { return a->flightPhase == Phase::requestingTaxi; }, 1200, nullptr))
            return false;
        a->commenceTaxi(std::nullopt);
        return fly(
            a, [a] { return !a->active; }, 4000, t, clear);
    }
};

const StandSpec& standOf(bool west, const std::string& name) {
    return shift_fixture::parkedOn(shift_fixture::parallelStands(west), name);
}

const char* const kJetStands[2][4] = {
    {"apron1stand1", "apron1stand2", "apron1stand3", "apron1stand4"},
    {"apron2stand1", "apron2stand2", "apron2stand3", "apron2stand4"}};

// Takes every stand of the apron of `stand` that comes before it, frees the
// others, so the next arrival of that apron parks there (stand 2 fills
// first on the small-aircraft apron).
template <class F>
void steerTo(F& f, const std::string& stand) {
    const std::string apron = stand.substr(0, 6);
    for (const StandSpec& s : f.shift->stands.all()) {
        const std::string name = s.name;
        if (name.substr(0, 6) != apron) continue;
        f.shift->stands.setBooked(name, apron == "apron3" ? name > stand : name < stand);
    }
}

// The turnaround follows the arrival's runway, whatever the stand.
TEST(ParallelRoutes, TurnaroundBecomesTheDepartureOfTheArrivalsRunway) {
    Field<false> f;
    steerTo(f, "apron2stand3");
    Aircraft* a = f.land(1, 2);  // lands on 04L, crosses 04R
    ASSERT_EQ(a->parkingSpot, "apron2stand3");
    ASSERT_TRUE(f.fly(
        a, [a] { return a->flightPhase == Phase::requestingTaxi; }, 1200, nullptr));
    EXPECT_EQ(a->flightPlan, Plan::k04rdeparture);
    EXPECT_EQ(a->hitTestCounter, 0);
    EXPECT_EQ(a->speed, 0);
    EXPECT_TRUE(f.shift->stands.booked("apron2stand3"));  // kept until the pushback ends
}

// Holds: a crossing arrival stops short of the other runway; a departure
// without clearance at its hold line, with line-up clearance alone at its
// line-up point, with take-off clearance nowhere.
TEST(ParallelRoutes, HoldLinesStopWithoutClearance) {
    struct Case {
        bool west;
        int code, apron;
        double x, y;  // where the aircraft centre stops
    };
    // Crossings: east 04L arrival for the south-east apron stops short of
    // 04R, 04R arrival for the north-west apron short of 04L; west likewise.
    for (const Case& c : {Case{false, 1, 2, 661, 218}, Case{false, 2, 1, 640, 245},
                          Case{true, 1, 1, 297, 607}, Case{true, 2, 2, 317, 580}}) {
        SCOPED_TRACE(std::string(c.west ? "west" : "east") + " code " + std::to_string(c.code));
        auto run = [&](auto& f) {
            Aircraft* a = f.land(c.code, c.apron, nullptr, false);
            ASSERT_TRUE(a->stopForAtc);
            EXPECT_EQ(a->flightPhase, Phase::taxiAndHold);
            EXPECT_NEAR(a->posX, c.x, 3);
            EXPECT_NEAR(a->posY, c.y, 3);
            plat::Engine::get().stepFrames(40);
            EXPECT_NEAR(a->posX, c.x, 3);  // stands until cleared
            a->crossRunway();
            plat::Engine::get().stepFrames(1);
            EXPECT_FALSE(a->stopForAtc);
        };
        if (c.west) {
            Field<true> f;
            run(f);
        } else {
            Field<false> f;
            run(f);
        }
    }
}

template <bool West>
void departureHolds(int arrivalCode, int apron, plat::Point hold, plat::Point lineUp) {
    auto make = [&](Field<West>& f) {
        Aircraft* a = f.land(arrivalCode, apron);
        EXPECT_TRUE(f.fly(
            a, [a] { return a->flightPhase == Phase::requestingTaxi; }, 1200, nullptr));
        a->commenceTaxi(std::nullopt);
        return a;
    };
    auto untilStopped = [](Field<West>& f, Aircraft* a) {
        return f.fly(
            a, [a] { return a->stopForAtc || !a->active; }, 3000, nullptr, false);
    };
    {  // no clearance: the hold line; then line-up: the line-up point
        Field<West> f;
        Aircraft* a = make(f);
        ASSERT_TRUE(untilStopped(f, a));
        EXPECT_NEAR(a->posX, hold.x, 3);
        EXPECT_NEAR(a->posY, hold.y, 3);
        EXPECT_FALSE(a->cantHoldShort);
        a->lineUp();
        ASSERT_TRUE(untilStopped(f, a));
        // Stopped as soon as its box covers the line-up point.
        EXPECT_NEAR(a->posX, lineUp.x, 16);
        EXPECT_NEAR(a->posY, lineUp.y, 16);
        EXPECT_TRUE(a->cantHoldShort);
        a->takeoff();
        EXPECT_EQ(a->flightPhase, Phase::rolling);
    }
    {  // cleared for take-off before the hold line: no stop at all
        Field<West> f;
        Aircraft* a = make(f);
        a->takeoff();
        ASSERT_TRUE(untilStopped(f, a));
        EXPECT_FALSE(a->active);
        EXPECT_EQ(f.main->departures, 1);
    }
}

TEST(ParallelRoutes, DeparturesHoldShortAndLineUp) {
    departureHolds<false>(1, 1, {481, 366}, {510, 365});
    departureHolds<false>(2, 2, {567, 400}, {561, 373});
    departureHolds<false>(6, 3, {571, 122}, {572, 96});
    departureHolds<true>(1, 2, {474, 460}, {447, 457});
    departureHolds<true>(2, 1, {386, 427}, {397, 449});
    departureHolds<true>(6, 3, {430, 370}, {436, 343});
}

// A full jet apron holds the arrival on its assignment point; the end of a
// pushback from that apron frees the stand and the holder takes it, while a
// holder of the other apron stays.
template <bool West>
void fullApron(int arrivalCode, int apron, int flags, const char* standToFree) {
    Field<West> f;
    for (const char* s : kJetStands[flags - 1])
        f.shift->stands.setBooked(s, true);
    Aircraft* holder = f.land(arrivalCode, apron, nullptr);
    ASSERT_FALSE(Field<West>::parked(holder));
    EXPECT_EQ(holder->speed, 0);
    EXPECT_EQ(holder->hitTestCounter, 7);
    Aircraft** slot = holdingSlot(*f.shift, flags);
    Aircraft** other = holdingSlot(*f.shift, 3 - flags);
    ASSERT_EQ(*slot, holder);
    Aircraft* stranger = f.shift->spawn(0);  // stands in for a holder elsewhere
    stranger->speed = 0;
    *other = stranger;

    // A departure of that apron, standing on `standToFree`.
    // East: the apron-1 flags depart from 04L (code 3); west: from 22L.
    const int depCode = flags == 1 ? 3 : 5;
    const Plan plan =
        *planNamed(std::string(West ? "22" : "04") + (depCode == 3 ? "l" : "r") + "departure");
    const StandSpec& s = standOf(West, standToFree);
    Aircraft* dep = f.shift->spawn(0);
    dep->apron = apron;
    dep->parkingSpot = standToFree;
    dep->changeFlightPlan(depCode, s.x, s.y, 0, plan, Phase::requestingTaxi, s.heading, 0, 0, 0);
    dep->hitTestCounter = 0;
    dep->commenceTaxi(std::nullopt);
    ASSERT_TRUE(f.fly(
        dep, [dep] { return dep->hitTestCounter == 1; }, 400, nullptr));
    EXPECT_FALSE(f.shift->stands.booked(standToFree));
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(*other, stranger);
    EXPECT_EQ(stranger->speed, 0);
    plat::Engine::get().stepFrames(2);
    EXPECT_EQ(holder->parkingSpot, standToFree);
    EXPECT_TRUE(f.shift->stands.booked(standToFree));
    ASSERT_TRUE(f.fly(
        holder, [holder] { return Field<West>::parked(holder); }, 2000, nullptr));
}

TEST(ParallelRoutes, FullJetApronHoldsUntilAPushbackEnds) {
    fullApron<false>(1, 1, 1, "apron1stand3");
    fullApron<false>(2, 2, 2, "apron2stand1");
    fullApron<true>(1, 2, 1, "apron1stand4");
    fullApron<true>(2, 1, 2, "apron2stand2");
}

// Small-aircraft apron: stand 2 first; with both taken the arrival waits at
// the assignment point until a small departure turns onto the taxiway.
template <bool West>
void fullSmallApron(plat::Point waitAt) {
    Field<West> f;
    Aircraft* first = f.land(6, 3);
    EXPECT_EQ(first->parkingSpot, "apron3stand2");
    Aircraft* second = f.land(6, 3);
    EXPECT_EQ(second->parkingSpot, "apron3stand1");
    Aircraft* third = f.land(6, 3);
    ASSERT_FALSE(Field<West>::parked(third));
    EXPECT_EQ(*f.shift->stands.holdingSlot(3), third);
    EXPECT_NEAR(third->posX, waitAt.x, 16);
    EXPECT_NEAR(third->posY, waitAt.y, 16);
    plat::Engine::get().stepFrames(100);
    EXPECT_EQ(third->hitTestCounter, 11);

    ASSERT_TRUE(f.fly(
        first, [first] { return first->flightPhase == Phase::requestingTaxi; }, 1200, nullptr));
    first->commenceTaxi(std::nullopt);
    ASSERT_TRUE(f.fly(
        first, [first] { return first->hitTestCounter >= 1 + (West ? 0 : 1); }, 600, nullptr));
    EXPECT_EQ(*f.shift->stands.holdingSlot(3), nullptr);
    EXPECT_EQ(third->speed, 0.004);
    EXPECT_EQ(third->parkingSpot, "apron3stand2");  // the freed stand, at once
    ASSERT_TRUE(f.fly(
        third, [third] { return Field<West>::parked(third); }, 2000, nullptr));
    EXPECT_EQ(third->parkingSpot, "apron3stand2");
}

TEST(ParallelRoutes, FullSmallApronWaitsForASmallDeparture) {
    fullSmallApron<false>({651, 123});
    fullSmallApron<true>({330, 370});
}

// A runway change on final flies the re-intercept onto the other runway's
// centre line and lands there.
TEST(ParallelRoutes, RunwayChangeReinterceptsAndLands) {
    struct Case {
        bool west;
        int code, apron;
        Plan planAtStand;
        bool crosses;
    };
    for (const Case& c :
         {Case{false, 1, 2, Plan::k04rarrival, false}, Case{false, 2, 1, Plan::k04larrival, false},
          Case{true, 1, 1, Plan::k22rarrival, false}, Case{true, 2, 2, Plan::k22larrival, false}}) {
        SCOPED_TRACE(std::string(c.west ? "west" : "east") + " code " + std::to_string(c.code));
        auto run = [&](auto& f) {
            Aircraft* a = f.shift->spawn(c.code);
            a->apron = c.apron;
            plat::Engine::get().stepFrames(60);
            a->changeRunways();
            replay::Track t;
            f.fly(
                a, [a] { return a->hitTestCounter != 1; }, 2000, &t);
            EXPECT_EQ(a->hitTestCounter, 2);
            EXPECT_EQ(a->headingAssigned, c.west ? 220 : 40);
            f.fly(
                a, [a] { return std::decay_t<decltype(f)>::parked(a); }, 6000, &t);
            ASSERT_EQ(a->flightPhase, Phase::loading);
            EXPECT_EQ(a->flightPlan, c.planAtStand);
            EXPECT_TRUE(t.holds.empty());
            EXPECT_EQ(f.main->landings, 1);
        };
        if (c.west) {
            Field<true> f;
            run(f);
        } else {
            Field<false> f;
            run(f);
        }
    }
}

// The re-intercept point lies the farther off the new centre line the
// faster the jet; a slowed jet and a slow jet share one point.
TEST(ParallelRoutes, ReinterceptPointFollowsTheSpeed) {
    const double r04[6] = {395, 398, 399, 402, 402, 403};
    const double l22[6] = {434, 436, 437, 440, 440, 443};
    struct Case {
        double speed, y04r, y22l;
    };
    for (const Case& c : {Case{0.025, 395, 434}, Case{0.02, 398, 436}, Case{0.01875, 399, 437},
                          Case{0.016, 402, 440}, Case{0.015, 402, 440}, Case{0.012, 403, 443}}) {
        EXPECT_EQ(route::reinterceptY(r04, c.speed), c.y04r) << c.speed;
        EXPECT_EQ(route::reinterceptY(l22, c.speed), c.y22l) << c.speed;
    }
}

// Runway 27's downwind: extended and never turned, the base comes at x 919;
// shortened again, at x 651; turned by the player, at once.
TEST(ParallelRoutes, DownwindOfRunway27) {
    struct Case {
        const char* name;
        std::function<void(Aircraft*)> order;
        double baseX;
    };
    auto turnAt = [](double x) {
        return [x](Aircraft* a) {
            while (a->posX < x)
                plat::Engine::get().stepFrames(1);
            a->turnBaseLeg();
        };
    };
    const Case cases[] = {
        {"normal", [](Aircraft*) {}, 651},
        {"extended", [](Aircraft* a) { a->extendDownwindLeg(); }, 919},
        {"shortened",
         [](Aircraft* a) {
             a->extendDownwindLeg();
             a->shortenDownwindLeg();
         },
         651},
        {"extended, turned at 800",
         [&](Aircraft* a) {
             a->extendDownwindLeg();
             turnAt(800)(a);
         },
         800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field<true> f;
        Aircraft* a = f.shift->spawn(6);
        c.order(a);
        ASSERT_TRUE(f.fly(
            a, [a] { return a->headingAssigned == 180; }, 3000, nullptr));
        EXPECT_NEAR(a->posX, c.baseX, 2);
        EXPECT_EQ(a->downwindState, DownwindState::null);
        ASSERT_TRUE(f.fly(
            a, [a] { return Field<true>::parked(a); }, 6000, nullptr));
        EXPECT_EQ(f.main->landings, 1);
    }
}

// An aborted take-off re-enters its arrival route at the runway exit, counts
// a landing and parks, also when aborted a frame or two before lift-off (on
// 04L and 27 the lift-off point lies beyond the exit checkpoint's window).
TEST(ParallelRoutes, AbortedTakeOffTaxisInLikeALandedArrival) {
    struct Case {
        bool west;
        int code, apron;
        int abortAt;          // departure checkpoint current when the roll is aborted
        double pastY, pastX;  // abort once past this (0: at the checkpoint)
    };
    const Case cases[] = {
        {false, 1, 1, 9, 0, 0}, {false, 1, 1, 9, 196, 0}, {false, 2, 2, 9, 0, 0},
        {false, 6, 3, 8, 0, 0}, {true, 1, 2, 9, 0, 0},    {true, 2, 1, 9, 0, 0},
        {true, 6, 3, 7, 0, 0},  {true, 6, 3, 7, 0, 341},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.west ? "west" : "east") + " code " + std::to_string(c.code) +
                     " past " + std::to_string(c.pastY + c.pastX));
        auto run = [&](auto& f) {
            using F = std::decay_t<decltype(f)>;
            Aircraft* a = f.land(c.code, c.apron);
            ASSERT_TRUE(F::parked(a));
            ASSERT_TRUE(f.fly(
                a, [a] { return a->flightPhase == Phase::requestingTaxi; }, 1200, nullptr));
            a->commenceTaxi(std::nullopt);
            a->takeoff();
            ASSERT_TRUE(f.fly(
                a,
                [&] {
                    if (a->hitTestCounter != c.abortAt) return false;
                    if (c.pastY > 0) return a->posY < c.pastY;
                    if (c.pastX > 0) return a->posX < c.pastX;
                    return true;
                },
                3000, nullptr));
            ASSERT_EQ(a->flightPhase, Phase::rolling);
            a->abortTakeOff();
            ASSERT_TRUE(f.fly(
                a, [a] { return F::parked(a); }, 6000, nullptr))
                << "at " << a->posX << ", " << a->posY << " checkpoint " << a->hitTestCounter;
            EXPECT_EQ(f.main->landings, 2);
            EXPECT_EQ(f.main->departures, 0);
        };
        if (c.west) {
            Field<true> f;
            run(f);
        } else {
            Field<false> f;
            run(f);
        }
    }
}

TEST(ParallelRoutes, UnloadingWaitIsShorterForSmallAircraft) {
    Field<false> f;
    for (int i = 0; i < 20; ++i) {
        Aircraft* jet = f.shift->spawn(1);
        Aircraft* small = f.shift->spawn(6);
        auto* j = dynamic_cast<ArrivalScript*>(jet->flight);
        auto* s = dynamic_cast<ArrivalScript*>(small->flight);
        ASSERT_TRUE(j && s);
        EXPECT_GE(j->randomTimerPeriod, 10001);
        EXPECT_LE(j->randomTimerPeriod, 50000);
        EXPECT_GE(s->randomTimerPeriod, 10001);
        EXPECT_LE(s->randomTimerPeriod, 30000);
        jet->deletePlane();
        small->deletePlane();
    }
    EXPECT_TRUE(makeLevel3Route(4)->myFunctionArray.empty());
    EXPECT_TRUE(makeLevel4Route(0)->myFunctionArray.empty());
}

}  // namespace
