/*
 * Runs two flows of one shift from two tables, with Level4 being Level3 on the second table.
 * Light-traffic ticks and main ticks spawn aircraft, raise them to the front and then lift the fog
 * over them again, so the order of these calls decides what the player sees. Collisions go from
 * collide() to collision(), which charges them at once. The few behaviours that differ between the
 * flows are read from flow_ and not tested by class.
 */
#include "shift/level3.h"

#include "aircraft/aircraft3.h"
#include "common/sounds.h"
#include "panel/control_panel3.h"
#include "routes/level_3/routes_level3.h"
#include "routes/level_4/routes_level4.h"
#include "shift/effects.h"
#include "shift/info_bar.h"
#include "shift/run_state.h"

namespace {

ParallelShiftTable makeLevel3Table() {
    using A = StageAction;
    ParallelShiftTable f;
    // An alias into f, so everything set through t lands in the table that is returned.
    ShiftTable& t = f.base;
    t.makeAircraft = makeAircraftOf<Aircraft3>;
    t.makeRoute = makeLevel3Route;
    t.makePanel = makePanelFor<ControlPanel3>;
    t.background = "Level3_bg";
    t.dayFrame = 1;
    t.nightFrame = 2;
    t.snowFrame = 1;  // never snows here
    t.lightTrafficDelayMs = 70000;
    t.stands = &parallelEastStands();
    t.initialFlights = {{1, "", 0}, {2, "", 0}, {3, "apron1stand2", 2, 0}};
    // Night and fog are each taken away by the entry after the one that brings them, so neither is
    // left when the closing entry ends the timer.
    t.stages = {
        {45000, 7, {A::say("happy", "Tip:\n\nThe aircraft colors match their gates.")}},
        {35000, 5, {A::say("happy", "\nBumping up the traffic flow rate.  You're a machine!!")}},
        {60000, 2, {A::change(Weather::AddNight), A::levelUp(), A::banner("LEVEL 1 COMPLETE")}},
        {29000, 4, {A::change(Weather::RemoveNight), A::levelUp(), A::banner("LEVEL 2 COMPLETE")}},
        {60000,
         3,
         {A::change(Weather::AddClouds), A::say("neutral", "\n\nWe've got fog rolling in!!"),
          A::levelUp(), A::banner("LEVEL 3 COMPLETE")}},
        {25000,
         8,
         {A::change(Weather::RemoveClouds), A::say("happy", "\nNice work.  The fog has cleared."),
          A::levelUp(), A::banner("LEVEL 4 COMPLETE")}},
        {0,
         0,
         {A::levelUp(), A::banner("LEVEL 5 COMPLETE"), A::endTimer(),
          A::say("happy", "\n\nGood work.  Go take a break!")}},
    };
    t.bothRunwaysTick = 0;
    t.slowJetTick = 15;
    t.slowJetText =
        "\nI will occasionally toss in aircraft of different speeds and see how you manage.";
    t.lightTrafficWarning =
        "Watch out for the light traffic entering from the right side.  Go-arounds WILL conflict.";
    t.supervisorAt = {500, 580};
    t.nightComing = {"neutral",
                     "Here comes the night shift.  Remember, don't ever run squeeze plays after "
                     "dark.  Too risky!"};
    t.dayComing = {"neutral", "\nGood morning.  A new day approaches, bringing new challenges."};
    f.endCodeBelowThreeMishaps = screen::kIntermission3;
    return f;
}

ParallelShiftTable makeLevel4Table() {
    using A = StageAction;
    ParallelShiftTable f;
    ShiftTable& t = f.base;
    t.makeAircraft = makeAircraftOf<Aircraft4>;
    t.makeRoute = makeLevel4Route;
    t.makePanel = makePanelFor<ControlPanel4>;
    t.background = "Level4_bg";
    t.dayFrame = 1;
    t.nightFrame = 2;
    t.snowFrame = 1;
    t.lightTrafficDelayMs = 60000;
    t.stands = &parallelWestStands();
    // The departure stands on the north-west pad B, which this flow names
    // apron2stand3: booking that stand keeps arrivals off it.
    t.initialFlights = {{1, "", 0}, {2, "", 0}, {6, "", 0}, {5, "apron2stand3", 2, 0}};
    t.stages = {
        {40000, 10, {}},
        {32000, 4, {A::say("happy", "\nLet's turn up the traffic thermostat just a tad.")}},
        {50000, 2, {A::change(Weather::AddNight), A::levelUp(), A::banner("LEVEL 6 COMPLETE")}},
        {22000, 4, {A::change(Weather::RemoveNight), A::levelUp(), A::banner("LEVEL 7 COMPLETE")}},
        {45000,
         4,
         {A::change(Weather::AddClouds), A::say("angry", "\nMore fog.  Keep alert!  No mistakes!!"),
          A::levelUp(), A::banner("LEVEL 8 COMPLETE")}},
        {20000,
         10,
         {A::change(Weather::RemoveClouds), A::say("neutral", "\nNow let's see you push tin!!"),
          A::levelUp(), A::banner("LEVEL 9 COMPLETE")}},
        {0,
         0,
         {A::levelUp(), A::banner("LEVEL 10 COMPLETE"), A::endTimer(),
          A::say("happy", "\nA job well done!  Your shift is over.")}},
    };
    t.bothRunwaysTick = 0;
    // Zero switches off the test in activate0612arr(). slowJetLightTick below makes
    // activate36arr() show the text instead, on a light-traffic tick that comes while the main
    // count is 17.
    t.slowJetTick = 0;  // answered by the light-traffic tick instead
    t.slowJetText = "I'm adding some slower jets to see how you handle speed differential.";
    t.lightTrafficWarning = "";
    t.supervisorAt = {600, 580};
    t.nightComing = {"neutral",
                     "The dreaded night shift approaches.  Come on, it's easy.  It's nothing you "
                     "haven't seen before."};
    t.dayComing = {"neutral",
                   "Morning is approaching, with the usual rush of traffic to keep you on your "
                   "toes!"};
    // Newly spawned aircraft are raised above everything, the info bar included, so this flow
    // lifts the bar again after them.
    f.infoBarToFrontOnMainTick = true;
    f.slowJetLightTick = 17;
    f.endCodeBelowThreeMishaps = screen::kGameOver;
    return f;
}

}  // namespace

