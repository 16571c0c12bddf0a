// The crossing-runway airport in west flow, headless on the test clock: the
// shift's set-up and schedule, its routes' particular cases replayed, the
// aircraft's rules of this flow and its control panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "aircraft/aircraft2.h"
#include "common/delegate.h"
#include "common/sounds.h"
#include "panel/control_panel2.h"
#include "platform/engine.h"
#include "routes/level_2/routes_level2.h"
#include "shell/main.h"
#include "shell/results.h"
#include "shift/effects.h"
#include "shift/info_bar.h"
#include "shift/level2.h"
#include "shift/overlays.h"
#include "tests/shift_fixture.h"
#include "tools/routemap/replay.h"

namespace {

using namespace shift_fixture;
using plat::Engine;

// --- the shift on a real Main ---

class WestShift : public MainOnStage {
  protected:
    void SetUp() override { putMainOnStage(5); }

    // In the tests below timerInstance 1 starts the campaign shift and 12 starts continuous play
    // at night. Values the shift takes over from Main, such as level or continuousPlayIntensity,
    // are set on main_ before this call.
    Held<Level2> start(int timerInstance) {
        return startShift<Level2>(screen::kLevel2, timerInstance);
    }
};

// Checks the state straight after construction, then lets the clock run with Main paused to find
// the moment the first small aircraft appears.
TEST_F(WestShift, SetUpPlacesThreeFlightsAndNoSmallAircraftBefore80s) {
    // Zeroed so that the count of 2 checked further down comes from the two departures that set-up
    // places, and from nothing earlier.
    main_->numTimesTaxiSymbolShown = 0;
    auto shift = start(1);
    ASSERT_EQ(shift->aircraftArray.size(), 30u);
    EXPECT_NE(dynamic_cast<Aircraft2*>(shift->aircraftArray[0]), nullptr);
    EXPECT_EQ(shift->bg->itemName(), "Level2_bg");

    Aircraft* arr = shift->aircraftArray[0];
    Aircraft* south = shift->aircraftArray[1];
    Aircraft* west = shift->aircraftArray[2];
    EXPECT_EQ(arr->flightPlan, Plan::k24arrival);
    EXPECT_EQ(arr->flightPhase, Phase::finalApproach);
    EXPECT_EQ(arr->referenceToRunway, "30");
    EXPECT_EQ(south->flightPlan, Plan::k30departure);
    EXPECT_EQ(south->flightPhase, Phase::requestingTaxi);
    EXPECT_EQ(south->parkingSpot, "apron1stand3");
    EXPECT_EQ(south->apron, 1);
    EXPECT_EQ(west->flightPlan, Plan::k24departure);
    EXPECT_EQ(west->parkingSpot, "apron2stand2");
    EXPECT_EQ(west->apron, 2);
    // The shift works from a fixed pool of 30 aircraft. Set-up uses slots 0 to 2, so the other 27
    // are inactive and the queue of free aircraft begins at slot 3.
    for (int i = 3; i < 30; ++i)
        EXPECT_FALSE(shift->aircraftArray[i]->active) << i;
    EXPECT_EQ(shift->nextAvailableAircraft.front()->arrayPos, 3);
    // Goes through every stand, so a stand booked by mistake fails as surely as one of the two
    // that should be booked and is not.
    for (const StandSpec& stand : shift->stands.all()) {
        const std::string s = stand.name;
        EXPECT_EQ(shift->stands.booked(s), s == "apron1stand3" || s == "apron2stand2") << s;
    }
    EXPECT_EQ(main_->numTimesTaxiSymbolShown, 2);
    EXPECT_EQ(supervisorCount(shift), 0);

    main_->paused = true;  // timers run on, nothing moves
    // Counts over the whole pool, idle slots included, so it also relies on an unused aircraft not
    // carrying the k18arrival plan.
    auto smallOnes = [&] {
        return std::count_if(shift->aircraftArray.begin(), shift->aircraftArray.end(),
                             [](Aircraft* a) { return a->flightPlan == Plan::k18arrival; });
    };
    // One millisecond before and then exactly on the mark, which pins the start of small traffic
    // to 80000 ms rather than to somewhere near it.
    at(79999);
    EXPECT_EQ(smallOnes(), 0);
    at(80000);
    EXPECT_EQ(smallOnes(), 1);
    EXPECT_EQ(supervisorCount(shift), 0);  // no light-traffic warning
}

// The first main tick draws a runway at random, so a single seed would prove little. Over twelve
// seeds both arrivals must turn up at slot 3, and no other plan may.
TEST_F(WestShift, EveryMainTickFromTheFirstDrawsEitherRunway) {
    std::set<Plan> firstPlans;
    for (int seed = 1; seed <= 12; ++seed) {
        // The engine is reset for every seed, so the Main that the fixture made cannot be used
        // again. A new one is put on the stage and main_ is pointed at it before the shift starts.
        Engine::get().resetForTests();
        plat::seedRandom(seed);
        main_ = plat::Stage::get().addChild(std::make_unique<Main>());
        auto shift = start(1);
        main_->paused = true;
        // With Main paused the aircraft stay where they are while the timers run, and the first
        // main tick falls at 25000 ms.
        at(25000);
        ASSERT_EQ(shift->timerActionCounter, 1);
        Aircraft* a = shift->aircraftArray[3];
        firstPlans.insert(a->flightPlan);
        // The apron follows from the runway drawn: arrivals on 24 are given apron 1 and arrivals
        // on 30 apron 2.
        EXPECT_EQ(a->apron, a->flightPlan == Plan::k24arrival ? 1 : 2);
    }
    EXPECT_EQ(firstPlans, (std::set<Plan>{Plan::k24arrival, Plan::k30arrival}));
}

// Walks the clock through the whole campaign shift in order. The stages depend on each other,
// since tick count, level and background carry over, so they can't be checked singly or shuffled.
TEST_F(WestShift, CampaignScheduleFromLevel6EndsInGameOver) {
    main_->level = 6;
    auto shift = start(1);
    // Keeps the traffic still for over 17 minutes of game time, so no collision can end the run
    // before the schedule does.
    main_->paused = true;
    EXPECT_EQ(shift->infoBar->levelText->text, "6");

    struct Stage {
        plat::Ms startMs;
        // Counted from the start of the shift, not from the previous stage. The figures fit ticks
        // of 25 s at first (7 x 25000 = 175000) and then of 20 s (9 more ticks in the 180000 ms up
        // to 355000).
        int ticks;  // main ticks when it starts
        int level;
        const char* text;
        // Null where the stage raises no level. Otherwise the banner names the level just
        // finished, one below the level field: the stage at 355000 sets level 7 and shows LEVEL 6
        // COMPLETE.
        const char* banner;
    };
    const Stage stages[] = {
        {175000, 7, 6, "\nTraffic intensity is about to increase a little.", nullptr},
        {355000, 16, 7, "\nI hope you like working in the dark, because it's that time again.",
         "LEVEL 6 COMPLETE"},
        {495000, 20, 8, "\nRise and shine!  Look alive, here comes a bunch more traffic.",
         "LEVEL 7 COMPLETE"},
        {671000, 31, 9,
         "More snow on the way.  Great if you are a skier, bad if you are a controller.",
         "LEVEL 8 COMPLETE"},
        {821000, 37, 10,
         "The snow will be gone soon, thankfully.  We have a rush of traffic on the way.",
         "LEVEL 9 COMPLETE"},
        {1031000, 52, 11, "\nA job well done!  Your shift is over.", "LEVEL 10 COMPLETE"},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.startMs);
        // The millisecond before the stage must not show its text yet, so both an early and a late
        // start are caught.
        at(s.startMs - 1);
        EXPECT_FALSE(shows(shift, s.text));
        at(s.startMs);
        EXPECT_EQ(shift->timerActionCounter, s.ticks);
        EXPECT_TRUE(shows(shift, s.text));
        EXPECT_EQ(main_->level, s.level);
        EXPECT_EQ(shift->infoBar->levelText->text, std::to_string(s.level));
        // Banners of earlier stages may still be children of the shift, so only the last one is
        // compared. The first stage must have none at all.
        const auto banners = childrenOf<LevelCompleteIndicator>(shift);
        if (s.banner) {
            ASSERT_FALSE(banners.empty());
            EXPECT_EQ(banners.back()->text, s.banner);
        } else {
            EXPECT_TRUE(banners.empty());
        }
        // The change to night lags the message by 3500 ms, so the shift turns dark at 358500 and
        // is still light one millisecond earlier. Background frame 4 is the dark one.
        if (s.startMs == 355000) {
            // The east flow's own night text is not shown.
            EXPECT_FALSE(shows(shift,
                               "Pour yourself some more coffee.  I need you to stick around for "
                               "the night shift."));
            at(s.startMs + 3499);
            EXPECT_FALSE(shift->night);
            at(s.startMs + 3500);
            EXPECT_TRUE(shift->night);
            EXPECT_EQ(shift->bg->currentFrame(), 4);
        }
        // Daylight returns with the same 3500 ms lag. Tick 21 then comes 16000 ms after the stage
        // starts, at 495000 + 16000 = 511000, which shows that the tick period has changed here.
        if (s.startMs == 495000) {
            at(s.startMs + 3500);
            EXPECT_FALSE(shift->night);
            EXPECT_EQ(shift->bg->currentFrame(), 1);
            // Tick 21 spawns a normal jet, then lets slow jets in.
            at(510999);
            EXPECT_FALSE(shift->smallJetsTurnedOn);
            at(511000);
            EXPECT_EQ(shift->timerActionCounter, 21);
            EXPECT_TRUE(shift->smallJetsTurnedOn);
            EXPECT_TRUE(shows(
                shift, "\nI may throw in the odd slower jet to make things interesting for you."));
        }
        // Snow is an object that exists only while it snows: it is made 3500 ms into this stage
        // along with background frame 3, and is null again 3500 ms into the next one.
        if (s.startMs == 671000) {
            at(s.startMs + 3500);
            ASSERT_NE(shift->snow, nullptr);
            EXPECT_EQ(shift->snow->direction, "east");
            EXPECT_EQ(shift->snow->x, 0);
            EXPECT_EQ(shift->snow->y, 220);
            EXPECT_EQ(shift->bg->currentFrame(), 3);
        }
        if (s.startMs == 821000) {
            at(s.startMs + 3500);
            EXPECT_EQ(shift->snow, nullptr);
            EXPECT_EQ(shift->bg->currentFrame(), 1);
        }
    }
    // _lives counts mishaps upwards, so 0 means that none happened during the whole schedule.
    EXPECT_EQ(shift->_lives, 0);
    // The last message stays up for 5500 ms before the screen changes. Up to the millisecond
    // before that the same shift must still be the current screen.
    at(1031000 + 5499);
    EXPECT_EQ(main_->current(), shift);
    at(1031000 + 5500);
    EXPECT_NE(dynamic_cast<GameOver*>(main_->current()), nullptr);
    // The level set by the last stage is still on Main after the shift has given way to the game
    // over screen.
    EXPECT_EQ(main_->level, 11);
}

