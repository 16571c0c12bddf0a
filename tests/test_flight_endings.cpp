// However a flight ends, it ends for good: its explosion runs to its end,
// its slot comes back to the pool and its stand can be booked again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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
        shift = plat::Stage::get().addChild(
            std::make_unique<CountingShift>(true, true, true, 30000, 0, 1, main_->sounds));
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

class CircleEnd : public FlightEndings, public ::testing::WithParamInterface<const char*> {};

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

INSTANTIATE_TEST_SUITE_P(BothWays, CircleEnd, ::testing::Values("left", "right"));
