// The parallel-runway airport, headless on the test clock: both shifts'
// set-up, ticks, fog and collisions; the aircraft's spawn, glide, pay and
// instructions; the panels' decision tables and read-backs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "aircraft/aircraft3.h"
#include "common/sounds.h"
#include "panel/control_panel3.h"
#include "platform/engine.h"
#include "routes/route_script.h"
#include "shell/main.h"
#include "shell/results.h"
#include "shift/effects.h"
#include "shift/info_bar.h"
#include "shift/level3.h"
#include "shift/overlays.h"
#include "tests/shift_fixture.h"
#include "tools/routemap/replay.h"

namespace {

using namespace shift_fixture;
using plat::Engine;

// Returns the child's place in the parent's display list, where a higher index is drawn further on
// top. A child that is not in the list gives -1, which compares below the index of a real child.
int indexIn(const plat::DisplayObject* parent, const plat::DisplayObject* child) {
    for (int i = 0; i < parent->numChildren(); ++i)
        if (parent->childAt(i) == child) return i;
    return -1;
}

// Counts over the whole slot array, idle aircraft included, so it does not depend on which slots a
// shift happened to fill.
int activeCount(const Level1* s) {
    return static_cast<int>(std::count_if(s->aircraftArray.begin(), s->aircraftArray.end(),
                                          [](const Aircraft* a) { return a->active; }));
}

// Fixture for both flows: start runs a shift as the game sets it up, while quiet empties it so
// that a test places its own aircraft.
class Parallel : public MainOnStage {
  protected:
    void SetUp() override {
        putMainOnStage(11);
        main_->voiceOn = true;
        sounds = main_->sounds;
    }