// The intermission after the east-flow shift starts this one with the run's
// salary and mishaps.
TEST_F(WestShift, IntermissionLeadsHereWithTheRunCarriedOn) {
    // Score, lives and level are set on Main before the intermission opens. The new shift has to
    // pick them up by itself, because nothing here passes them on.
    main_->score = 41234;
    main_->lives = 1;
    main_->level = 6;
    main_->nextEvent(screen::kIntermission1, 1);
    auto* pause = dynamic_cast<Intermission*>(main_->current());
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(pause->nextButton, nullptr);
    // Pressing the button only asks for the next screen. The frames stepped afterwards let the
    // change take place before the current screen is read again.
    pause->nextButton->action();
    Engine::get().stepFrames(2);
    auto* shift = dynamic_cast<Level2*>(main_->current());
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->timerInstance, 2);  // stage 1 made
    EXPECT_EQ(shift->_score, 41234);
    EXPECT_EQ(shift->_lives, 1);
    EXPECT_EQ(shift->infoBar->salaryText->text, "41234");
    EXPECT_EQ(shift->infoBar->levelText->text, "6");
}

// Lives count mishaps, not chances left: the run starts with 2, one collision makes 3, and 3 ends
// the game.
TEST_F(WestShift, ThirdMishapEndsTheRunInGameOver) {
    main_->lives = 2;
    auto shift = start(1);
    shift->collision();
    EXPECT_TRUE(shows(shift, "That's three strikes, and you are out!  Gotta keep 'em separated!"));
    // Counted from the present clock, because the delay of 5500 ms runs from the collision and not
    // from the start of the shift.
    at(Engine::get().clock() + 5500);
    EXPECT_NE(dynamic_cast<GameOver*>(main_->current()), nullptr);
    EXPECT_EQ(main_->lives, 3);
}

