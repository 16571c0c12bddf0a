// A take-off aborted anywhere on its roll, from its first frame (still turning
// onto the runway) to lift-off, leaves the runway, taxis in and parks like a
// landed arrival, and its flight ends with the slot back in the pool. Every
// runway of every airport and flow.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "one_flight.h"

namespace {

// The runway a departure names when cleared to taxi: its own.
std::optional<int> ownRunway(Plan plan) {
    if (plan == Plan::k06departure) return std::nullopt;
    return std::stoi(std::string(name(plan)).substr(0, 2));
}

// One departure runway: the arrival that turns into it.
struct RunwayCase {
    const char* flow;
    const char* runway;
    int code, apron;
    const char* stand;  // steered to; "" the first free stand of the apron
};

template <class Shift>
class Roll : public OneFlight<Shift> {
  public:
    using OneFlight<Shift>::a;
    using OneFlight<Shift>::f;
    using OneFlight<Shift>::fly;

    explicit Roll(const RunwayCase& c) : c_(c) {}

    // Lands the arrival, turns it round and starts its roll already cleared
    // for take-off; false if any step never came.
    bool toRoll() {
        if (*c_.stand) f.steerTo(c_.stand);
        a = f.spawn(c_.code);
        if (!a) return false;
        a->apron = c_.apron;
        if (!fly([this] { return f.parked(a); }, 8000)) return false;
        for (const StandSpec& s : f.shift->stands.all())
            if (s.name != a->parkingSpot) f.shift->stands.free(s.name);
        if (!fly([this] { return a->flightPhase == Phase::requestingTaxi; }, 1200)) return false;
        clearForDeparture();
        return fly([this] { return a->flightPhase == Phase::rolling; }, 4000);
    }

    // Taxi to its own runway, across any runway on the way, and take off.
    void clearForDeparture() {
        a->commenceTaxi(ownRunway(a->flightPlan));
        if (a->flightPhase == Phase::taxiAndHold) a->crossRunway();
        a->takeoff();
    }

    bool inPool() const {
        const auto& pool = f.shift->nextAvailableAircraft;
        return std::find(pool.begin(), pool.end(), a) != pool.end();
    }

  private:
    RunwayCase c_;
};

class AbortedTakeOff : public ::testing::TestWithParam<RunwayCase> {
  protected:
    template <class Shift>
    void sweep();
};

template <class Shift>
void AbortedTakeOff::sweep() {
    const RunwayCase& c = GetParam();
    // The roll as flown to lift-off, frame by frame.
    int rollFrames = 0;
    {
        Roll<Shift> r(c);
        ASSERT_TRUE(r.toRoll());
        ASSERT_TRUE(r.fly(
            [&] {
                if (r.a->flightPhase != Phase::rolling) return true;
                ++rollFrames;
                return false;
            },
            2000));
        ASSERT_GT(rollFrames, 1);
    }
    // Every frame of the first second, still turning onto the runway, then
    // points along the rest of the roll up to its last frame.
    std::vector<int> abortAt;
    for (int k = 0; k < 20 && k < rollFrames; ++k)
        abortAt.push_back(k);
    for (int k = 20; k < rollFrames; k += std::max(1, rollFrames / 16))
        abortAt.push_back(k);
    abortAt.push_back(rollFrames - 1);
    for (int k : abortAt) {
        SCOPED_TRACE("aborted " + std::to_string(k) + " frames into a roll of " +
                     std::to_string(rollFrames));
        Roll<Shift> r(c);
        ASSERT_TRUE(r.toRoll());
        plat::Engine::get().stepFrames(k);
        ASSERT_EQ(r.a->flightPhase, Phase::rolling);
        r.a->abortTakeOff();
        ASSERT_TRUE(r.fly([&] { return r.f.parked(r.a); }, 8000))
            << "at " << r.a->posX << ", " << r.a->posY << " heading " << r.a->heading
            << " checkpoint " << r.a->hitTestCounter << " phase " << r.a->flightPhase;
        EXPECT_EQ(r.f.main->departures, 0);
        // Turned round once more, it leaves for good.
        ASSERT_TRUE(r.fly([&] { return r.a->flightPhase == Phase::requestingTaxi; }, 1200));
        r.clearForDeparture();
        ASSERT_TRUE(r.fly([&] { return !r.a->active; }, 6000))
            << "at " << r.a->posX << ", " << r.a->posY << " phase " << r.a->flightPhase;
        EXPECT_TRUE(r.inPool());
        EXPECT_EQ(r.f.main->departures, 1);
    }
}

TEST_P(AbortedTakeOff, AnywhereOnTheRollEndsParkedAndTheSlotComesBack) {
    withShiftOf(GetParam().flow, [this]<class Shift>() { sweep<Shift>(); });
}

INSTANTIATE_TEST_SUITE_P(
    EveryRunway, AbortedTakeOff,
    ::testing::Values(
        RunwayCase{"CrossingEast", "06", 1, 1, ""},
        RunwayCase{"CrossingEast", "06FromTheWestApron", 2, 2, "apron2stand3"},
        RunwayCase{"CrossingEast", "12", 2, 2, "apron2stand1"},
        RunwayCase{"CrossingEast", "36", 6, 3, ""}, RunwayCase{"CrossingWest", "30", 1, 2, ""},
        RunwayCase{"CrossingWest", "24", 2, 1, ""}, RunwayCase{"CrossingWest", "18", 6, 3, ""},
        RunwayCase{"ParallelEast", "04L", 1, 1, ""}, RunwayCase{"ParallelEast", "04R", 2, 2, ""},
        RunwayCase{"ParallelEast", "09", 6, 3, ""}, RunwayCase{"ParallelWest", "22L", 1, 2, ""},
        RunwayCase{"ParallelWest", "22R", 2, 1, ""}, RunwayCase{"ParallelWest", "27", 6, 3, ""}),
    [](const auto& info) { return std::string(info.param.flow) + info.param.runway; });

}  // namespace
