/*
 * Supplies the tables and the few settings that turn the base shift into this one. The constructor
 * hands the table to Level1, and table() returns the same object later, so both read one set of
 * values. The flow of the shift itself stays in Level1; only the table, the runway flag and the
 * end screen differ.
 */
#include "shift/level2.h"

#include "aircraft/aircraft2.h"
#include "panel/control_panel2.h"
#include "routes/level_2/routes_level2.h"
#include "shift/run_state.h"

namespace {

ShiftTable makeLevel2Table() {
    using A = StageAction;
    ShiftTable t;
    t.makeAircraft = makeAircraftOf<Aircraft2>;
    t.makeRoute = makeLevel2Route;
    t.makePanel = makePanelFor<ControlPanel2>;
    t.background = "Level2_bg";
    t.lightTrafficDelayMs = 80000;
    t.stands = &crossingWestStands();
    t.initialFlights = {{1, "", 0}, {5, "apron1stand3", 1}, {3, "apron2stand2", 2}};
    // Weather comes in pairs: night and snow are each removed by the entry after the one that adds
    // them, so the last entry starts with neither. Keep the pairs together when adding or moving
    // entries, and keep the banner numbers rising with each levelUp. The closing entry has zeros
    // for both numbers and carries endTimer.
    t.stages = {
        {25000, 7, {}},
        {20000, 9, {A::say("happy", "\nTraffic intensity is about to increase a little.")}},
        {35000, 4, {A::change(Weather::AddNight), A::levelUp(), A::banner("LEVEL 6 COMPLETE")}},
        {16000, 11, {A::change(Weather::RemoveNight), A::levelUp(), A::banner("LEVEL 7 COMPLETE")}},
        {25000, 6, {A::change(Weather::AddSnow), A::levelUp(), A::banner("LEVEL 8 COMPLETE")}},
        {14000, 15, {A::change(Weather::RemoveSnow), A::levelUp(), A::banner("LEVEL 9 COMPLETE")}},
        {0,
         0,
         {A::levelUp(), A::banner("LEVEL 10 COMPLETE"), A::endTimer(),
          A::say("happy", "\nA job well done!  Your shift is over.")}},
    };
    // Both main runways from the first tick (set by the constructor).
    t.bothRunwaysTick = 0;
    t.slowJetTick = 21;
    t.slowJetText = "\nI may throw in the odd slower jet to make things interesting for you.";
    t.lightTrafficWarning = "";
    t.snowDirection = "east";
    t.snowAt = {0, 220};
    t.nightComing = {"neutral",
                     "\nI hope you like working in the dark, because it's that time again."};
    t.dayComing = {"neutral", "\nRise and shine!  Look alive, here comes a bunch more traffic."};
    t.snowComing = {"neutral",
                    "More snow on the way.  Great if you are a skier, bad if you are a "
                    "controller."};
    t.snowGoing = {"neutral",
                   "The snow will be gone soon, thankfully.  We have a rush of traffic on the "
                   "way."};
    return t;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references to it stay
// valid for any shift.
const ShiftTable& level2Table() {
    static const ShiftTable table = makeLevel2Table();
    return table;
}

Level2::Level2(const RunState& run) : Level1(run, level2Table()) {
    name = "Level2";
    bothRunwaysTurnedOn = true;
}

int Level2::endScreen() const {
    return screen::kGameOver;
}