    // Both flows are handled through Level3, although the west flow runs as a Level4. The type
    // check fails the test at once if the chosen screen produced the other flow.
    Held<Level3> start(bool west, int timerInstance = 1) {
        auto shift = startShift<Level3>(west ? screen::kLevel4 : screen::kLevel3, timerInstance);
        EXPECT_EQ(dynamic_cast<Level4*>(main_->current()) != nullptr, west);
        return shift;
    }
    // A started shift with its timers off and its field cleared.
    Held<Level3> quiet(bool west) {
        // Clearing the field removes the aircraft from set-up, and clearing the stands drops the
        // departure's booking, so neither can disturb counts, collisions or parking in the test.
        auto s = start(west);
        clearField(s);
        s->stands.clear();
        holdVoiceQueue();
        return s;
    }
    // Gives null when the aircraft is not an Aircraft3, so a caller that uses the result directly
    // must be sure of the type.
    static Aircraft3* a3(Aircraft* a) { return dynamic_cast<Aircraft3*>(a); }
};

// --- the shifts ---

TEST_F(Parallel, SetUpOfBothFlows) {
    // The plans are listed in slot order with the departure last, and the checks below rely on
    // that order to find it.
    struct Case {
        bool west;
        std::vector<Plan> plans;
        const char* stand;
        const char* bg;
    };
    const Case cases[] = {
        {false,
         {Plan::k04larrival, Plan::k04rarrival, Plan::k04ldeparture},
         "apron1stand2",
         "Level3_bg"},
        {true,
         {Plan::k22larrival, Plan::k22rarrival, Plan::k27arrival, Plan::k22rdeparture},
         "apron2stand3",
         "Level4_bg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.west ? "west" : "east");
        auto s = start(c.west);
        EXPECT_EQ(s->bg->itemName(), c.bg);
        EXPECT_TRUE(s->smallJetsTurnedOn);
        EXPECT_EQ(activeCount(s), static_cast<int>(c.plans.size()));
        for (std::size_t i = 0; i < c.plans.size(); ++i)
            EXPECT_EQ(s->aircraftArray[i]->flightPlan, c.plans[i]);
        // The departure sits in the last used slot: three plans in the east flow put it in slot 2,
        // four in the west flow in slot 3.
        Aircraft* dep = s->aircraftArray[c.plans.size() - 1];
        EXPECT_EQ(dep->parkingSpot, c.stand);
        EXPECT_EQ(dep->apron, 2);
        // It stands at the north-west gate, where livery 0 parks, and wears it.
        EXPECT_EQ(dep->aircraftColor, 0);
        EXPECT_EQ(dep->body->currentFrame(), dep->aircraftType->code);
        EXPECT_EQ(dep->flightPhase, Phase::requestingTaxi);
        EXPECT_TRUE(dep->requestingTaxiSymbol->visible);
        // After set-up the departure's stand must be the single booked one; the arrivals already
        // in the air hold no stand yet.
        for (const StandSpec& st : s->stands.all())
            EXPECT_EQ(s->stands.booked(st), std::string(st.name) == c.stand) << st.name;
        // The free queue must begin right after the filled slots, at 3 in the east flow and 4 in
        // the west.
        EXPECT_EQ(s->nextAvailableAircraft.front()->arrayPos, static_cast<int>(c.plans.size()));
        EXPECT_EQ(s->timer36->delay(), c.west ? 60000 : 70000);
    }
}

TEST_F(Parallel, MainTickSpawnsBothRunwaysOrNeither) {
    for (bool west : {false, true}) {
        auto s = quiet(west);
        // Leaves one free aircraft. A main tick needs two, one per runway, so the tick below must
        // spawn nothing at all and yet still advance the tick counter.
        while (s->nextAvailableAircraft.size() > 1)
            s->nextAvailableAircraft.pop_back();
        const int before = activeCount(s);
        s->activate0612arr();
        EXPECT_EQ(activeCount(s), before);
        EXPECT_EQ(s->timerActionCounter, 1);

        // With the last slot put back there are two free aircraft. The front of the queue gets the
        // left runway and the next one the right.
        Aircraft* spare = s->aircraftArray[29];
        s->nextAvailableAircraft.push_back(spare);
        Aircraft* first = s->nextAvailableAircraft.front();
        s->activate0612arr();
        EXPECT_EQ(first->flightPlan, west ? Plan::k22larrival : Plan::k04larrival);
        EXPECT_EQ(spare->flightPlan, west ? Plan::k22rarrival : Plan::k04rarrival);
        // Spawned aircraft show above the masks and the info bar (the west
        // flow brings the info bar back on top).
        const int top = s->numChildren() - 1;
        // In the east flow the last spawned aircraft is the topmost child; in the west flow that
        // place belongs to the info bar.
        EXPECT_EQ(indexIn(s, west ? static_cast<plat::DisplayObject*>(s->infoBar) : spare), top);
        EXPECT_GT(indexIn(s, spare), indexIn(s, s->mask2));
    }
}

TEST_F(Parallel, CampaignMessagesFogAndEnd) {
    // The times given to at() are absolute readings of the test clock in milliseconds, so this
    // shift has to be the first thing started in the test.
    auto s = start(false);
    main_->paused = true;  // the timers run on, nothing moves
    at(69999);
    EXPECT_FALSE(shows(s,
                       "Watch out for the light traffic entering from the right side.  "
                       "Go-arounds WILL conflict."));
    at(70000);
    EXPECT_TRUE(shows(s,
                      "Watch out for the light traffic entering from the right side.  "
                      "Go-arounds WILL conflict."));
    at(639000);  // main tick 15
    EXPECT_TRUE(shows(s,
                      "\nI will occasionally toss in aircraft of different speeds and see "
                      "how you manage."));
    // main_->level runs one behind the stage numbers in these notes: it reads 4 in stage 5, and 6
    // once stage 7 is reached.
    at(726000);  // stage 5: fog at once
    EXPECT_TRUE(s->cloudy);
    ASSERT_NE(s->clouds, nullptr);
    EXPECT_FALSE(s->clouds->mouseEnabled);
    EXPECT_TRUE(shows(s, "\n\nWe've got fog rolling in!!"));
    EXPECT_EQ(main_->level, 4);
    // The fog lasts 906000 - 726000 = 180000 ms, or three minutes. Its end must also drop the
    // clouds and mask pointers, not just the flag.
    at(906000);
    EXPECT_FALSE(s->cloudy);
    EXPECT_EQ(s->clouds, nullptr);
    EXPECT_EQ(s->mask1, nullptr);
    // 18 min 26 s: stage 7, then 5.5 s to the intermission with 2 mishaps.
    s->_lives = 2;
    // Checks both sides of the 5500 ms delay: one millisecond early the shift is still current,
    // and on time the intermission has replaced it.
    at(1106000 + 5499);
    EXPECT_EQ(main_->current(), s);
    at(1106000 + 5500);
    EXPECT_NE(dynamic_cast<Intermission*>(main_->current()), nullptr);
    EXPECT_EQ(main_->level, 6);

    // The west flow: no warning, and always game over.
    auto w = start(true);
    // The clock has already run through the east shift, so times for the west shift are taken
    // relative to now.
    at(Engine::get().clock() + 399999);
    EXPECT_EQ(childrenOf<Supervisor>(w).size(), 0u);
    // Called directly instead of waiting for the timer. No mishap was set here, so game over comes
    // from the west flow itself and not from the count.
    w->endLevelTimerFunction();
    EXPECT_NE(dynamic_cast<GameOver*>(main_->current()), nullptr);
}

TEST_F(Parallel, ThreeMishapsInLevel3EndInGameOver) {
    auto s = start(false);
    s->_lives = 3;
    s->endLevelTimerFunction();
    EXPECT_NE(dynamic_cast<GameOver*>(main_->current()), nullptr);
}

TEST_F(Parallel, SlowJetMessageOfWestNeedsALightTickBetweenMainTicks17And18) {
    auto s = quiet(true);
    // The counter holds the number of main ticks already done, so 17 places the shift between
    // ticks 17 and 18, the one gap in which a light tick brings the message.
    s->timerActionCounter = 17;
    s->activate36arr();
    EXPECT_TRUE(shows(s, "I'm adding some slower jets to see how you handle speed differential."));
    auto t = quiet(true);
    // One main tick later the chance has passed: neither the light tick nor the following main
    // tick brings the message.
    t->timerActionCounter = 18;
    t->activate36arr();
    t->activate0612arr();
    EXPECT_FALSE(shows(t, "I'm adding some slower jets to see how you handle speed differential."));
}

TEST_F(Parallel, ContinuousPlayBringsNoFog) {
    // The intensity is the main tick interval in milliseconds: 15 intervals of 5000 ms bring the
    // counter to 15, the tick at which the campaign gives the same message.
    main_->continuousPlayIntensity = 5000;
    auto s = start(false, 10);
    main_->paused = true;
    at(Engine::get().clock() + 15 * 5000);
    EXPECT_EQ(s->timerActionCounter, 15);
    EXPECT_TRUE(shows(s,
                      "\nI will occasionally toss in aircraft of different speeds and see "
                      "how you manage."));
    // Another hour, or 720 further intervals, must bring neither fog nor the end of the shift.
    at(Engine::get().clock() + 3600000);
    EXPECT_FALSE(s->cloudy);
    EXPECT_EQ(main_->current(), s);
}

TEST_F(Parallel, FogDriftsOneStepPerActiveAircraftAndStaysOverClosedPanels) {
    auto s = quiet(false);
    s->aClouds();
    ASSERT_NE(s->clouds, nullptr);
    const double x0 = s->clouds->cumulusArray[0]->x;
    // With no active aircraft the fog stands still, however many frames pass.
    Engine::get().stepFrames(5);
    EXPECT_DOUBLE_EQ(s->clouds->cumulusArray[0]->x, x0);
    std::vector<Aircraft*> parked;
    for (int i = 0; i < 10; ++i) {
        Aircraft* a = s->spawn(3);
        // The logical position and the drawn body are set together, so that they agree when the
        // next frame runs.
        a->posX = a->body->x = 100 + 40.0 * i;  // apart, so no conflicts
        parked.push_back(a);
    }
    Engine::get().stepFrames(1);
    // Ten active aircraft shift the cloud by 1.0 px in a single frame, which is 0.1 px to the left
    // for each aircraft.
    EXPECT_NEAR(s->clouds->cumulusArray[0]->x, x0 - 1.0, 1e-9);

    Aircraft* a = parked[3];
    EXPECT_LT(indexIn(s, a), indexIn(s, s->clouds));
    // Opening a panel lifts its aircraft above the fog so that the panel can be read; closing it
    // must put the fog back on top.
    a->showPanel();
    ASSERT_TRUE(a->panelIsOpen());
    EXPECT_GT(indexIn(s, a), indexIn(s, s->clouds));
    panelOf(a)->buttonCloseClicked();
    EXPECT_EQ(indexIn(s, s->clouds), s->numChildren() - 1);
    s->rClouds();
    EXPECT_FALSE(s->cloudy);
}

TEST_F(Parallel, CollisionsAreChargedAtImpactOncePerPair) {
    auto s = quiet(false);
    s->_score = 50000;
    s->_soundOn = true;
    // Places an aircraft on the ground, nearly standing still. Altitude change is switched off so
    // that it stays at 0, level with its partner, and the pair meets in the next frame.
    auto place = [&](int code, double x, double y) {
        Aircraft* a = s->spawn(code);
        a->posX = a->body->x = x;
        a->posY = a->body->y = y;
        a->altitude = 0;
        a->altitudeChangeEnabled = false;
        a->heading = a->headingAssigned = 90;
        a->speed = 0.02;
        return a;
    };
    Aircraft* lo = place(1, 300, 300);
    Aircraft* hi = place(1, 310, 300);
    lo->startAircraftSound("landing");
    // The sound state is recorded, not assumed, so the check below tests that the impact leaves it
    // unchanged whether or not the sound started.
    const bool sounding = lo->soundOn;
    Engine::get().stepFrames(1);
    EXPECT_TRUE(lo->exploding);
    EXPECT_TRUE(hi->exploding);
    // A collision costs 10000 and one mishap for the pair, not for each aircraft: 50000 becomes
    // 40000 although two are exploding.
    EXPECT_EQ(s->_score, 40000);
    EXPECT_EQ(s->_lives, 1);
    EXPECT_EQ(lo->soundOn, sounding);  // runs on during the explosion
    // The two wrecks still overlap in these frames, and the score must not drop a second time for
    // the same pair.
    Engine::get().stepFrames(3);
    EXPECT_EQ(s->_score, 40000);

    // A second pair before the next main tick costs again; a third mishap
    // starts the end timer in that frame.
    place(1, 600, 600);
    place(1, 605, 600);
    Engine::get().stepFrames(1);
    EXPECT_EQ(s->_lives, 2);
    Aircraft* x = place(1, 700, 200);
    place(1, 705, 200);
    Engine::get().stepFrames(1);
    EXPECT_EQ(s->_lives, 3);
    EXPECT_TRUE(s->endLevelTimer->running());

    // The wrecks leave without a further charge.
    Engine::get().stepFrames(Aircraft::kExplosionFrames + 2);
    EXPECT_FALSE(x->active);
    EXPECT_EQ(s->_score, 20000);
    EXPECT_FALSE(lo->soundOn);
}

TEST_F(Parallel, AnAircraftRunningIntoAWreckIsChargedOnlyFromTheLowerSlot) {
    auto s = quiet(false);
    s->_score = 50000;
    Aircraft* wreck = s->aircraftArray[5];
    Aircraft* intruder = s->aircraftArray[2];
    for (Aircraft* a : {wreck, intruder}) {
        // The slots are filled by hand, not through spawn, because the outcome depends on which of
        // the two aircraft has the lower index.
        a->setFlightPlan(3);
        a->active = true;
        a->speed = 0.02;
    }
    // Slots taken by hand have to leave the free queue, otherwise a later spawn could hand out an
    // aircraft that is already in use.
    std::erase(s->nextAvailableAircraft, wreck);
    std::erase(s->nextAvailableAircraft, intruder);
    wreck->posX = wreck->body->x = 400;
    intruder->posX = intruder->body->x = 410;
    wreck->posY = wreck->body->y = intruder->posY = intruder->body->y = 400;
    wreck->exploding = true;  // the lower slot is the intruder: charged
    Engine::get().stepFrames(1);
    EXPECT_TRUE(intruder->exploding);
    EXPECT_EQ(s->_lives, 1);

    auto t = quiet(false);
    Aircraft* lower = t->aircraftArray[2];
    Aircraft* upper = t->aircraftArray[5];
    for (Aircraft* a : {lower, upper}) {
        a->setFlightPlan(3);
        a->active = true;
        a->speed = 0.02;
    }
    lower->posX = lower->body->x = 400;
    upper->posX = upper->body->x = 410;
    lower->posY = lower->body->y = upper->posY = upper->body->y = 400;
    lower->exploding = true;  // the intruder holds the higher slot: free
    Engine::get().stepFrames(1);
    // The intruder still explodes when it holds the higher slot; what is missing is the mishap.
    // Changing the order in which pairs are examined would change what the player pays.
    EXPECT_TRUE(upper->exploding);
    EXPECT_EQ(t->_lives, 0);
}

// --- the aircraft ---

TEST_F(Parallel, SpawnPointsAprons) {
    for (bool west : {false, true}) {
        auto s = quiet(west);
        const auto& entries = aircraft3Table().secondRunwayEntries;
        const auto& westEntries = aircraft4Table().secondRunwayEntries;
        std::map<int, int> seen;
        // Deleting each aircraft frees its slot, so 200 spawns do not exhaust the array. Evenly
        // spread over five entry points they average 40 each, which leaves a wide margin above the
        // limit of 20 below.
        for (int i = 0; i < 200; ++i) {
            Aircraft* a = s->spawn(2);
            int hit = -1;
            for (int n = 0; n < 5; ++n) {
                const plat::Point e = west ? westEntries[n] : entries[n];
                // Exact comparison works here because the spawn position must be the table entry
                // itself, before any frame has moved the aircraft.
                if (a->posX == e.x && a->posY == e.y) hit = n;
            }
            ASSERT_GE(hit, 0) << a->posX << ", " << a->posY;
            ++seen[hit];
            EXPECT_EQ(a->apron, a->aircraftColor == 0 ? 1 : 2);
            a->deletePlane();
        }
        for (int n = 0; n < 5; ++n)
            EXPECT_GT(seen[n], 20) << n;
        Aircraft* idle = s->aircraftArray[0];
        EXPECT_EQ(idle->posX, -100);
        EXPECT_EQ(idle->speed, 0);
        EXPECT_FALSE(idle->active);
    }
}

TEST_F(Parallel, GlideTouchdownAndShadow) {
    auto s = quiet(false);
    // A jet past its gate without meeting it touches down within 17.1 px.
    Aircraft* jet = s->spawn(1);
    // The 04L threshold lies at (485, 396), so the jet is 16 px away from it, just inside the 17.1
    // px limit.
    jet->posX = 485 - 16;
    jet->posY = 396;
    jet->hitTestCounter = 2;
    // The panel is opened first because touchdown must also update a panel that is already on
    // screen: its text stays on the landing and its left button disappears.
    jet->showPanel();
    jet->altitudeChange();
    EXPECT_EQ(jet->altitude, 0);
    EXPECT_EQ(jet->hitTestCounter, 3);
    EXPECT_EQ(jet->flightPhase, Phase::committedToLand);
    EXPECT_EQ(panelOf(jet)->lastInstructionGivenText->text, "LANDING RUNWAY 04L");
    EXPECT_FALSE(panelOf(jet)->buttonLeft->visible);

    Aircraft* small = s->spawn(6);
    // At 12 px from x = 548 the aircraft is still at altitude 16; at 9 px it is down. Unlike the
    // jet, it stays in finalApproach after reaching altitude 0.
    small->posX = 548 + 12;
    small->posY = 96;
    small->altitudeChange();
    EXPECT_DOUBLE_EQ(small->altitude, 16);
    small->posX = 548 + 9;
    small->altitudeChange();
    EXPECT_EQ(small->altitude, 0);
    EXPECT_EQ(small->flightPhase, Phase::finalApproach);

    // Shadows: below right in east flow, above left in west flow.
    Aircraft* e = s->spawn(1);
    // At altitude 500 the shadow lies 50 px out plus a fixed 1 px: 50 + 1 = 51 to the right in the
    // east flow, -50 + 1 = -49 upwards in the west.
    e->altitude = 500;
    e->moveAircraft();
    EXPECT_NEAR(e->shadow->x - e->posX, 51, 1e-9);
    auto w = quiet(true);
    Aircraft* wj = w->spawn(1);
    wj->altitude = 500;
    wj->moveAircraft();
    EXPECT_NEAR(wj->shadow->y - wj->posY, -49, 1e-9);
}

TEST_F(Parallel, PanelPlacementEdgeRemovalAndPay) {
    auto s = quiet(false);
    Aircraft* a = s->spawn(1);
    // Screen y grows downwards. At (550, 300) the panel opens to the left and below the aircraft,
    // at (650, 250) to the right and above, so the side depends on where the aircraft is.
    a->posX = 550;
    a->posY = 300;
    a->showPanel();
    ControlPanel* cp = panelOf(a);
    EXPECT_LT(cp->x, a->posX);
    EXPECT_GT(cp->y, a->posY);
    cp->buttonCloseClicked();
    a->posX = 650;
    a->posY = 250;
    a->showPanel();
    EXPECT_GT(panelOf(a)->x, a->posX);
    EXPECT_LT(panelOf(a)->y, a->posY);

    // A wreck's end closes its panel and costs nothing more.
    const int score = s->_score;
    a->explosionComplete();
    EXPECT_FALSE(a->panelIsOpen());
    EXPECT_FALSE(s->openControlPanel());
    EXPECT_FALSE(a->active);
    EXPECT_EQ(s->_score, score);

    for (bool west : {false, true}) {
        auto t = quiet(west);
        Aircraft* g = t->spawn(1);
        g->makeGoAround();
        // A go-around this close to the top edge must be taken off the field by its next move.
        g->posY = 35;
        g->moveAircraft();
        EXPECT_FALSE(g->active);

        Aircraft* d = t->spawn(west ? 5 : 3);
        d->parkingSpot = "apron2stand1";
        d->elapsedTime = 10000;
        const int before = t->_score;
        d->setScore();
        // The bonus is 0.02 for each millisecond left of the time allowed. East gives 2000 + 0.02
        // * 76000 = 3520, west 2000 + 0.02 * 61000 = 3220.
        EXPECT_EQ(t->_score - before,
                  static_cast<int>(2000 + 0.02 * ((west ? 71000 : 86000) - 10000)));
        // A crossed 04L arrival parks with the 04R plan: 75000 ms, a slow jet 13000 more.
        Aircraft* c = t->spawn(2);
        c->parkingSpot = west ? "apron1stand2" : "apron2stand3";
        c->flightPlan = west ? Plan::k22larrival : Plan::k04rarrival;
        c->aircraftType = &AircraftType::slowJet;
        c->elapsedTime = 0;
        const int b2 = t->_score;
        c->setScore();
        // With no time used the full allowance pays: 2000 + 0.02 * 88000 = 3760 in the east flow
        // and 2000 + 0.02 * 94000 = 3880 in the west.
        EXPECT_EQ(t->_score - b2, static_cast<int>(2000 + 0.02 * (west ? 81000 + 13000 : 88000)));
    }
}

TEST_F(Parallel, SecondTaxiRequestOfTheRunIsTheRepeat) {
    main_->numTimesTaxiSymbolShown = 0;
    auto s = quiet(false);
    // Set-up puts out a departure that shows its own taxi symbol, so the count is cleared again
    // once the shift has started. Otherwise the first spawn below would already count as a repeat.
    main_->numTimesTaxiSymbolShown = 0;
    Aircraft* first = s->spawn(3);
    EXPECT_EQ(first->requestingTaxiSymbol->currentFrame(), 2);
    EXPECT_FALSE(queuedInAnyVoice("S_requestingTaxi"));
    Aircraft* second = s->spawn(3);
    EXPECT_EQ(second->requestingTaxiSymbol->currentFrame(), 3);
    // The clip is matched by part of its name, leaving out the first letter so that its case does
    // not matter.
    EXPECT_TRUE(std::any_of(sounds->voiceArray.begin(), sounds->voiceArray.end(),
                            [](const std::string& c) { return c.find("equest") != c.npos; }));
}

TEST_F(Parallel, RunwayChangeAndCrossingHandOver) {
    // The spawn code picks the runway the aircraft starts on, while the plan and threshold are
    // those of the other runway, which it must have after the change.
    struct Case {
        bool west;
        int code;
        Plan plan;
        double thldX, thldY, heading;
    };
    const Case cases[] = {
        {false, 1, Plan::k04rarrival, 535, 403, 70},
        {false, 2, Plan::k04larrival, 485, 396, 10},
        {true, 1, Plan::k22rarrival, 416, 427, 250},
        {true, 2, Plan::k22larrival, 466, 435, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        auto s = quiet(c.west);
        Aircraft* a = s->spawn(c.code);
        // Lets the aircraft leave its spawn point, so that the checks below can tell a kept
        // position from one reset to the start.
        Engine::get().stepFrames(3);
        const double x = a->posX, alt = a->altitude, v = a->speed;
        FlightRoute* old = a->flight;
        a->changeRunways();
        EXPECT_EQ(a->flightPlan, c.plan);
        EXPECT_NE(a->flight, old);
        EXPECT_EQ(a->thldX, c.thldX);
        EXPECT_EQ(a->thldY, c.thldY);
        // The new heading cuts the other final at 30 degrees. Runway 04 points to 40, giving 70
        // towards 04R and 10 towards 04L; runway 22 points to 220, giving 250 and 190.
        EXPECT_EQ(a->headingAssigned, c.heading);
        // The counter goes back to 1 because the new final has not been intercepted yet, while
        // position, altitude and speed carry over unchanged.
        EXPECT_EQ(a->hitTestCounter, 1);
        EXPECT_EQ(a->posX, x);
        EXPECT_EQ(a->altitude, alt);
        EXPECT_EQ(a->speed, v);
        EXPECT_EQ(a->flightPhase, Phase::finalApproach);
        EXPECT_EQ(a->changingRunwayStatus, RunwayChangeStatus::normal);
        // Once committed to land the request is ignored. If it were obeyed, the plan would flip
        // back to the first runway.
        a->flightPhase = Phase::committedToLand;
        a->changeRunways();
        EXPECT_EQ(a->flightPlan, c.plan);
    }
    // The hand-over after the crossing.
    for (bool west : {false, true}) {
        auto s = quiet(west);
        Aircraft* a = s->spawn(1);
        // After crossing, the aircraft takes over the plan of the other runway to reach its apron,
        // but referenceToRunway keeps the runway it landed on.
        a->changeApron(west ? 1 : 2);
        EXPECT_EQ(a->flightPlan, west ? Plan::k22rarrival : Plan::k04rarrival);
        EXPECT_EQ(a->hitTestCounter, 7);
        EXPECT_EQ(a->headingAssigned, west ? 40 : 220);
        EXPECT_EQ(a->speed, 0.006);
        EXPECT_EQ(a->flightPhase, Phase::taxiInCrossed);
        EXPECT_EQ(a->altitude, 0);
        EXPECT_EQ(a->referenceToRunway, west ? "22l" : "04l");
    }
}

TEST_F(Parallel, GroundInstructions) {
    auto s = quiet(false);
    Aircraft* arr = s->spawn(2);
    arr->flightPhase = Phase::taxiOut;
    arr->crossRunwayClearance = true;
    arr->holdShort();
    EXPECT_EQ(arr->flightPhase, Phase::taxiAndHold);
    EXPECT_EQ(arr->referenceToRunway, "04l");
    // Holding short withdraws the crossing clearance, so a new crossRunway call is needed before
    // the aircraft taxis on.
    EXPECT_FALSE(arr->crossRunwayClearance);
    arr->crossRunway();
    EXPECT_EQ(arr->flightPhase, Phase::taxiOut);
    EXPECT_FALSE(arr->stopForAtc);

    Aircraft* dep = s->spawn(3);
    dep->flightPhase = Phase::liningUp;
    // Both clearances are set so that the hold has something to cancel. A departure told to hold
    // while lining up falls back to taxiing and needs them again.
    dep->lineUpClearanceGiven = dep->takeoffClearanceGiven = true;
    dep->holdShort();
    EXPECT_EQ(dep->flightPhase, Phase::taxiing);
    EXPECT_FALSE(dep->lineUpClearanceGiven || dep->takeoffClearanceGiven);
    EXPECT_EQ(dep->referenceToRunway, "04l");

    Aircraft* small = s->spawn(3);
    small->flightPlan = Plan::k09departure;
    small->apron = 3;
    // The runway passed in does not override the plan: the aircraft keeps its runway 09 departure.
    // From apron 3 it taxis forward at once without backing up first.
    a3(small)->commenceTaxi(std::string("18"));
    EXPECT_EQ(small->flightPlan, Plan::k09departure);
    EXPECT_EQ(small->flightPhase, Phase::taxiing);
    EXPECT_EQ(small->speed, 0.006);
    EXPECT_FALSE(small->backingUp);

    small->stopForTraffic = 4;
    small->speed = 0.001;
    small->continueTaxiing();
    // -1 means that the aircraft waits for nobody; continuing clears the wait and restores the
    // taxi speed of 0.006.
    EXPECT_EQ(small->stopForTraffic, -1);
    EXPECT_EQ(small->speed, 0.006);

    auto w = quiet(true);
    Aircraft* roll = w->spawn(6);
    roll->changeFlightPlan(7, roll->posX, roll->posY, 0, Plan::k27departure, Phase::rolling, 270, 0,
                           0, 0);
    EXPECT_EQ(roll->referenceToRunway, "27");
    // Aborting turns the departure into an arrival on the same runway, already committed and at
    // taxi speed, so it leaves the runway as a landed aircraft does.
    roll->abortTakeOff();
    EXPECT_EQ(roll->flightPlan, Plan::k27arrival);
    EXPECT_EQ(roll->speed, 0.006);
    EXPECT_EQ(roll->hitTestCounter, 6);
    EXPECT_EQ(roll->flightPhase, Phase::committedToLand);
    EXPECT_EQ(roll->referenceToRunway, "27");
}

// --- the panels ---

std::string shown(const ControlPanel* cp) {
    // Flattens the panel into one string: the instruction text, then the visible wide buttons as
    // number, label and action, then the 360 key. One comparison thus catches an unexpected button
    // as well as a missing one.
    std::string s = cp->lastInstructionGivenText->text;
    s += wideButtonsShown(cp);
    if (cp->button360Left->visible) s += " | 360";
    return s;
}

TEST_F(Parallel, PanelOnFinalAndTheRunwayChangeKey) {
    auto s = quiet(false);
    Aircraft* a = s->spawn(1);
    // A counter of 2 stands for an intercepted final, which the runway change key requires.
    // Changing runways sets it back to 1, and the key is gone until the next interception.
    a->hitTestCounter = 2;
    a->altitude = 300;
    a->showPanel();
    EXPECT_NE(dynamic_cast<ControlPanel3*>(panelOf(a)), nullptr);
    EXPECT_EQ(shown(panelOf(a)), "LANDING RUNWAY 04L | 3:CHANGE RUNWAYS=changeRunways | 360");
    panelOf(a)->button3Clicked();
    EXPECT_EQ(a->flightPlan, Plan::k04rarrival);
    EXPECT_EQ(a->referenceToRunway, "04r");
    EXPECT_TRUE(queuedFrom(a, "S_runway04r"));
    a->showPanel();
    EXPECT_EQ(shown(panelOf(a)), "LANDING RUNWAY 04R | 360");  // until re-intercepted
    panelOf(a)->buttonCloseClicked();
    // The interception is restored here, so the lower altitude alone must remove both keys: at 300
    // they are offered, at 283 no longer.
    a->altitude = 283;
    a->hitTestCounter = 2;
    a->showPanel();
    EXPECT_EQ(shown(panelOf(a)), "LANDING RUNWAY 04R");
    // Built before it committed: the change becomes a go-around.
    a->altitude = 300;
    // The refresh at 300 brings the change key back. The phase is then altered without another
    // refresh, so the click comes from a panel that no longer matches the aircraft.
    panelOf(a)->refreshPanel();
    a->flightPhase = Phase::committedToLand;
    // The earlier change queued the same runway clip, so the queue is emptied to prove that this
    // click adds none.
    sounds->voiceArray.clear();
    panelOf(a)->button3Clicked();
    EXPECT_EQ(a->flightPlan, Plan::goAround);
    EXPECT_FALSE(queuedInAnyVoice("S_runway04r"));
}

TEST_F(Parallel, CrossingPanelsOfBothFlows) {
    // The runway text and clip name the runway to be crossed, not the one landed on: code 1 in the
    // east flow lands on 04L and crosses 04R.
    struct Case {
        bool west;
        int code;
        const char* runwayText;
        const char* clip;
    };
    const Case cases[] = {
        {false, 1, "04R", "S_runway04r"},
        {false, 2, "04L", "S_runway04l"},
        {true, 1, "22R", "S_runway22r"},
        {true, 2, "22L", "S_runway22l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runwayText);
        auto s = quiet(c.west);
        Aircraft* a = s->spawn(c.code);
        a->flightPhase = Phase::taxiAndHold;
        // The phase is set by hand, so the stop flag that goes with holding has to be set as well;
        // the crossing click must then clear it.
        a->stopForAtc = true;
        a->showPanel();
        const std::string rw = c.runwayText;
        EXPECT_EQ(shown(panelOf(a)),
                  "HOLDING SHORT OF RUNWAY " + rw + " | 1:CROSS RUNWAY " + rw + "=crossRunway");
        panelOf(a)->button1Clicked();
        EXPECT_TRUE(queuedFrom(a, c.clip));
        EXPECT_EQ(a->flightPhase, Phase::taxiOut);
        EXPECT_FALSE(a->stopForAtc);
        // The crossing and hold-short read-backs share one runway clip. Without emptying the
        // queue, the clip from the first click would satisfy the second check.
        sounds->voiceArray.clear();
        a->showPanel();
        EXPECT_EQ(shown(panelOf(a)),
                  "CROSSING RUNWAY " + rw + " | 1:HOLD SHORT RUNWAY " + rw + "=holdShort");
        panelOf(a)->button1Clicked();
        EXPECT_EQ(a->flightPhase, Phase::taxiAndHold);
        EXPECT_TRUE(queuedFrom(a, c.clip));
    }
}

TEST_F(Parallel, DownwindButtonsOnlyOnRunway27AndTaxiReadBack) {
    auto w = quiet(true);
    Aircraft* a = w->spawn(6);
    a->altitude = 100;
    const std::pair<DownwindState, const char*> states[] = {
        {DownwindState::canExtend, "EXTEND DOWNWIND LEG"},
        {DownwindState::canShorten, "SHORTEN DOWNWIND LEG"},
        {DownwindState::canTurnBase, "TURN BASE LEG"},
        {DownwindState::null, ""}};
    for (const auto& [state, label] : states) {
        a->downwindState = state;
        a->showPanel();
        const std::string text = shown(panelOf(a));
        // The null state has an empty label, and a search for an empty string succeeds in any
        // text, so that case checks that the downwind wording is absent.
        if (*label)
            EXPECT_NE(text.find(label), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("DOWNWIND"), std::string::npos) << text;
        EXPECT_EQ(text.find("TURN BASE") != std::string::npos, state == DownwindState::canTurnBase);
        EXPECT_EQ(text.find("CHANGE"), std::string::npos);
        panelOf(a)->buttonCloseClicked();
    }
    a->downwindState = DownwindState::canTurnBase;
    a->showPanel();
    panelOf(a)->button3Clicked();
    EXPECT_EQ(a->headingAssigned, 180);
    EXPECT_EQ(a->hitTestCounter, 2);
    // Turning base uses up the downwind state, so the key cannot be offered a second time for the
    // same turn.
    EXPECT_EQ(a->downwindState, DownwindState::null);

    auto e = quiet(false);
    Aircraft* b = e->spawn(6);
    b->altitude = 500;
    b->showPanel();
    // The same spawn code in the east flow lands on runway 09, where the 360 is offered but no
    // downwind or runway change key.
    EXPECT_EQ(shown(panelOf(b)), "LANDING RUNWAY 09 | 360");
    panelOf(b)->buttonCloseClicked();
    // Turns the arrival into a departure waiting for taxi, so that the same aircraft can test the
    // runway 09 taxi button and its read-back.
    b->changeFlightPlan(7, 581, 148, 0, Plan::k09departure, Phase::requestingTaxi, 40, 0, 0, 0);
    b->apron = 3;
    sounds->voiceArray.clear();
    b->showPanel();
    EXPECT_EQ(shown(panelOf(b)), "REQUESTING TAXI | 1:TAXI TO RUNWAY 09=commenceTaxi09");
    panelOf(b)->button1Clicked();
    EXPECT_EQ(b->flightPhase, Phase::taxiing);
    EXPECT_TRUE(queuedFrom(b, "S_runway09"));
}

}  // namespace
