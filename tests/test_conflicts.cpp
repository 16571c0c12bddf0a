// The conflict check judges only the pairs that can decide differently from
// last time; judging every pair after every move, as the rules are stated,
// must give the same decisions in the same order. Both run side by side on
// seeded traffic, with aircraft thrown close together, sped up and stopped
// behind the check's back so that every rule fires often.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <span>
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
    double giveWayDistance() const { return this->table().giveWayDistance; }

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

// Main on the stage, its shifts compared into `tally`.
class ComparedShifts : public MainOnStage {
  protected:
    void TearDown() override {
        Main::shiftFactory() = nullptr;
        MainOnStage::TearDown();
    }
    // Continuous play on screen `code`.
    shift_fixture::Held<Level1> startCompared(int code) {
        Main::shiftFactory() = [this](int c,
                                      const RunState& run) -> std::unique_ptr<plat::DisplayObject> {
            switch (c) {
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
        return startShift<Level1>(code, 10);
    }
    Tally tally;
};

class ConflictEquivalence : public ComparedShifts, public ::testing::WithParamInterface<Traffic> {
  protected:
    void SetUp() override { putMainOnStage(GetParam().seed); }
};

TEST_P(ConflictEquivalence, DecidesAsJudgingEveryPair) {
    auto shift = startCompared(GetParam().screen);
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

// Places that search the neighbours of an aircraft hard: the lines of the
// cells (of 40 and of 64 px), pairs exactly 40 px apart and one step of a
// double either side, a crowd on one spot, aircraft crossing the lines on
// their move, and aircraft off the field, at negative coordinates, far out
// and not a number. Every few frames `layout` places the aircraft again (it
// is given them in play, a random source and the count of times it ran);
// between, they fly on, leave the field and end their flights.
struct Layout {
    const char* name;
    std::function<void(const std::vector<Aircraft*>&, std::mt19937&, int)> place;
};

void PrintTo(const Layout& l, std::ostream* os) {
    *os << l.name;
}

void put(Aircraft* a, double x, double y, double heading, double speed) {
    a->posX = x;
    a->posY = y;
    a->body->x = x;
    a->body->y = y;
    a->heading = heading;
    a->speed = speed;
}

// A speed from standing to cruising, on the ground or above it, and now and
// then stopped for the one before it in `on`.
void stirUp(const std::vector<Aircraft*>& on, std::mt19937& rng) {
    const double speeds[] = {0, 0.004, 0.006, 0.01, 0.02};
    for (std::size_t i = 0; i < on.size(); ++i) {
        on[i]->speed = speeds[rng() % 5];
        on[i]->altitude = rng() % 2 ? 0 : 100;
        if (i > 0 && rng() % 3 == 0) {
            on[i]->storingHeadingAssignedBeforeGivingWay = true;
            on[i]->stopForTraffic = on[i - 1]->arrayPos;
        }
    }
}

const Layout kLayouts[] = {
    {"CellLines",
     [](const std::vector<Aircraft*>& on, std::mt19937& rng, int) {
         const double lines[] = {0, 40, 64, 128, 320, 640, 960};
         for (std::size_t i = 0; i < on.size(); ++i) {
             const double x = lines[rng() % 7] + (static_cast<int>(rng() % 5) - 2) * 0.5;
             const double y = lines[rng() % 5] + (static_cast<int>(rng() % 5) - 2) * 0.5;
             put(on[i], std::nextafter(x, rng() % 2 ? 1e9 : -1e9), y, rng() % 360, 0);
         }
         stirUp(on, rng);
     }},
    {"FortyApart",
     [](const std::vector<Aircraft*>& on, std::mt19937& rng, int times) {
         // In pairs across a line, on one axis or both: the first stands half a
         // pixel short of it giving way to the second, which is 40 px away or
         // a step of a double either side, or closes in from 41.5 px at a pixel
         // a frame, so that the two come within 40 px on its move.
         stirUp(on, rng);
         for (std::size_t i = 0; i + 1 < on.size(); i += 2) {
             const double line = 64.0 * static_cast<double>(2 + (i / 2) % 12);
             const double row = 100 + 128.0 * static_cast<double>(i / 24);
             const double gaps[] = {40, std::nextafter(40.0, 0.0), std::nextafter(40.0, 99.0),
                                    41.5};
             const double gap = gaps[times % 2 ? 3 : rng() % 3];
             const int axes = static_cast<int>(rng() % 3);  // x, y or both
             const double dx = axes != 1 ? gap : 0, dy = axes != 0 ? gap : 0;
             const double x = axes != 1 ? line - 0.5 : row, y = axes != 0 ? line - 0.5 : row;
             const double towards[] = {270, 0, 315};
             put(on[i], x, y, rng() % 360, 0.006);
             put(on[i + 1], x + dx, y + dy, towards[axes], 0.02);
             on[i]->storingHeadingAssignedBeforeGivingWay = true;
             on[i]->stopForTraffic = on[i + 1]->arrayPos;
         }
     }},
    {"OneCrowd",
     [](const std::vector<Aircraft*>& on, std::mt19937& rng, int) {
         std::uniform_real_distribution<double> off(-12, 12);
         for (Aircraft* a : on)
             put(a, 500 + off(rng), 400 + off(rng), rng() % 360, 0);
         stirUp(on, rng);
     }},
    {"AcrossLines",
     [](const std::vector<Aircraft*>& on, std::mt19937& rng, int) {
         // Just short of a line, each heading across it, on a row 20 px apart.
         for (std::size_t i = 0; i < on.size(); ++i) {
             const double line = 64.0 * static_cast<double>(2 + i % 12);
             const double heading[] = {90, 270, 45, 135};
             const int h = static_cast<int>(rng() % 4);
             put(on[i], line + (h == 1 ? 0.05 : -0.05), 200 + 20.0 * static_cast<double>(i / 12),
                 heading[h], 0);
         }
         stirUp(on, rng);
         for (Aircraft* a : on)
             a->speed = std::max(a->speed, 0.006);
     }},
    {"OffTheField",
     [](const std::vector<Aircraft*>& on, std::mt19937& rng, int) {
         const double places[][2] = {{-10, 300},  {-25, 310}, {5, -20},     {-30, -30},
                                     {1010, 700}, {990, 740}, {-500, -500}, {-520, -480},
                                     {4e6, 300},  {4e6, 320}, {20, 300},    {30, 330}};
         for (std::size_t i = 0; i < on.size(); ++i) {
             const auto& p = places[i % 12];
             put(on[i], p[0] + static_cast<double>(rng() % 3), p[1], rng() % 360, 0);
         }
         stirUp(on, rng);
     }},
    {"NotANumber",
     [](const std::vector<Aircraft*>& on, std::mt19937& rng, int times) {
         std::uniform_real_distribution<double> off(-30, 30);
         for (Aircraft* a : on)
             put(a, 400 + off(rng), 300 + off(rng), rng() % 360, 0);
         stirUp(on, rng);
         // One of them lost its place on one axis, now and then.
         if (times % 2 == 0) on[0]->posX = std::numeric_limits<double>::quiet_NaN();
     }},
};

// The compared shifts with one seed, for a table of cases of type P.
template <class P>
class ComparedCases : public ComparedShifts, public ::testing::WithParamInterface<P> {
  protected:
    void SetUp() override { putMainOnStage(5); }
};

using ConflictGrid = ComparedCases<Layout>;

TEST_P(ConflictGrid, DecidesAsJudgingEveryPair) {
    auto shift = startCompared(screen::kLevel1);
    ASSERT_TRUE(shift.running());
    shift->timer36->stop();
    shift->timer0612->stop();
    std::mt19937 rng(5);
    const int codes[] = {1, 2, 6};
    for (int times = 0; times < 60 && shift.running(); ++times) {
        // 30 in play, all placed anew.
        std::vector<Aircraft*> on;
        for (int k = 0; k < 30; ++k) {
            Aircraft* a = shift->aircraftArray[static_cast<std::size_t>(k)];
            if (!a->active &&
                std::find(shift->nextAvailableAircraft.begin(), shift->nextAvailableAircraft.end(),
                          a) != shift->nextAvailableAircraft.end())
                shift->spawn(codes[k % 3]);
        }
        for (Aircraft* a : shift->aircraftArray)
            if (a->active) on.push_back(a);
        if (on.size() >= 2) GetParam().place(on, rng, times);
        plat::Engine::get().stepFrames(3);
    }
    EXPECT_EQ(tally.mismatches, 0) << tally.first;
    EXPECT_GT(tally.runs, 1000);
}

INSTANTIATE_TEST_SUITE_P(HardPlaces, ConflictGrid, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             return std::string(info.param.name);
                         });

// Between the runs of a frame the check looks again only at the one that
// stepped and those its step may have released: one waiting in a holding
// slot, and those giving way to it when its flight ends. Here A stands behind
// C, which it would give way to were it free; the step frees it.
struct Release {
    const char* what;
    bool held;  // A waits in a holding slot, else it gives way to the mover
    std::function<void(Aircraft* mover, Aircraft* a)> step;
};

void PrintTo(const Release& r, std::ostream* os) {
    *os << r.what;
}

using ConflictStep = ComparedCases<Release>;

TEST_P(ConflictStep, LooksAgainAtThoseTheStepReleased) {
    auto shift = startCompared(screen::kLevel1);
    ASSERT_TRUE(shift.running());
    main_->paused = true;
    std::vector<Aircraft*>& all = shift->aircraftArray;
    for (Aircraft* x : all)
        x->active = false;
    Aircraft* a = all[3];
    Aircraft* mover = all[5];
    Aircraft* c = all[8];
    for (Aircraft* x : {a, mover, c}) {
        x->active = true;
        x->exploding = false;
        x->stopForTraffic = -1;
        x->storingHeadingAssignedBeforeGivingWay = false;
        x->altitude = 0;
    }
    put(a, 300, 300, 90, GetParam().held ? 0 : 0.006);
    put(c, 315, 300, 90, 0);
    put(mover, 700, 500, 90, 0.006);
    if (!GetParam().held) {
        a->storingHeadingAssignedBeforeGivingWay = true;
        a->stopForTraffic = mover->arrayPos;
    }
    // The check beside every pair, on the same state.
    ConflictCheck check;
    const double distance = dynamic_cast<Compared<Level1>*>(shift.get())->giveWayDistance();
    const auto noCollision = [](Aircraft*, Aircraft*) {};
    auto decidesAsEveryPair = [&](std::span<Aircraft* const> held) {
        const std::vector<Written> before = written(all);
        ConflictCheck::runEveryPair(all, distance, noCollision);
        const std::vector<Written> expected = written(all);
        restore(all, before);
        check.run(all, held, distance, noCollision);
        return written(all) == expected;
    };
    Aircraft* const waiting[] = {a};
    ASSERT_TRUE(decidesAsEveryPair(GetParam().held ? waiting : std::span<Aircraft* const>{}));
    ASSERT_EQ(a->stopForTraffic, GetParam().held ? -1 : mover->arrayPos);

    GetParam().step(mover, a);
    check.afterStepOf(static_cast<std::size_t>(mover->arrayPos));
    EXPECT_TRUE(decidesAsEveryPair({}));
    EXPECT_EQ(a->stopForTraffic, c->arrayPos);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ConflictStep,
    ::testing::Values(Release{"ReleasesTheHeldOne", true,
                              [](Aircraft*, Aircraft* a) {
                                  a->speed = 0.006;  // as a release from a holding slot does
                              }},
                      Release{"LeavesPlay", false,
                              [](Aircraft* mover, Aircraft*) { mover->deletePlane(); }}),
    [](const ::testing::TestParamInfo<Release>& info) { return std::string(info.param.what); });

}  // namespace
