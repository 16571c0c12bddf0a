// However a flight ends, it ends for good: its explosion runs to its end,
// its slot comes back to the pool and its stand can be booked again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "shift_fixture.h"

namespace {

using namespace shift_fixture;

class CountingShift : public Level1 {
  public:
    using Level1::Level1;
    int collisions = 0;
    void collision() override {
        ++collisions;
        Level1::collision();
    }
};

class FlightEndings : public ::testing::Test {
  protected:
    void SetUp() override {
        resetWithArt(17);
        main_ = std::make_unique<Main>();
        shift = plat::Stage::get().addChild(std::make_unique<CountingShift>(main_->runState(1)));
        clearField(shift);
    }
    void TearDown() override {
        plat::Engine::get().resetForTests();
        main_.reset();
    }

    bool inPool(const Aircraft* a) const {
        const auto& pool = shift->nextAvailableAircraft;
        return std::find(pool.begin(), pool.end(), a) != pool.end();
    }
    // The frames the explosion needs, with a margin.
    static int explosionFrames() { return Aircraft::kExplosionFrames + 5; }

    std::unique_ptr<Main> main_;
    CountingShift* shift = nullptr;
};

void placeAt(Aircraft* a, double x, double y, double altitude) {
    a->posX = a->body->x = x;
    a->posY = a->body->y = y;
    a->altitude = altitude;
}

class CircleEnd : public FlightEndings, public ::testing::WithParamInterface<TurnDirection> {};

}  // namespace

// The frame that completes the circle is the frame of the collision.
TEST_P(CircleEnd, CollisionOnTheLastFrameOfAFullCircleEndsTheFlight) {
    Aircraft* a = shift->spawn(1);
    ASSERT_NE(a, nullptr);
    plat::Engine::get().stepFrames(120);  // well inside the field
    a->makeThreeSixty(GetParam());
    ASSERT_TRUE(stepUntil([&] { return a->threeSixtyCounter == 360; }, 400));

    // A still aircraft on its path, met by the conflict check of the next frame.
    Aircraft* b = shift->spawn(0);
    ASSERT_NE(b, nullptr);
    b->speed = 0;
    placeAt(b, a->posX, a->posY, a->altitude);
    plat::Engine::get().stepFrames(1);
    ASSERT_EQ(a->threeSixtyCounter, 361);
    ASSERT_TRUE(a->exploding);

    plat::Engine::get().stepFrames(explosionFrames());
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(a->exploding);
    EXPECT_TRUE(inPool(a));
    EXPECT_TRUE(inPool(b));
    EXPECT_EQ(shift->nextAvailableAircraft.size(), shift->aircraftArray.size());
    EXPECT_GE(shift->collisions, 1);
}

INSTANTIATE_TEST_SUITE_P(BothWays, CircleEnd,
                         ::testing::Values(TurnDirection::left, TurnDirection::right),
                         [](const auto& info) { return std::string(name(info.param)) + "Circle"; });

// --- stands ---

namespace {

enum class Moment { Unloading, AskingForTaxi, LeavingTheStand };
enum class End { Explosion, Removal };

struct StandCase {
    const char* stand;
    int code, apron;
    Moment phase;
    End end;
};

std::string standCaseName(const ::testing::TestParamInfo<StandCase>& info) {
    const StandCase& c = info.param;
    const char* phases[] = {"Unloading", "AskingForTaxi", "LeavingTheStand"};
    return std::string(c.stand) + phases[static_cast<int>(c.phase)] +
           (c.end == End::Explosion ? "Explodes" : "IsRemoved");
}

std::vector<StandCase> standCases() {
    std::vector<StandCase> out;
    struct Stand {
        const char* name;
        int code, apron;
    };
    const Stand stands[] = {{"apron1stand2", 1, 1}, {"apron2stand3", 2, 2}, {"apron3stand1", 6, 3}};
    for (const Stand& s : stands)
        for (Moment phase : {Moment::Unloading, Moment::AskingForTaxi, Moment::LeavingTheStand})
            for (End end : {End::Explosion, End::Removal})
                out.push_back({s.name, s.code, s.apron, phase, end});
    return out;
}

class StandGivenBack : public ::testing::TestWithParam<StandCase> {};

void clearToTaxi(Aircraft* a) {
    if (a->flightPlan == Plan::k06departureApron2)
        a->commenceTaxi(6);
    else if (a->flightPlan == Plan::k36departure)
        a->commenceTaxi(36);
    else
        a->commenceTaxi(std::nullopt);
}

}  // namespace

TEST_P(StandGivenBack, AFlightThatEndsOnItsStandFreesIt) {
    const StandCase& c = GetParam();
    replay::Field<Level1> f;
    Aircraft* a = f.arrive(c.code, c.apron, c.stand, nullptr);
    ASSERT_TRUE(a && a->parkingSpot == c.stand && f.parked(a));
    // Only the parked aircraft holds a stand now.
    for (const StandSpec& s : f.shift->stands.all())
        if (s.name != a->parkingSpot) f.shift->stands.free(s.name);
    ASSERT_TRUE(f.shift->stands.booked(c.stand));

    if (c.phase != Moment::Unloading) {
        ASSERT_TRUE(f.fly(
            a, [a] { return a->flightPhase == Phase::requestingTaxi; }, 1200, nullptr));
    }
    if (c.phase == Moment::LeavingTheStand) {
        clearToTaxi(a);
        plat::Engine::get().stepFrames(5);
        ASSERT_EQ(a->flightPhase, Phase::taxiing);
    }
    if (c.end == End::Explosion) {
        a->exploding = true;
        a->body->gotoAndPlay("explode");
        ASSERT_TRUE(stepUntil([a] { return !a->active; }, Aircraft::kExplosionFrames + 5));
    } else {
        a->deletePlane();
    }
    EXPECT_FALSE(f.shift->stands.booked(c.stand));
    EXPECT_FALSE(f.shift->stands.pushbackBusy("apron2stand1") ||
                 f.shift->stands.pushbackBusy("apron2stand3") ||
                 f.shift->stands.pushbackBusy("apron2stand4"));
    // The next arrival of that apron parks there.
    Aircraft* next = f.arrive(c.code, c.apron, c.stand, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->parkingSpot, c.stand);
    EXPECT_TRUE(f.parked(next));
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfStand, StandGivenBack, ::testing::ValuesIn(standCases()),
                         standCaseName);

// A departure that has given its stand back leaves the next booking alone.
TEST(StandGivenBack, ADepartureEndingAfterItsPushbackKeepsTheNextBooking) {
    replay::Field<Level1> f;
    Aircraft* first = f.arrive(1, 1, "apron1stand1", nullptr);
    ASSERT_TRUE(first && f.parked(first));
    ASSERT_TRUE(f.fly(
        first, [first] { return first->flightPhase == Phase::requestingTaxi; }, 1200, nullptr));
    clearToTaxi(first);
    ASSERT_TRUE(f.fly(
        first, [&f] { return !f.shift->stands.booked("apron1stand1"); }, 600, nullptr, false));

    Aircraft* second = f.arrive(1, 1, "apron1stand1", nullptr);
    ASSERT_TRUE(second && f.parked(second));
    ASSERT_TRUE(first->active);
    first->deletePlane();
    EXPECT_TRUE(f.shift->stands.booked("apron1stand1"));
    second->deletePlane();
    EXPECT_FALSE(f.shift->stands.booked("apron1stand1"));
}

// --- giving way ---

// The one it gave way to has left play: the slot's next flight may be far
// away, where the conflict check never releases anyone.
TEST_F(FlightEndings, NoOneGivesWayToAFlightThatHasEnded) {
    Aircraft* behind = shift->spawn(0);
    Aircraft* ahead = shift->spawn(0);
    ASSERT_TRUE(behind && ahead);
    for (Aircraft* a : {behind, ahead}) {
        a->speed = 0.006;
        a->heading = a->headingAssigned = 90;
    }
    placeAt(behind, 300, 300, 0);
    placeAt(ahead, 315, 300, 0);
    plat::Engine::get().stepFrames(1);
    ASSERT_EQ(behind->stopForTraffic, ahead->arrayPos);
    const double stoppedAt = behind->posX;

    ahead->deletePlane();
    plat::Engine::get().stepFrames(10);
    EXPECT_EQ(behind->stopForTraffic, -1);
    EXPECT_GT(behind->posX, stoppedAt);
    EXPECT_EQ(behind->headingAssigned, 90);
}

// --- the runway-06 lock ---

namespace {

struct LockEndCase {
    int code;  // the departure that holds the lock
    const char* stand;
    int apron;
    End end;
};

Aircraft* departOnStand(replay::Field<Level1>& f, int code, const char* stand, int apron) {
    Aircraft* a = f.spawn(code);
    if (!a) return a;
    a->parkingSpot = stand;
    a->apron = apron;
    f.shift->stands.book(stand);
    a->commenceTaxi(code == 4 ? std::optional<int>(6) : std::nullopt);
    a->lineUp();
    return a;
}

class LockGivenBack : public ::testing::TestWithParam<LockEndCase> {};

}  // namespace

// A departure that ends between its runway entry and its line-up point lets
// go of the lock: the next one cleared to line up is not stopped at its hold
// line, and it stops lined up on the runway instead.
TEST_P(LockGivenBack, AFlightThatEndsInTheThresholdAreaFreesTheLock) {
    const LockEndCase& c = GetParam();
    replay::Field<Level1> f;
    Aircraft* holder = departOnStand(f, c.code, c.stand, c.apron);
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(f.fly(
        holder, [&] { return f.shift->stands.thld06occupied == holder->arrayPos; }, 3000, nullptr,
        false));
    if (c.end == End::Explosion) {
        holder->setOff({});
        ASSERT_TRUE(
            stepUntil([holder] { return !holder->active; }, Aircraft::kExplosionFrames + 5));
    } else {
        holder->deletePlane();
    }
    EXPECT_EQ(f.shift->stands.thld06occupied, -1);

    Aircraft* next = departOnStand(f, 4, "apron2stand4", 2);
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(f.fly(
        next, [next] { return next->stopForAtc; }, 3000, nullptr, false));
    EXPECT_TRUE(next->cantHoldShort) << "stopped at " << next->posX << ", " << next->posY;
    EXPECT_EQ(next->flightPhase, Phase::liningUp);
    EXPECT_EQ(f.shift->stands.thld06occupied, -1);  // its own, given back at the line-up point
}

INSTANTIATE_TEST_SUITE_P(BothRunway06Routes, LockGivenBack,
                         ::testing::Values(LockEndCase{3, "apron1stand1", 1, End::Explosion},
                                           LockEndCase{3, "apron1stand1", 1, End::Removal},
                                           LockEndCase{4, "apron2stand3", 2, End::Explosion},
                                           LockEndCase{4, "apron2stand3", 2, End::Removal}),
                         [](const ::testing::TestParamInfo<LockEndCase>& info) {
                             return "code" + std::to_string(info.param.code) +
                                    (info.param.end == End::Explosion ? "Explodes" : "IsRemoved");
                         });