// In continuous play at night the slow jets are on from the start, yet the text about them still
// waits for tick 21.
TEST_F(WestShift, ContinuousPlayAtNightStartsDarkAndStillShowsTheSlowJetText) {
    // Acts as the tick period in milliseconds here: tick 21 falls at 21 x 10000 = 210000. It has
    // to be set before the shift is made.
    main_->continuousPlayIntensity = 10000;
    auto shift = start(12);
    EXPECT_TRUE(shift->night);
    EXPECT_TRUE(shift->smallJetsTurnedOn);
    EXPECT_EQ(shift->bg->currentFrame(), 4);
    EXPECT_EQ(shift->infoBar->levelText->text, "-");
    EXPECT_EQ(supervisorCount(shift), 0);
    main_->paused = true;
    at(209999);
    EXPECT_EQ(supervisorCount(shift), 0);
    at(210000);
    EXPECT_EQ(shift->timerActionCounter, 21);
    EXPECT_TRUE(
        shows(shift, "\nI may throw in the odd slower jet to make things interesting for you."));
}

// --- routes, replayed on a quiet shift ---

using CountingShift = PayRecording<Level2>;
using Field = replay::Field<CountingShift>;

// Flies until done; a stop at a hold line is cleared one frame later (the
// crossing while waiting to cross, else the take-off) unless `clear` is off.
bool fly(Aircraft* a, const std::function<bool()>& done, int limit, bool clear = true,
         std::vector<plat::Point>* path = nullptr) {
    // The condition is tested before each frame, so one that already holds costs no frame at all,
    // and a condition that counts something is called once per frame.
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        if (clear && a->stopForAtc) {
            if (a->flightPhase == Phase::taxiAndHold)
                a->crossRunway();
            else
                a->takeoff();
        }
        Engine::get().stepFrames(1);
        if (path && a->active) path->push_back({a->posX, a->posY});
    }
    // One more test after the last frame, so a condition first met on exactly that frame still
    // counts as reached.
    return done();
}

int runwayOf(Plan plan) {
    // Needs a plan name that begins with a two-digit runway: a name starting with 24 gives 24. A
    // name starting with anything but a digit makes stoi throw, which fails the test.
    return std::stoi(std::string(name(plan)).substr(0, 2));
}

// The departures spawned at set-up leave from their stands like the others.
TEST(WestRoutes, SpawnedDeparturesLeave) {
    // Code 3 is the runway 24 departure from apron 2 and code 5 the runway 30 departure from apron
    // 1. Each gets its own field, so the count of departures is 1 in both rounds.
    for (int code : {3, 5}) {
        SCOPED_TRACE(code);
        Field f;
        Aircraft* a = f.spawn(code);
        a->parkingSpot = code == 3 ? "apron2stand2" : "apron1stand3";
        // The stand is booked by hand, as an arrival parking there would have done. Without it the
        // check that leaving frees the stand would pass for nothing.
        f.shift->stands.setBooked(a->parkingSpot, true);
        a->commenceTaxi(code == 3 ? 24 : 30);
        ASSERT_TRUE(fly(
            a, [a] { return !a->active; }, 4000));
        EXPECT_FALSE(f.shift->stands.booked(code == 3 ? "apron2stand2" : "apron1stand3"));
        EXPECT_EQ(f.main->departures, 1);
    }
}

