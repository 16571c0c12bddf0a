// The random player's checks of a shift: quiet on a flight flown through,
// and each fault planted into a real shift found and named.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "tests/shift_fixture.h"
#include "tools/randomplay/checks.h"
#include "tools/routemap/replay.h"

namespace {

using randomplay::Faults;

// Gathers the faults that two checkers find in a shift into one list, which the tests read as
// text. The flight test does this after each frame of a flight that should give none. The
// planted-fault test first requires an empty list, then breaks one thing in the shift and looks
// for the expected wording. The last test uses a FlightWatch instead, because a lock kept from an
// earlier flight only shows by comparing one update with those before it.
Faults allFaults(Level1& shift) {
    Faults out = randomplay::nonFiniteValues(shift);
    for (std::string& f : randomplay::groundStateFaults(shift))
        out.push_back(std::move(f));
    return out;
}

// Each fault starts on its own indented line. An empty list gives an empty string.
std::string joined(const Faults& faults) {
    std::string s;
    for (const std::string& f : faults)
        s += "\n  " + f;
    return s;
}

// An arrival landed, parked, turned round and flown out, checked after every
// frame, its panel opened on the way: nothing to report.
TEST(RandomPlayChecks, QuietOnAFlightFlownThrough) {
    replay::Field<Level1> f;
    Aircraft* a = f.spawn(1);
    ASSERT_NE(a, nullptr);
    // Set on the way and required at the end. Without them a flight that never reached its stand
    // would also count as quiet.
    bool parked = false, departed = false;
    int frame = 0;
    std::string firstFault;
    replay::flyFrames(
        a, [a] { return !a->active; }, 20 * 60 * plat::kFrameRate, replay::clearHold,
        [&] {
            // The plan tells which runway to ask for: 12 or 36 by number, and std::nullopt for the
            // remaining departures.
            if (a->flightPhase == Phase::requestingTaxi) {
                parked = true;
                const Plan plan = a->flightPlan;
                a->commenceTaxi(plan == Plan::k12departure   ? std::optional<int>(12)
                                : plan == Plan::k36departure ? std::optional<int>(36)
                                                             : std::nullopt);
            }
            // True at frames 0, 200, 400 and so on, so the checks also run with a panel open at
            // different stages of the flight.
            if (frame % 200 == 0) a->showPanel();
            departed = departed || a->flightPhase == Phase::departed;
        },
        [&] {
            const Faults faults = allFaults(*f.shift);
            // Only the first faulty frame is kept, since a fault that lasts would otherwise repeat
            // for every later frame.
            if (firstFault.empty() && !faults.empty())
                firstFault = "frame " + std::to_string(frame) + ":" + joined(faults);
            ++frame;
        });
    EXPECT_EQ(firstFault, "");
    EXPECT_TRUE(parked);
    EXPECT_TRUE(departed);
}

// One row of the planted-fault table. The name also becomes part of the test's name, so two rows
// must still differ once their punctuation is replaced by underscores.
struct Plant {
    const char* name;
    // Plants the fault on a quiet shift with one arrival in play and one
    // idle slot.
    std::function<void(Level1& shift, Aircraft* inPlay, Aircraft* idle)> plant;
    const char* found;  // a piece of the fault's text
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

const Plant kPlants[] = {
    {"NaN position", [](Level1&, Aircraft* a, Aircraft*) { a->posX = kNaN; }, "posX is nan"},
    {"infinite heading of an idle slot",
     [](Level1&, Aircraft*, Aircraft* idle) {
         idle->heading = std::numeric_limits<double>::infinity();
     },
     "heading is inf"},
    {"NaN body scale", [](Level1&, Aircraft* a, Aircraft*) { a->body->scaleX = kNaN; },
     "body scaleX is nan"},
    {"NaN speed", [](Level1&, Aircraft* a, Aircraft*) { a->speed = kNaN; }, "speed is nan"},
    {"NaN mishap count", [](Level1& s, Aircraft*, Aircraft*) { s._lives = kNaN; },
     "mishaps is nan"},
    {"a leaked stand booking",
     [](Level1& s, Aircraft*, Aircraft*) { s.stands.book("apron1stand3"); },
     "stand apron1stand3 is taken, and no aircraft holds it"},
    {"a stand held but never booked",
     [](Level1&, Aircraft* a, Aircraft*) {
         // Sets only the aircraft's side of the holding. The stand list still shows the stand as
         // free, so the two records disagree.
         a->parkingSpot = "apron2stand1";
         a->holdsStand = true;
     },
     "stand apron2stand1 is free, and slot"},
    {"a stand held twice",
     [](Level1& s, Aircraft* a, Aircraft*) {
         // The second holder is spawned here because the test supplies just one aircraft in play.
         // Both then book through bookStand, so the fault is the double holding and not a missing
         // booking.
         Aircraft* b = s.spawn(2);
         a->bookStand("apron1stand1");
         b->bookStand("apron1stand1");
     },
     "stand apron1stand1 is held by slot"},
    {"a stand kept by an idle slot",
     [](Level1&, Aircraft*, Aircraft* idle) {
         // The stand is not booked either, so other faults may be reported beside this one. The
         // test accepts that, as it needs one match in the list.
         idle->parkingSpot = "apron1stand4";
         idle->holdsStand = true;
     },
     "still holds stand apron1stand4"},
    {"a leaked pushback area",
     [](Level1& s, Aircraft*, Aircraft*) { s.stands.setPushbackBusy("apron2stand3", true); },
     "the pushback area of apron2stand3 is taken, and no aircraft holds it"},
    {"a holding slot kept by an idle slot",
     [](Level1& s, Aircraft*, Aircraft* idle) { *s.stands.holdingSlot(2) = idle; },
     "the holding slot of apron 2 is held by idle"},
    {"one aircraft in two holding slots",
     [](Level1& s, Aircraft* a, Aircraft*) {
         *s.stands.holdingSlot(1) = a;
         *s.stands.holdingSlot(3) = a;
     },
     "holds the holding slots of aprons 1 and 3"},
    {"a holder of a slot with a stand",
     [](Level1& s, Aircraft* a, Aircraft*) {
         // An aircraft waits in a holding slot because it has no stand yet, so having both at once
         // is a contradiction.
         a->bookStand("apron1stand2");
         *s.stands.holdingSlot(1) = a;
     },
     "which holds stand apron1stand2"},
    {"the runway-06 lock kept by an idle slot",
     [](Level1& s, Aircraft*, Aircraft* idle) { s.stands.thld06occupied = idle->arrayPos; },
     "the runway-06 lock is held by idle"},
    {"the runway-06 lock naming no slot",
     [](Level1& s, Aircraft*, Aircraft*) { s.stands.thld06occupied = 500; },
     "names slot 500, not in the pool"},
    {"the open panel of an aircraft gone idle",
     [](Level1&, Aircraft* a, Aircraft*) {
         // The panel is opened while the aircraft is in play. The flag is then cleared directly,
         // so no removal code runs that could close the panel first.
         a->showPanel();
         a->active = false;
     },
     "the open panel belongs to idle"},
};

class RandomPlayPlant : public ::testing::TestWithParam<Plant> {};

TEST_P(RandomPlayPlant, IsFound) {
    replay::Field<Level1> f;
    Aircraft* a = f.spawn(1);
    ASSERT_NE(a, nullptr);
    // Must be read after the spawn: the front of the queue is the next slot to be handed out, so
    // before the spawn it would be the arrival's own.
    Aircraft* idle = f.shift->nextAvailableAircraft.front();
    plat::Engine::get().stepFrames(1);
    // The shift has to be free of faults before planting, or a match below could come from
    // something else.
    ASSERT_TRUE(allFaults(*f.shift).empty()) << joined(allFaults(*f.shift));

    GetParam().plant(*f.shift, a, idle);
    const Faults faults = allFaults(*f.shift);
    bool found = false;
    for (const std::string& s : faults)
        found = found || s.find(GetParam().found) != std::string::npos;
    EXPECT_TRUE(found) << "looked for '" << GetParam().found << "' in:" << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(Plants, RandomPlayPlant, ::testing::ValuesIn(kPlants),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "NaN
                             // position" becomes "NaN_position".
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// The lock and a holding slot stay with the flight that took them: the same
// slot flying its next flight with them still set has leaked them.
TEST(RandomPlayChecks, FindsALockOrSlotKeptIntoTheNextFlight) {
    struct Case {
        // Used both as the trace label and as the start of the expected fault text.
        const char* what;
        std::function<void(Level1&, Aircraft*)> take;
    };
    const Case cases[] = {
        {"the runway-06 lock",
         [](Level1& s, Aircraft* a) { s.stands.thld06occupied = a->arrayPos; }},
        {"the holding slot of apron 2",
         [](Level1& s, Aircraft* a) { *s.stands.holdingSlot(2) = a; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        replay::Field<Level1> f;
        // Made anew for each case, because it carries what it saw from one update to the next.
        randomplay::FlightWatch watch;
        Aircraft* a = f.spawn(1);
        ASSERT_NE(a, nullptr);
        c.take(*f.shift, a);
        // Holding the lock or slot during the flight that took it is no fault, however many frames
        // it lasts.
        for (int frame = 0; frame < 3; ++frame) {
            plat::Engine::get().stepFrames(1);
            EXPECT_TRUE(watch.update(*f.shift).empty());
        }
        a->setFlightPlan(2);  // the slot's next flight
        c.take(*f.shift, a);  // as if the end had given nothing back
        // Still in play, so the fault below cannot be the one for an idle holder.
        ASSERT_TRUE(a->active);
        const Faults faults = watch.update(*f.shift);
        ASSERT_EQ(faults.size(), 1u) << joined(faults);
        EXPECT_NE(faults[0].find(std::string(c.what) + " taken by an earlier flight of slot " +
                                 std::to_string(a->arrayPos)),
                  std::string::npos)
            << faults[0];
    }
}

}  // namespace
