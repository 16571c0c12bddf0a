// The conflict check judges only the pairs that can decide differently from
// last time; judging every pair after every move, as the rules are stated,
// must give the same decisions in the same order. Both run side by side on
// seeded traffic, with aircraft thrown close together, sped up and stopped
// behind the check's back so that every rule fires often.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "aircraft/aircraft.h"
#include "platform/engine.h"
#include "shell/main.h"
#include "shift/conflict_check.h"
#include "shift/level1.h"
#include "shift/level2.h"
#include "shift/level3.h"
#include "shift/shift_factory.h"
#include "tests/shift_fixture.h"
#include "tools/replay/controller.h"

namespace {

// What the rules write of one aircraft.
struct Written {
    int stopForTraffic;
    bool storing;
    double headingAssigned, headingBefore;
    bool operator==(const Written&) const = default;
};

std::vector<Written> written(const std::vector<Aircraft*>& all) {
    std::vector<Written> out;
    for (const Aircraft* a : all)
        out.push_back({a->stopForTraffic, a->storingHeadingAssignedBeforeGivingWay,
                       a->headingAssigned, a->headingAssignedBeforeGivingWay});
    return out;
}

void restore(const std::vector<Aircraft*>& all, const std::vector<Written>& w) {
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i]->stopForTraffic = w[i].stopForTraffic;
        all[i]->storingHeadingAssignedBeforeGivingWay = w[i].storing;
        all[i]->headingAssigned = w[i].headingAssigned;
        all[i]->headingAssignedBeforeGivingWay = w[i].headingBefore;
    }
}

struct Tally {
    long runs = 0, giveWays = 0, releases = 0, collisions = 0, mismatches = 0;
    std::string first;
};

// Plays as `Shift` and, at every check, judges every pair first on the same
// state, then lets the shift's own check run and compares.
template <class Shift>
class Compared : public Shift {
  public:
    Compared(Tally* tally, const RunState& run) : Shift(run), tally_(tally) {
        this->numPlanesAtStart = 36;
    }

    void checkForConflicts() override {
        const std::vector<Aircraft*>& all = this->aircraftArray;
        const std::vector<Written> before = written(all);
        std::vector<std::pair<int, int>> expected;
        ConflictCheck::runEveryPair(all, this->table().giveWayDistance,
                                    [&](Aircraft* a, Aircraft* b) {
                                        expected.push_back({a->arrayPos, b->arrayPos});
                                    });
        const std::vector<Written> after = written(all);
        restore(all, before);

        collisions_.clear();
        recording_ = true;
        Shift::checkForConflicts();
        recording_ = false;
        if (this->ended()) return;

        ++tally_->runs;
        const std::vector<Written> now = written(all);
        for (std::size_t i = 0; i < all.size(); ++i) {
            tally_->giveWays += before[i].stopForTraffic == -1 && after[i].stopForTraffic != -1;
            tally_->releases += before[i].stopForTraffic != -1 && after[i].stopForTraffic == -1;
        }
        tally_->collisions += static_cast<long>(expected.size());
        if (now == after && collisions_ == expected) return;
        if (tally_->mismatches++ > 0) return;
        std::ostringstream why;
        why << "frame " << plat::Engine::get().frameCount() << ":";
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!(now[i] == after[i]))
                why << " slot " << i << " stops for " << now[i].stopForTraffic
                    << " (every pair: " << after[i].stopForTraffic << ")";
        if (collisions_ != expected)
            why << " collisions " << collisions_.size() << " (every pair: " << expected.size()
                << ")";
        tally_->first = why.str();
    }

  protected:
    void collide(Aircraft* a, Aircraft* b) override {
        if (recording_) collisions_.push_back({a->arrayPos, b->arrayPos});
        Shift::collide(a, b);
    }

  private:
    Tally* tally_;
    bool recording_ = false;
    std::vector<std::pair<int, int>> collisions_;
};

struct Traffic {
    int screen;
    std::uint32_t seed;
};

void PrintTo(const Traffic& t, std::ostream* os) {
    *os << "screen " << t.screen << ", seed " << t.seed;
}

class ConflictEquivalence : public MainOnStage, public ::testing::WithParamInterface<Traffic> {
  protected:
    void SetUp() override { putMainOnStage(GetParam().seed); }
    void TearDown() override {
        Main::shiftFactory() = nullptr;
        MainOnStage::TearDown();
    }
};

TEST_P(ConflictEquivalence, DecidesAsJudgingEveryPair) {
    Tally tally;
    Main::shiftFactory() = [&tally](int code,
                                    const RunState& run) -> std::unique_ptr<plat::DisplayObject> {
        switch (code) {
            case screen::kLevel1:
                return std::make_unique<Compared<Level1>>(&tally, run);
            case screen::kLevel2:
                return std::make_unique<Compared<Level2>>(&tally, run);
            case screen::kLevel3:
                return std::make_unique<Compared<Level3>>(&tally, run);
            default:
                return std::make_unique<Compared<Level4>>(&tally, run);
        }
    };
    main_->continuousPlayIntensity = 2000;
    auto shift = startShift<Level1>(GetParam().screen, 10);
    ASSERT_TRUE(shift.running());
    ScriptedController controller(shift.get());
    plat::Engine::get().addFrameListener([&] { controller.everyFrame(); }, shift.get());

    // Between frames, now and then: one aircraft put beside another, at a
    // speed from standing to cruising, or told to stop for traffic or not.
    std::mt19937 rng(GetParam().seed);
    auto pick = [&]() -> Aircraft* {
        std::vector<Aircraft*> on;
        for (Aircraft* a : shift->aircraftArray)
            if (a->active) on.push_back(a);
        return on.empty() ? nullptr : on[rng() % on.size()];
    };
    const double speeds[] = {0, 0.004, 0.006, 0.01, 0.02};
    for (int frame = 0; frame < 1500 && shift.running(); ++frame) {
        if (rng() % 4 == 0) {
            Aircraft* a = pick();
            Aircraft* b = pick();
            if (a && b && a != b) {
                std::uniform_real_distribution<double> off(-26, 26);
                a->posX = b->posX + off(rng);
                a->posY = b->posY + off(rng);
                a->body->x = a->posX;
                a->body->y = a->posY;
                a->altitude = rng() % 2 ? b->altitude : b->altitude + 100;
                a->speed = speeds[rng() % 5];
                if (rng() % 3 == 0) {
                    a->storingHeadingAssignedBeforeGivingWay = rng() % 2;
                    a->stopForTraffic = a->storingHeadingAssignedBeforeGivingWay ? b->arrayPos : -1;
                }
            }
        }
        plat::Engine::get().stepFrames(1);
    }
    EXPECT_EQ(tally.mismatches, 0) << tally.first;
    // The traffic made every rule act.
    EXPECT_GT(tally.runs, 10000);
    EXPECT_GT(tally.giveWays, 20);
    EXPECT_GT(tally.releases, 20);
    EXPECT_GT(tally.collisions, 20);
}

INSTANTIATE_TEST_SUITE_P(SeededTraffic, ConflictEquivalence,
                         ::testing::Values(Traffic{screen::kLevel1, 1}, Traffic{screen::kLevel2, 2},
                                           Traffic{screen::kLevel3, 3},
                                           Traffic{screen::kLevel4, 4}),
                         [](const ::testing::TestParamInfo<Traffic>& info) {
                             return "screen" + std::to_string(info.param.screen) + "_seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace
