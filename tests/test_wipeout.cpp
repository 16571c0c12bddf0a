// The emergency shift's wipeout: it veers off runway 06 and crashes into the
// south terminal, setting off none of the traffic on its way there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft_emr.h"
#include "shell/main.h"
#include "shift/level1_emr.h"
#include "shift_fixture.h"
#include "tools/routemap/replay.h"

namespace {

using namespace shift_fixture;
using plat::Engine;

struct Crash {
    Aircraft* wipeout;
    plat::Point at{};
    std::vector<std::string> setOff;  // others that exploded meanwhile
};

// Steps frames until the wipeout has left play, noting where it exploded and
// any other aircraft that exploded on the way.
bool flyWipeout(Level1* shift, Crash& c, int limit) {
    return stepUntil(
        [&] {
            if (c.wipeout->exploding && c.at.x == 0) c.at = {c.wipeout->posX, c.wipeout->posY};
            for (Aircraft* a : shift->aircraftArray)
                if (a != c.wipeout && a->exploding) c.setOff.push_back(a->ident);
            return !c.wipeout->active;
        },
        limit);
}

bool noStandBooked(Level1* shift) {
    for (const StandSpec& s : shift->stands.all())
        if (shift->stands.booked(s)) return false;
    return true;
}

}  // namespace

TEST(Wipeout, PassesTheJetsParkedOnSouthStandsThreeAndFour) {
    replay::Field<Level1_Emr> f;
    std::vector<Aircraft*> parked;
    for (const char* stand : {"apron1stand3", "apron1stand4"}) {
        Aircraft* a = f.arrive(1, 1, stand, nullptr);
        ASSERT_TRUE(a && a->parkingSpot == stand && f.parked(a)) << stand;
        parked.push_back(a);
    }
    // Only the two parked jets hold a stand.
    f.shift->stands.free("apron1stand1");
    f.shift->stands.free("apron1stand2");

    Crash c{f.spawn(9), {}, {}};
    static_cast<Aircraft_Emr*>(c.wipeout)->emergency = true;
    ASSERT_TRUE(flyWipeout(f.shift, c, 4000));
    EXPECT_NEAR(c.at.x, 714, 15);
    EXPECT_NEAR(c.at.y, 473, 15);
    EXPECT_TRUE(c.setOff.empty()) << c.setOff.front();
    for (Aircraft* a : parked) {
        SCOPED_TRACE(a->parkingSpot);
        EXPECT_TRUE(a->active);
        const StandSpec& s = standInfo(a->parkingSpot);
        EXPECT_NEAR(a->posX, s.x, 1);
        EXPECT_NEAR(a->posY, s.y, 1);
    }
    // Both leave as departures once the wreck has gone, and free their stands.
    for (Aircraft* a : parked)
        EXPECT_TRUE(f.depart(a, nullptr)) << a->parkingSpot << " stuck at " << a->posX << ", "
                                          << a->posY << " phase " << a->flightPhase;
    EXPECT_TRUE(noStandBooked(f.shift));
}

// The shift as the player meets it: the wipeout on main tick 2, the initial
// departure still asking for taxi on south stand 3.
TEST(Wipeout, OnMainTickTwoSparesTheInitialDeparture) {
    resetWithArt(3);
    Main* main = plat::Stage::get().addChild(std::make_unique<Main>());
    main->resetGameParameters();
    main->nextEvent(screen::kEmergency, 1);
    auto* shift = dynamic_cast<Level1_Emr*>(main->current());
    ASSERT_NE(shift, nullptr);
    shift->setEmergencyOrder(2);
    ASSERT_EQ(shift->wipeOut, 2);
    Aircraft* departure = shift->aircraftArray[2];
    ASSERT_EQ(departure->parkingSpot, "apron1stand3");

    Crash c{nullptr, {}, {}};
    ASSERT_TRUE(stepUntil([&] { return shift->timerActionCounter == 2; }, 20 * 60));
    for (Aircraft* a : shift->aircraftArray)
        if (a->active && static_cast<Aircraft_Emr*>(a)->emergency) c.wipeout = a;
    ASSERT_NE(c.wipeout, nullptr);
    ASSERT_TRUE(flyWipeout(shift, c, 4000));
    EXPECT_NEAR(c.at.x, 714, 15);
    EXPECT_NEAR(c.at.y, 473, 15);
    EXPECT_TRUE(c.setOff.empty()) << c.setOff.front();
    EXPECT_TRUE(departure->active);
    EXPECT_EQ(departure->flightPhase, Phase::requestingTaxi);
    EXPECT_EQ(departure->parkingSpot, "apron1stand3");

    // However the flights in play end, no stand stays booked.
    for (Aircraft* a : shift->aircraftArray)
        if (a->active) a->deletePlane();
    EXPECT_TRUE(noStandBooked(shift));
    Engine::get().resetForTests();
}