const ParallelShiftTable& level3Table() {
    static const ParallelShiftTable table = makeLevel3Table();
    return table;
}

const ParallelShiftTable& level4Table() {
    static const ParallelShiftTable table = makeLevel4Table();
    return table;
}

Level3::Level3(const RunState& run) : Level3(run, level3Table()) {}

// flow_ is set only after the Level1 constructor has run, so the base gets flow.base directly and
// cannot go through table(). Both keep to the caller's table, which must outlive the shift; the
// static tables above do.
Level3::Level3(const RunState& run, const ParallelShiftTable& flow)
    : Level1(run, flow.base), flow_(flow) {
    name = "Level3";
    // Slow jets may come from the very first spawn.
    smallJetsTurnedOn = true;
}

Level4::Level4(const RunState& run) : Level3(run, level4Table()) {
    // Replaces the name that the Level3 constructor has just set.
    name = "Level4";
}

// --- fog ---

void Level3::putCloudsOnTop() {
    // Must follow any spawn, because spawnOnTop() puts the new aircraft above the fog.
    if (cloudy && clouds) bringToFront(clouds);
}

void Level3::aClouds() {
    cloudy = true;
    // An old layer is destroyed first, so a repeated call leaves a single one.
    if (clouds) clouds->destroy();
    clouds = make<Clouds>(4);
    // Clicks go through to the aircraft markers and the ground.
    clouds->mouseEnabled = false;
    clouds->mouseChildren = false;
    putMask1();
}

void Level3::rClouds() {
    cloudy = false;
    if (clouds) clouds->destroy();
    // The null pointer is what putCloudsOnTop() and aClouds() test, so it must not keep the
    // destroyed layer.
    clouds = nullptr;
    removeMask1();
}

// --- conflicts ---

void Level3::checkForConflicts() {
    // The base check goes first and may end the shift through a collision, which is why ended() is
    // tested after it.
    Level1::checkForConflicts();
    // One drift step per active aircraft and frame.
    if (cloudy && clouds && !ended()) clouds->moveClouds();
}

// The charge hangs on a alone. With both intact, one charge is made and both explode; on the next
// frame a is already exploding and the pair costs nothing more. If only a was exploding, b is set
// off without a charge. When both go, b's crash sound is left out so that the impact is heard
// once.
void Level3::collide(Aircraft* a, Aircraft* b) {
    // Charged at impact, once per pair: the lower slot explodes from now on.
    // Their own sounds stop only as they leave play.
    if (!a->exploding) {
        collision();
        a->setOff({.stopOwnSound = false});
    }
    if (!b->exploding) b->setOff({.crashSound = false, .stopOwnSound = false});
    if (sounds) sounds->voiceArray.clear();
}

// There is no time guard here: the exploding test in collide() is what keeps one impact to one
// charge.
void Level3::collision() {
    if (ended()) return;
    updateSalary(-10000);
    incrementMishaps();
}

// --- arrival ticks ---

void Level3::spawnOnTop(int code) {
    if (Aircraft* a = spawn(code)) bringToFront(a);
}

void Level3::activate36arr() {
    if (ended()) return;
    const ShiftTable& t = table();
    // The warning belongs to the first light-traffic tick, even a paused one, since the pause is
    // tested afterwards. An empty text, as in Level4, uses up the flag without a message.
    if (!doOnlyOnce) {
        doOnlyOnce = true;
        if (!t.lightTrafficWarning.empty()) showSupervisor("neutral", t.lightTrafficWarning);
    }
    if (paused) return;
    spawnOnTop(6);
    // The constructor has already allowed small jets, so what this tick adds is mainly the
    // announcement.
    if (flow_.slowJetLightTick > 0 && timerActionCounter == flow_.slowJetLightTick) {
        smallJetsTurnedOn = true;
        showSupervisor("neutral", t.slowJetText);
    }
    putCloudsOnTop();
}

// The counter moves even if the pool is too small: with one aircraft left nothing spawns, yet the
// tick counts. Aircraft are raised first, then the info bar, then the fog, and each step covers
// the one before it.
void Level3::activate0612arr() {
    if (ended() || paused) return;
    const ShiftTable& t = table();
    ++timerActionCounter;
    // Both main runways get an arrival, or neither does.
    if (nextAvailableAircraft.size() >= 2) {
        spawnOnTop(1);
        spawnOnTop(2);
    }
    if (flow_.infoBarToFrontOnMainTick && infoBar) bringToFront(infoBar);
    levelRestartHasBeenCalled = false;
    if (t.slowJetTick > 0 && timerActionCounter == t.slowJetTick) {
        smallJetsTurnedOn = true;
        showSupervisor("neutral", t.slowJetText);
    }
    putCloudsOnTop();
}

// _lives counts upwards here: 2 mishaps give the flow's own end screen, 3 give game over. In
// Level4 both branches lead to game over.
int Level3::endScreen() const {
    return _lives < 3 ? flow_.endCodeBelowThreeMishaps : screen::kGameOver;
}
