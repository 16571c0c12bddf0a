// Continuous play runs until the player quits: its arrivals never stop. No
// other shift counts as continuous play, the emergency shift (mode 10) neither.
#include <gtest/gtest.h>

#include "shift_fixture.h"

using namespace shift_fixture;

namespace {

struct Airport {
    const char* name;
    int screen;
    int arrivalsPerTick;
};

class ContinuousPlay : public MainOnStage, public ::testing::WithParamInterface<Airport> {
  protected:
    void SetUp() override { putMainOnStage(21); }
};

// The jet arrivals in play (the light traffic is a small aircraft).
int jetArrivalsInPlay(const Level1* shift) {
    int n = 0;
    for (const Aircraft* a : shift->aircraftArray)
        n += a->active && a->aircraftType->code != 16 && a->flightPhase == Phase::finalApproach;
    return n;
}

int inPlay(const Level1* shift) {
    int n = 0;
    for (const Aircraft* a : shift->aircraftArray)
        n += a->active;
    return n;
}

struct Shift {
    const char* name;
    int screen, arg;
    bool comesForEver;
};

class LightTraffic : public MainOnStage, public ::testing::WithParamInterface<Shift> {
  protected:
    void SetUp() override { putMainOnStage(21); }
};

}  // namespace

TEST_P(LightTraffic, RunsOutAfterItsThousandTicksOutsideContinuousPlay) {
    constexpr plat::Ms kInterval = 200;  // short, so that a thousand ticks pass quickly
    main_->nextEvent(GetParam().screen, GetParam().arg);
    auto* shift = dynamic_cast<Level1*>(main_->current());
    ASSERT_NE(shift, nullptr);
    main_->paused = true;      // timers and spawns go on, nothing moves
    shift->timer0612->stop();  // only light traffic comes; no stage, no end of the shift
    shift->timer36->setDelay(kInterval);

    at(999 * kInterval + kInterval / 2);
    ASSERT_EQ(shift->timer36->currentCount(), 999);
    clearField(shift);
    shift->timer36->start();  // clearField stopped it: a fresh full interval
    at(999 * kInterval + kInterval / 2 + 4 * kInterval);
    EXPECT_EQ(inPlay(shift), GetParam().comesForEver ? 4 : 1);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LightTraffic,
                         ::testing::Values(Shift{"ContinuousCrossing", screen::kLevel1, 10, true},
                                           Shift{"ContinuousParallelNight", screen::kLevel3, 12,
                                                 true},
                                           Shift{"Campaign", screen::kLevel1, 1, false},
                                           Shift{"Emergency", screen::kEmergency, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ContinuousPlay, MainArrivalsKeepComingPastTheThousandthTick) {
    constexpr plat::Ms kInterval = 200;  // short, so that a thousand ticks pass quickly
    main_->continuousPlayIntensity = kInterval;
    main_->nextEvent(GetParam().screen, 10);
    auto* shift = dynamic_cast<Level1*>(main_->current());
    ASSERT_NE(shift, nullptr);
    main_->paused = true;  // timers and spawns go on, nothing moves

    at(999 * kInterval + kInterval / 2);
    ASSERT_EQ(shift->timerActionCounter, 999);
    clearField(shift);
    shift->timer0612->start();  // clearField stopped it: a fresh full interval
    at(999 * kInterval + kInterval / 2 + 4 * kInterval);
    EXPECT_EQ(shift->timerActionCounter, 1003);
    EXPECT_EQ(jetArrivalsInPlay(shift), 4 * GetParam().arrivalsPerTick);
}

INSTANTIATE_TEST_SUITE_P(BothAirports, ContinuousPlay,
                         ::testing::Values(Airport{"Crossing", screen::kLevel1, 1},
                                           Airport{"Parallel", screen::kLevel3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });
