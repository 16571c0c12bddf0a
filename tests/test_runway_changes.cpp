// A runway change given anywhere on the approach, from the spawn until the
// panel stops offering it, ends with the aircraft landed and turned off the
// runway onto the taxiways. Every jet runway of every airport and flow.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "one_flight.h"
#include "panel/control_panel.h"

namespace {

struct ChangeCase {
    const char* flow;
    const char* from;
    int code, apron;
};

// Presses the offered CHANGE RUNWAYS button; false when it is not offered.
bool changeRunways(Aircraft* a) {
    a->showPanel();
    ControlPanel* cp = a->panelIsOpen() ? panelOf(a) : nullptr;
    if (!cp) return false;
    const bool offered = cp->button3->visible && cp->instruction3 == InstructionKey::changeRunways;
    if (offered)
        cp->button3Clicked();
    else
        cp->buttonCloseClicked();
    return offered;
}

template <class Shift>
class Approach : public OneFlight<Shift> {
  public:
    using OneFlight<Shift>::a;
    using OneFlight<Shift>::f;
    // The speed the player gives: none, FASTER or SLOWER on the spawn, or
    // FASTER on the spawn and SLOWER once the runway change has turned it.
    enum Speed { Kept, Faster, Slower, FasterThenSlower };
    Approach(const ChangeCase& c, Speed speed) {
        a = f.spawn(c.code);
        if (!a) return;
        a->apron = c.apron;
        if (speed == Faster || speed == FasterThenSlower) a->speedUp();
        if (speed == Slower) a->slowDown();
        if (speed != FasterThenSlower) return;
        this->everyFrame = [this, slowed = false]() mutable {
            if (slowed || a->changingRunwayStatus == RunwayChangeStatus::normal ||
                a->heading != a->headingAssigned)
                return;
            a->slowDown();
            slowed = true;
        };
    }
};

class RunwayChange : public ::testing::TestWithParam<ChangeCase> {
  protected:
    template <class Shift>
    void sweep();
};

template <class Shift>
void RunwayChange::sweep() {
    const ChangeCase& c = GetParam();
    using A = Approach<Shift>;
    for (auto speed : {A::Kept, A::Faster, A::Slower, A::FasterThenSlower}) {
        // The frames of the approach on which the change is offered.
        int offeredFrames = 0;
        {
            A r(c, speed);
            ASSERT_NE(r.a, nullptr);
            ASSERT_TRUE(r.fly(
                [&] {
                    if (r.a->flightPhase != Phase::finalApproach) return true;
                    ++offeredFrames;
                    return false;
                },
                4000));
        }
        ASSERT_GT(offeredFrames, 20);
        // Densest where a late change meets a speed change in its turn.
        const int stride = speed == A::FasterThenSlower ? 5 : 15;
        for (int k = 0; k < offeredFrames; k += stride) {
            SCOPED_TRACE("runway change " + std::to_string(k) + " frames into an approach of " +
                         std::to_string(offeredFrames) + ", speed " + std::to_string(speed));
            A r(c, speed);
            plat::Engine::get().stepFrames(k);
            if (!changeRunways(r.a)) continue;
            ASSERT_TRUE(r.fly(
                [&] { return std::string_view(name(r.a->flightPhase)).starts_with("taxi"); }, 4000))
                << "at " << r.a->posX << ", " << r.a->posY << " heading " << r.a->heading
                << " plan " << r.a->flightPlan << " checkpoint " << r.a->hitTestCounter << " phase "
                << r.a->flightPhase << " altitude " << r.a->altitude;
        }
    }
}

TEST_P(RunwayChange, AnywhereOnTheApproachEndsOnTheTaxiways) {
    withShiftOf(GetParam().flow, [this]<class Shift>() { sweep<Shift>(); });
}

INSTANTIATE_TEST_SUITE_P(EveryJetRunway, RunwayChange,
                         ::testing::Values(ChangeCase{"CrossingEast", "06", 1, 1},
                                           ChangeCase{"CrossingEast", "12", 2, 2},
                                           ChangeCase{"CrossingWest", "24", 1, 1},
                                           ChangeCase{"CrossingWest", "30", 2, 2},
                                           ChangeCase{"ParallelEast", "04L", 1, 1},
                                           ChangeCase{"ParallelEast", "04R", 2, 2},
                                           ChangeCase{"ParallelWest", "22L", 1, 2},
                                           ChangeCase{"ParallelWest", "22R", 2, 1}),
                         [](const auto& info) {
                             return std::string(info.param.flow) + info.param.from;
                         });

}  // namespace