// Follows one departure through every clearance it needs, with fly's automatic clearing turned off
// so that each stop is seen and released by the test itself.
TEST(WestRoutes, RunwayTwentyFourDepartureCrossesThirty) {
    Field f;
    Aircraft* a = f.spawn(3);
    a->parkingSpot = "apron2stand2";
    f.shift->stands.setBooked("apron2stand2", true);
    a->commenceTaxi(24);
    EXPECT_EQ(a->flightPhase, Phase::taxiAndHold);  // while still pushing back
    ASSERT_TRUE(fly(
        a, [a] { return a->hitTestCounter == 1; }, 2000, false));
    // While the crossing lies ahead, the runway the aircraft refers to is the one it must cross.
    // It becomes 24, its own, only when the crossing is cleared.
    EXPECT_EQ(a->referenceToRunway, "30");
    EXPECT_FALSE(f.shift->stands.booked("apron2stand2"));
    ASSERT_TRUE(fly(
        a, [a] { return a->stopForAtc; }, 2000, false));
    // hitTestCounter is the index of the checkpoint the aircraft is heading for. It stays at 4
    // while the aircraft waits at the crossing hold line.
    EXPECT_EQ(a->hitTestCounter, 4);
    EXPECT_NEAR(a->posX, 215, 15);
    EXPECT_NEAR(a->posY, 354, 15);
    // Waiting must not wear off: after 100 frames without a clearance the aircraft is still
    // stopped.
    Engine::get().stepFrames(100);
    EXPECT_TRUE(a->stopForAtc);
    a->crossRunway();
    EXPECT_EQ(a->flightPhase, Phase::taxiOut);
    EXPECT_EQ(a->referenceToRunway, "24");
    ASSERT_TRUE(fly(
        a, [a] { return a->flightPhase == Phase::taxiing; }, 100, false));
    // Line-up clearance only: through the hold line, stopped at the line-up point.
    a->lineUp();
    ASSERT_TRUE(fly(
        a, [a] { return a->stopForAtc; }, 2000, false));
    EXPECT_EQ(a->hitTestCounter, 9);
    // Past the hold line, holding short is no longer possible, and the flag records that. A
    // take-off clearance from here starts the roll at once.
    EXPECT_TRUE(a->cantHoldShort);
    a->takeoff();
    EXPECT_EQ(a->flightPhase, Phase::rolling);
    ASSERT_TRUE(fly(
        a, [a] { return a->flightPhase == Phase::departed; }, 2000, false));

    // Cleared to cross during the pushback: no stop at the crossing hold line;
    // a hold-short while crossing withdraws it again.
    for (bool holdAgain : {false, true}) {
        SCOPED_TRACE(holdAgain);
        Aircraft* b = f.spawn(3);
        b->parkingSpot = "apron2stand2";
        b->commenceTaxi(24);
        b->crossRunway();
        if (holdAgain) {
            b->holdShort();
            EXPECT_EQ(b->flightPhase, Phase::taxiAndHold);
            EXPECT_EQ(b->referenceToRunway, "30");
        }
        // Counts frames spent stopped, not separate stops. The condition ends the flight on the
        // first stopped frame at checkpoint 4, so one stop there gives 1, and passing through to
        // index 5 gives 0.
        int stops = 0;
        ASSERT_TRUE(fly(
            b,
            [&] {
                stops += b->stopForAtc;
                return b->hitTestCounter == 5 || (b->stopForAtc && b->hitTestCounter == 4);
            },
            3000, false));
        EXPECT_EQ(b->stopForAtc, holdAgain);
        EXPECT_EQ(stops, holdAgain ? 1 : 0);
        // The next round puts another aircraft on the same stand and route, so this one is taken
        // off the field first.
        b->deletePlane();
    }
}

// An arrival that finds its apron full must wait at a fixed point, registered in the apron's
// holding slot, and be released by the first departure that frees a stand.
TEST(WestRoutes, FullApronsHoldTheArrivalUntilADepartureLeaves) {
    struct Case {
        int arrivalCode, departureCode, apron, runway;
        const char* depStand;
        double waitX, waitY;
    };
    for (const Case& c : {Case{1, 5, 1, 30, "apron1stand2", 184, 473},
                          Case{6, 7, 3, 18, "apron3stand1", 389, 340}}) {
        SCOPED_TRACE(c.arrivalCode);
        Field f;
        const std::string prefix = std::string("apron") + std::to_string(c.apron);
        // Books each stand whose name starts with the apron's prefix. rfind with position 0 can
        // match only at the beginning, so it works as a starts-with test.
        for (const StandSpec& s : f.shift->stands.all())
            if (std::string(s.name).rfind(prefix, 0) == 0) f.shift->stands.book(s.name);
        Aircraft* arr = f.spawn(c.arrivalCode);
        // Points at the shift's own slot rather than at a copy of it, so later reads see the
        // arrival enter the slot and leave it again.
        Aircraft** slot = holdingSlot(*f.shift, c.apron);
        ASSERT_TRUE(fly(
            arr, [&] { return *slot == arr; }, 6000));
        EXPECT_EQ(arr->speed, 0);
        const int waitIndex = arr->hitTestCounter;
        EXPECT_EQ(waitIndex, c.apron == 1 ? 7 : 9);
        EXPECT_NEAR(arr->posX, c.waitX, 15);
        EXPECT_NEAR(arr->posY, c.waitY, 15);
        // The arrival must not creep on while no stand is free, so its checkpoint index is the
        // same 100 frames later.
        Engine::get().stepFrames(100);
        EXPECT_EQ(arr->hitTestCounter, waitIndex);

        // A departure of that apron, placed on its stand, leaves.
        Aircraft* dep = f.spawn(c.apron == 1 ? 5 : 1);
        const StandSpec& s = parkedOn(crossingWestStands(), c.depStand);
        // The aircraft may have been spawned as something else: for apron 3 it starts as code 1, a
        // runway 24 arrival. This call turns it into the wanted departure standing at the stand's
        // own position and heading.
        dep->changeFlightPlan(c.departureCode, s.x, s.y, 0,
                              c.departureCode == 5 ? Plan::k30departure : Plan::k18departure,
                              Phase::requestingTaxi, s.heading, 0, 0, 0);
        // The new route is flown from its beginning. An index left from the old plan would also
        // spoil the wait for index 1 below.
        dep->hitTestCounter = 0;
        dep->apron = c.apron;
        dep->parkingSpot = c.depStand;
        dep->commenceTaxi(c.runway);
        // Reaching index 1 is the moment a departure gives up its stand. The waiting arrival must
        // be released at that same point, not later.
        ASSERT_TRUE(fly(
            dep, [&] { return dep->hitTestCounter == 1; }, 400, false));
        EXPECT_EQ(*slot, nullptr);
        EXPECT_GT(arr->speed, 0);
        ASSERT_TRUE(fly(
            arr, [&] { return Field::parked(arr); }, 3000, false));
        // Every other stand of the apron is still booked, so the arrival can only have taken the
        // one just freed.
        EXPECT_EQ(arr->parkingSpot, c.depStand);
    }
}

// An aborted take-off turns a departure into an arrival that has already touched down. It taxis to
// the apron used by landings on that runway, which differs from the one it left: code 3 leaves
// apron 2 and parks on apron 1.
TEST(WestRoutes, AbortedTakeOffTaxisInLikeALandedArrival) {
    struct Case {
        int code;
        const char* stand;
        Plan planAtStand;
        const char* apronPrefix;
        int exitIndex;
    };
    for (const Case& c : {Case{3, "apron2stand2", Plan::k24arrival, "apron1", 5},
                          Case{5, "apron1stand3", Plan::k30arrival, "apron2", 5}}) {
        SCOPED_TRACE(c.code);
        Field f;
        Aircraft* a = f.spawn(c.code);
        a->parkingSpot = c.stand;
        f.shift->stands.setBooked(c.stand, true);
        a->commenceTaxi(runwayOf(a->flightPlan));
        a->crossRunway();
        a->takeoff();
        ASSERT_TRUE(fly(
            a, [a] { return a->flightPhase == Phase::rolling; }, 3000));
        a->abortTakeOff();
        // The abort puts the aircraft straight onto the arrival route at the checkpoint where it
        // leaves the runway, with no frame stepped in between.
        EXPECT_EQ(a->hitTestCounter, c.exitIndex);
        EXPECT_EQ(a->flightPhase, Phase::committedToLand);
        ASSERT_TRUE(fly(
            a, [a] { return Field::parked(a); }, 6000))
            << a->posX << ", " << a->posY << " checkpoint " << a->hitTestCounter;
        // An aborted take-off adds to the landings once the aircraft is parked.
        EXPECT_EQ(f.main->landings, 1);
        EXPECT_EQ(a->flightPlan, c.planAtStand);
        EXPECT_EQ(a->parkingSpot.rfind(c.apronPrefix, 0), 0u) << a->parkingSpot;
    }
    // Runway 18: from the parked small aircraft's departure.
    Field f;
    // A small arrival that lands, parks and then asks for taxi by itself. That landing already
    // counts as one, so the total is 2 after the aborted take-off.
    Aircraft* a = f.spawn(6);
    ASSERT_TRUE(fly(
        a, [a] { return a->flightPhase == Phase::requestingTaxi; }, 8000));
    a->commenceTaxi(18);
    a->takeoff();
    ASSERT_TRUE(fly(
        a, [a] { return a->flightPhase == Phase::rolling; }, 3000));
    a->abortTakeOff();
    EXPECT_EQ(a->flightPlan, Plan::k18arrival);
    EXPECT_EQ(a->hitTestCounter, 6);
    EXPECT_EQ(a->speed, 0.006);
    ASSERT_TRUE(fly(
        a, [a] { return Field::parked(a); }, 6000));
    EXPECT_EQ(f.main->landings, 2);
}

TEST(WestRoutes, RunwayChangeLeadsOntoTheOtherFinalAndLands) {
    struct Case {
        int code;
        // The point the aircraft heads straight for as soon as the change is ordered.
        plat::Point breakOffTo;
        RunwayChangeStatus breakOff;
        std::vector<RunwayChangeStep> steps;
        // Threshold of the runway it ends up on, not of the one it was first sent to.
        double thldX, thldY;
        const char* apronPrefix;
    };
    // The steps form a chain: the next status of each step is the status the following one starts
    // from. The first step also names the arrival plan for the other runway.
    const Case cases[] = {
        {1,
         {680, 460},
         RunwayChangeStatus::breakOffFrom24,
         {{RunwayChangeStatus::breakOffFrom24,
           {254, 363},
           true,
           270,
           RunwayChangeStatus::joinBaseFor30,
           0,
           Plan::k30arrival},
          {RunwayChangeStatus::joinBaseFor30,
           {391, 284},
           true,
           300,
           RunwayChangeStatus::baseFor30,
           200},
          {RunwayChangeStatus::baseFor30,
           {359, 343},
           true,
           300,
           RunwayChangeStatus::establishingFinal30,
           300}},
         310,
         394,
         "apron2"},
        {2,
         {680, 269},
         RunwayChangeStatus::breakOffFrom30,
         {{RunwayChangeStatus::breakOffFrom30,
           {254, 363},
           false,
           270,
           RunwayChangeStatus::joinBaseFor24,
           0,
           Plan::k24arrival},
          {RunwayChangeStatus::joinBaseFor24,
           {404, 440},
           false,
           240,
           RunwayChangeStatus::baseFor24,
           340},
          {RunwayChangeStatus::baseFor24,
           {364, 381},
           false,
           240,
           RunwayChangeStatus::establishingFinal24,
           240}},
         317,
         328,
         "apron1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Field f;
        Aircraft* a = f.spawn(c.code);
        Engine::get().stepFrames(5);
        ASSERT_EQ(a->hitTestCounter, 2);
        // FASTER or SLOWER first: that speed comes back at the new gate.
        c.code == 1 ? a->speedUp() : a->slowDown();
        // Worked out before changeRunways, from the position the aircraft has at that moment. No
        // frame runs before the comparison, so the two headings must be equal.
        const int breakOff = DelegateClass::directPoint(a->body, c.breakOffTo.x, c.breakOffTo.y);
        a->changeRunways();
        EXPECT_EQ(a->headingAssigned, breakOff);
        // The index drops from 2 back to 1, because the aircraft has to meet a gate again, this
        // time on the other final.
        EXPECT_EQ(a->hitTestCounter, 1);
        EXPECT_EQ(a->changingRunwayStatus, c.breakOff);
        flyRunwayChange(a, c.steps);
        EXPECT_EQ(a->thldX, c.thldX);
        EXPECT_EQ(a->thldY, c.thldY);
        // The new gate is met before touchdown (checked above); touchdown
        // leaves the index.
        EXPECT_EQ(a->hitTestCounter, 3);
        ASSERT_TRUE(fly(
            a, [a] { return Field::parked(a); }, 6000))
            << a->posX << ", " << a->posY << " checkpoint " << a->hitTestCounter;
        EXPECT_EQ(a->parkingSpot.rfind(c.apronPrefix, 0), 0u) << a->parkingSpot;
        // The status is not reset by landing or parking: a parked aircraft still holds the one set
        // by the last step.
        EXPECT_EQ(a->changingRunwayStatus, c.steps.back().next);
    }
}

// With the two stands of the initial departures taken, three arrivals on each runway must fill the
// rest in a fixed order that skips the booked one. Apron 3 fills stand 2 before stand 1.
TEST(WestRoutes, ShiftStartStandsFillInOrder) {
    Field f;
    f.shift->stands.setBooked("apron1stand3", true);
    f.shift->stands.setBooked("apron2stand2", true);
    std::vector<std::string> south, west, small;
    for (int i = 0; i < 3; ++i) {
        for (int code : {1, 2}) {
            Aircraft* a = f.spawn(code);
            ASSERT_TRUE(fly(
                a, [a] { return Field::parked(a); }, 6000));
            (code == 1 ? south : west).push_back(a->parkingSpot);
        }
    }
    for (int i = 0; i < 2; ++i) {
        Aircraft* a = f.spawn(6);
        ASSERT_TRUE(fly(
            a, [a] { return Field::parked(a); }, 8000));
        small.push_back(a->parkingSpot);
    }
    EXPECT_EQ(south, (std::vector<std::string>{"apron1stand1", "apron1stand2", "apron1stand4"}));
    EXPECT_EQ(west, (std::vector<std::string>{"apron2stand1", "apron2stand3", "apron2stand4"}));
    EXPECT_EQ(small, (std::vector<std::string>{"apron3stand2", "apron3stand1"}));
}

// --- aircraft rules ---

TEST(WestAircraft, DepartureSalaryFollowsTheTimeSinceTheTaxiRequest) {
    // One sample from each of three pay levels, the longer the wait the lower the pay. The limits
    // between them are not tested. elapsedTime is in milliseconds, so 46 s is set as 46000.
    for (auto [seconds, pay] : {std::pair{46, 2000.0}, {96, 1000.0}, {200, 500.0}}) {
        Field f;
        Aircraft* a = f.spawn(5);
        a->parkingSpot = "apron1stand3";
        a->elapsedTime = seconds * 1000.0;
        // Drops payments recorded so far, so the single entry checked next is the one made by
        // setScore.
        f.shift->pays.clear();
        a->setScore();
        ASSERT_EQ(f.shift->pays.size(), 1u);
        EXPECT_DOUBLE_EQ(f.shift->pays[0], pay) << seconds;
    }
}

TEST(WestAircraft, TaxiHoldAndCrossRules) {
    Field f;
    Aircraft* south = f.spawn(5);
    south->commenceTaxi(30);
    // Runway 30 is reached from apron 1 without a crossing, so this departure is taxiing at once,
    // whereas one for runway 24 begins in taxiAndHold.
    EXPECT_EQ(south->flightPhase, Phase::taxiing);
    EXPECT_EQ(south->speed, 0.003);
    // Holding short must take back the clearance from either phase. Both flags are set in each
    // round, so a flag that holdShort forgets shows up.
    for (Phase phase : {Phase::liningUp, Phase::clearedForTakeoff}) {
        south->flightPhase = phase;
        south->lineUpClearanceGiven = south->takeoffClearanceGiven = true;
        south->holdShort();
        EXPECT_EQ(south->flightPhase, Phase::taxiing);
        EXPECT_FALSE(south->lineUpClearanceGiven || south->takeoffClearanceGiven);
    }
    south->commenceTaxi(99);  // unknown runway keeps the plan
    EXPECT_EQ(south->flightPlan, Plan::k30departure);

    // Taxi requests are spoken from the third on.
    f.main->numTimesTaxiSymbolShown = 1;
    // Starting from 1, this aircraft's request is the second and shows symbol frame 2. The next
    // one is the third and shows frame 3.
    Aircraft* a = f.spawn(3);
    EXPECT_EQ(a->requestingTaxiSymbol->currentFrame(), 2);
    Aircraft* b = f.spawn(3);
    EXPECT_EQ(b->requestingTaxiSymbol->currentFrame(), 3);
}

// --- the panel ---

class WestPanel : public MainOnStage {
  protected:
    void SetUp() override {
        putMainOnStage(3);
        main_->voiceOn = true;
        main_->nextEvent(screen::kLevel2, 1);
        shift = dynamic_cast<Level2*>(main_->current());
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test goes on
        // with a null shift.
        ASSERT_NE(shift, nullptr);
        shift->timer36->stop();
        shift->timer0612->stop();
        sounds = main_->sounds;
        holdVoiceQueue();
    }

    // Checks that the aircraft opened this flow's own kind of panel, but returns it as the base
    // class, which holds the buttons the tests press.
    ControlPanel* open(Aircraft* a) {
        a->showPanel();
        EXPECT_NE(dynamic_cast<ControlPanel2*>(panelOf(a)), nullptr);
        return panelOf(a);
    }

    Level2* shift = nullptr;
};

// "status[ v] | 1:label=key ..." and the pairs by label.
std::string shown(const ControlPanel* cp) {
    std::string s = cp->lastInstructionGivenText->text;
    if (cp->lastInstructionGivenText->y == ControlPanel::kStatusLoweredY) s += " v";
    s += wideButtonsShown(cp);
    // The mark is added right after the wide buttons, and button 3 is the last of them, so it
    // reads as belonging to that button.
    if (cp->button3->visible && cp->button3->y == ControlPanel::kButton3RaisedY) s += "^";
    // Only the first pair spells out its type and the others take it over, so every entry must be
    // the same two pointer types. The order here is the order in which the labels appear in the
    // expected texts.
    for (const auto& [b, t] : {std::pair{cp->buttonLeft, cp->buttonLefttext},
                               {cp->buttonRight, cp->buttonRighttext},
                               {cp->button360Left, cp->button360Lefttext},
                               {cp->button360Right, cp->button360Righttext},
                               {cp->buttonDepartureLeft, cp->buttonDepartureLefttext},
                               {cp->buttonDepartureRight, cp->buttonDepartureRighttext}})
        if (b->visible) s += " | " + t->text;
    return s;
}

TEST_F(WestPanel, InitialDeparturesReadBackTheirOwnRunway) {
    Aircraft* south = shift->aircraftArray[1];
    Aircraft* west = shift->aircraftArray[2];
    EXPECT_EQ(shown(open(south)), "REQUESTING TAXI | 1:TAXI TO RUNWAY 30=commenceTaxi30");
    panelOf(south)->button1Clicked();
    EXPECT_EQ(south->flightPlan, Plan::k30departure);
    EXPECT_TRUE(queuedFrom(south, "S_runway30"));
    EXPECT_TRUE(queuedFrom(south, "S_taxiingTo"));
    // The queue is emptied so that phrases from the first aircraft can't be found in the checks
    // that follow.
    sounds->voiceArray.clear();

    EXPECT_EQ(shown(open(west)), "REQUESTING TAXI | 1:TAXI TO RUNWAY 24=commenceTaxi24");
    panelOf(west)->button1Clicked();
    EXPECT_TRUE(queuedFrom(west, "S_runway24"));
    Engine::get().stepFrames(10);
    // Waiting to cross from the first moment, still pushing back.
    EXPECT_EQ(shown(open(west)), "HOLDING SHORT OF RUNWAY 30 | 1:CROSS RUNWAY 30=crossRunway");
    panelOf(west)->button1Clicked();
    EXPECT_EQ(west->flightPhase, Phase::taxiOut);
    Engine::get().stepFrames(10);
    EXPECT_EQ(shown(open(west)), "CROSSING RUNWAY 30 | 1:HOLD SHORT RUNWAY 30=holdShort");
    // The runway 30 phrase must come from the hold-short read-back, so anything queued by earlier
    // clicks is removed first.
    sounds->voiceArray.clear();
    panelOf(west)->button1Clicked();
    EXPECT_EQ(west->flightPhase, Phase::taxiAndHold);
    EXPECT_TRUE(queuedFrom(west, "S_willHoldShort"));
    EXPECT_TRUE(queuedFrom(west, "S_runway30"));
}

// Sets an aircraft's fields directly instead of flying it, and compares everything the panel shows
// in that state.
TEST_F(WestPanel, DecisionTable) {
    Aircraft* a = shift->aircraftArray[0];  // on final for 24, checkpoint 2
    Engine::get().stepFrames(2);
    struct Case {
        std::function<void()> set;
        const char* expected;
    };
    // The rows build on each other: each changes a few fields and inherits the rest, so they can't
    // be reordered. The altitude of 0 set in one row, for example, still holds in all later ones.
    const Case cases[] = {
        {[] {},
         "LANDING RUNWAY 24 | 3:CHANGE RUNWAYS=changeRunways | SLOWER | FASTER | 360 LEFT | 360 "
         "RIGHT"},
        {[a] { a->speedAdjusted = 0.8; },
         "LANDING RUNWAY 24 | 3:CHANGE RUNWAYS=changeRunways | "
         "FASTER | 360 LEFT | 360 RIGHT"},
        {[a] {
             // Undoes the row before, where an adjusted speed of 0.8 had removed the SLOWER
             // button.
             a->speedAdjusted = 1;
             a->changingRunwayStatus = RunwayChangeStatus::joinBaseFor30;
         },
         "CHANGING RUNWAYS | SLOWER | FASTER | 360 LEFT | 360 RIGHT"},
        {[a] {
             a->changingRunwayStatus = RunwayChangeStatus::normal;
             a->flightPlan = Plan::k18arrival;
         },
         "LANDING RUNWAY 18 | SLOWER | FASTER | 360 LEFT | 360 RIGHT"},
        {[a] {
             a->flightPlan = Plan::k24arrival;
             a->flightPhase = Phase::committedToLand;
         },
         "LANDING RUNWAY 24 | 2:GO AROUND!=goAround | SLOWER | FASTER"},
        {[a] { a->altitude = 0; }, "LANDING RUNWAY 24 v"},
        {[a] { a->flightPhase = Phase::taxiInCrossed; }, "TAXIING TO GATE v"},
        {[a] { a->stopForTraffic = 5; }, "TAXIING TO GATE v | 3:CONTINUE TAXIING=continueTaxiing^"},
        {[a] {
             // stopForTraffic is still 5 from the row before, which is why CONTINUE TAXIING stays.
             // Here it appears together with HOLD SHORT and is not raised.
             a->flightPlan = Plan::k24departure;
             a->flightPhase = Phase::taxiOut;
         },
         "CROSSING RUNWAY 30 | 1:HOLD SHORT RUNWAY 30=holdShort | 3:CONTINUE "
         "TAXIING=continueTaxiing"},
        {[a] {
             // Ends the stop for traffic and with it the CONTINUE TAXIING button. With
             // cantHoldShort set, the take-off clearance is the only button left.
             a->stopForTraffic = -1;
             a->flightPhase = Phase::liningUp;
             a->cantHoldShort = true;
         },
         "WILL LINE UP ON RUNWAY | 1:CLEARED FOR TAKEOFF=clearedForTakeoff"},
        {[a] { a->flightPhase = Phase::rolling; },
         "ON TAKEOFF ROLL v | 1:ABORT TAKEOFF=abortTakeOff"},
        {[a] { a->flightPhase = Phase::departed; }, "DEPARTING | LEFT | RIGHT"},
        {[a] {
             // For a departure from runway 06 this panel has neither a status text nor a button,
             // so the expected text is empty.
             a->flightPlan = Plan::k06departure;
             a->flightPhase = Phase::requestingTaxi;
         },
         ""},
    };
    for (const Case& c : cases) {
        c.set();
        ControlPanel* cp = open(a);
        EXPECT_EQ(shown(cp), c.expected);
        // Closed before the next row changes the aircraft, so each row shows what a newly opened
        // panel makes of the state, not how an open one updates.
        cp->buttonCloseClicked();
        Engine::get().stepFrames(10);
    }
}

TEST_F(WestPanel, ChangeRunwaysReadsBackTheNewRunwayAndGoesAroundOnceCommitted) {
    Aircraft* a = shift->aircraftArray[0];
    Engine::get().stepFrames(2);
    open(a)->button3Clicked();
    EXPECT_EQ(a->changingRunwayStatus, RunwayChangeStatus::breakOffFrom24);
    EXPECT_EQ(a->referenceToRunway, "30");
    EXPECT_TRUE(queuedFrom(a, "S_willLand"));
    EXPECT_TRUE(queuedFrom(a, "S_runway30"));
    // Emptied so that the landing read-back of the first aircraft can't be mistaken for one from
    // the second at the end of the test.
    sounds->voiceArray.clear();

    Aircraft* b = shift->spawn(2);
    Engine::get().stepFrames(2);
    ControlPanel* cp = open(b);
    b->flightPhase = Phase::committedToLand;  // committed while the panel stayed open
    // Read just before the click, so the difference of 1000 is the cost of the go-around alone.
    // The button opened as a runway change, but the phase at the time of the click decides what it
    // does.
    const int score = shift->_score;
    cp->button3Clicked();
    EXPECT_EQ(b->flightPlan, Plan::goAround);
    EXPECT_EQ(shift->_score, score - 1000);
    EXPECT_TRUE(queuedFrom(b, "S_goingAround"));
    EXPECT_FALSE(queuedInAnyVoice("S_willLand"));
}

}  // namespace
