// The emergency shift end to end on the test clock: its timeline, crash
// charging and end, the closures, the fire rescue, the tornado, the
// emergency aircraft and panel, and the emergency routes replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft_emr.h"
#include "common/sounds.h"
#include "panel/control_panel_emr.h"
#include "platform/engine.h"
#include "routes/emr/routes_emr.h"
#include "shell/main.h"
#include "shell/screens.h"
#include "shift/effects.h"
#include "shift/info_bar.h"
#include "shift/level1_emr.h"
#include "shift/overlays.h"
#include "tests/shift_fixture.h"
#include "tools/routemap/replay.h"

namespace {

using namespace shift_fixture;
using plat::Engine;

// The cast is unchecked, so it must be given an aircraft of the emergency shift; a pointer to a
// plain Aircraft would compile and then misbehave. A null pointer stays null, so the callers' null
// checks still work on the result.
Aircraft_Emr* emr(Aircraft* a) {
    return static_cast<Aircraft_Emr*>(a);
}

const char* kMedicalText =
    "\nDO NOT attempt to delay or restrict this aircraft.  It's a medical emergency!";

// The real shift started by Main through screen code 10.
class EmrShiftTest : public MainOnStage {
  protected:
    // Goes through nextEvent rather than building the shift directly, so the tests get what the
    // screen change creates. If the current screen is not a Level1_Emr the cast gives null, the
    // assertion fails and the test body is not run.
    void SetUp() override {
        putMainOnStage(11);
        main_->resetGameParameters();
        main_->nextEvent(screen::kEmergency, 1);
        shift = Held<Level1_Emr>(dynamic_cast<Level1_Emr*>(main_->current()));
        ASSERT_TRUE(shift.running());
    }

    // No timed arrivals, nothing in play.
    void quiet() {
        // The shift starts with three stands already booked by its initial flights, so the stands
        // are cleared as well as the field. Without that, a test that books or reads a stand could
        // meet a leftover booking.
        clearField(shift);
        shift->stands.clear();
    }
    // Runs main tick `tick` now.
    Aircraft_Emr* tick(int n) {
        // The counter is advanced by the tick itself, so it is set one lower first: tick(14)
        // stores 13 and the handler then acts as tick 14. The ticks between are skipped, not run.
        shift->timerActionCounter = n - 1;
        // The front of the pool is remembered before the tick because a started arrival is taken
        // from there. Afterwards only the size tells whether one was taken, so a tick without an
        // arrival, such as the end tick, gives nullptr.
        Aircraft* head =
            shift->nextAvailableAircraft.empty() ? nullptr : shift->nextAvailableAircraft.front();
        const auto before = shift->nextAvailableAircraft.size();
        shift->activate0612arr();
        return shift->nextAvailableAircraft.size() < before ? emr(head) : nullptr;
    }
    // A parked south-apron arrival whose unloading wait is armed.
    Aircraft_Emr* parkedOn(const std::string& stand) {
        // Puts the aircraft straight into the loading phase, with no approach or taxi flown. The
        // plan must be changed first: it has to leave an ArrivalScript in flight, since the
        // unchecked cast further down relies on it.
        Aircraft_Emr* a = emr(shift->spawn(0));
        a->active = true;
        a->changeFlightPlan(1, 600, 500, 0, Plan::k06arrival, Phase::loading, 150, 0, 0, 0);
        a->bookStand(stand);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Any other name gives apron 2, including one on apron 3, so the helper suits stands
        // of aprons 1 and 2.
        a->apron = stand.rfind("apron1", 0) == 0 ? 1 : 2;
        static_cast<ArrivalScript*>(a->flight)->unloading();
        return a;
    }

    Held<Level1_Emr> shift;
};

TEST_F(EmrShiftTest, SetsUpItsFixedTimelineInitialFlightsAndInfoBar) {
    // Thirty slots in all: two inbound and three parked flights use the first five, which leaves
    // the 25 counted in the pool below.
    ASSERT_EQ(shift->aircraftArray.size(), 30u);
    EXPECT_NE(dynamic_cast<Aircraft_Emr*>(shift->aircraftArray[0]), nullptr);
    EXPECT_EQ(shift->aircraftArray[0]->flightPlan, Plan::k36arrival);
    EXPECT_EQ(shift->aircraftArray[1]->flightPlan, Plan::k12arrival);
    EXPECT_EQ(shift->aircraftArray[2]->parkingSpot, "apron1stand3");
    EXPECT_EQ(shift->aircraftArray[3]->parkingSpot, "apron2stand2");
    EXPECT_EQ(shift->aircraftArray[4]->parkingSpot, "apron3stand2");
    EXPECT_TRUE(shift->stands.booked("apron1stand3") && shift->stands.booked("apron2stand2") &&
                shift->stands.booked("apron3stand2"));
    EXPECT_EQ(shift->nextAvailableAircraft.size(), 25u);
    // The timeline is 60 ticks of 21 s, 21 minutes in full. Tests that need a late tick set the
    // counter instead of waiting for it.
    EXPECT_EQ(shift->timer0612->delay(), 21000);
    EXPECT_EQ(shift->timer0612->repeatCount(), 60);
    EXPECT_TRUE(shift->timer0612->running());
    EXPECT_TRUE(shift->smallJetsTurnedOn);
    EXPECT_EQ(shift->infoBar->salaryText->text, "-");
    EXPECT_EQ(shift->infoBar->levelText->text, "-");
    ASSERT_GE(shift->randomEmergency, 1);
    ASSERT_LE(shift->randomEmergency, 4);
    // Wipeout and fire share ticks 2 and 22, student and medevac 14 and 35.
    EXPECT_EQ(shift->wipeOut + shift->engineFire, 24);
    EXPECT_EQ(shift->studentPilot + shift->medevac, 49);

    // The first main tick 21 s in brings a regular arrival.
    Engine::get().advance(21000);
    EXPECT_EQ(shift->timerActionCounter, 1);
    // One arrival has left the pool of 25. The count would also drop if a tick were run twice,
    // which is why the tick counter is checked beside it.
    EXPECT_EQ(shift->nextAvailableAircraft.size(), 24u);
}

TEST_F(EmrShiftTest, EveryEmergencyComesOnItsTickWithItsFlagsAndText) {
    quiet();
    // One row is one emergency under one order. The same tick brings different flights under
    // different orders: tick 2 is the burning aircraft, code 8, in order 1 but code 9 in order 2.
    // A null text means the message is not checked for that row.
    struct Case {
        int order, tick, code;
        Plan plan;
        bool emergency, dontStopMe;
        const char* text;
    };
    const Case cases[] = {
        {1, 2, 8, Plan::k06arrival, true, false,
         "\nWake up!  We have a 737 arriving with an engine fire!  Keep everyone clear."},
        {1, 22, 9, Plan::k06arrival, true, false, nullptr},
        {2, 2, 9, Plan::k06arrival, true, false, nullptr},
        {1, 14, 10, Plan::k36arrival, true, false,
         "We have a confused student pilot inbound.  Watch him very closely.  Be ready for "
         "anything!"},
        {3, 14, 11, Plan::k12arrival, false, true,
         "There is a flight with a medical emergency inbound for runway 12.  Try not to delay "
         "this traffic."},
        {4, 35, 10, Plan::k36arrival, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("order " + std::to_string(c.order) + " tick " + std::to_string(c.tick));
        // Must come before the tick, because it decides which emergency that tick brings. It also
        // overrides the random draw made when the shift was set up, so the rows do not depend on
        // chance.
        shift->setEmergencyOrder(c.order);
        Aircraft_Emr* a = tick(c.tick);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->flightPlan, c.plan);
        EXPECT_EQ(a->emergency, c.emergency);
        EXPECT_EQ(a->dontStopMe, c.dontStopMe);
        EXPECT_TRUE(a->active);
        // Both flights that end in a fire or a crash fly a fixed aircraft type. The flame is
        // narrower: code 8 is on fire from the start, code 9 is not.
        if (c.code == 8 || c.code == 9) {
            EXPECT_EQ(a->aircraftType->code, 2);
        }
        EXPECT_EQ(a->onFire, c.code == 8);
        // The ring that draws the player's eye belongs to the student pilot and the medevac. The
        // medevac has it without being flagged as an emergency, so the two flags must not be
        // merged.
        EXPECT_EQ(a->noticeable, c.code == 10 || c.code == 11);
        if (c.code == 10) {
            EXPECT_EQ(a->thldX, 718);
        }
        if (c.text) {
            EXPECT_TRUE(shows(shift, c.text));
        }
        // The shift is shared by all rows, so each flight is removed before the next row;
        // otherwise the emergencies would pile up in the same field.
        a->deletePlane();
    }
}

TEST_F(EmrShiftTest, TornadoTickAndEndTickAndSouthClosureApron) {
    quiet();
    // A regular arrival started while the south apron is closed keeps apron 2.
    shift->southTerminalClosed = true;
    // Repeated so that a single arrival that happens to get apron 2 cannot satisfy the check on
    // its own.
    for (int i = 0; i < 6; ++i) {
        Aircraft_Emr* a = tick(5);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->apron, 2);
    }
    shift->southTerminalClosed = false;

    // The tornado does not replace the tick's traffic: the same tick also starts an arrival, hence
    // the non-null result.
    Aircraft_Emr* a = tick(Level1_Emr::kTornadoTick);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(shift->tornadoDamage, nullptr);
    // The tornado passes under every aircraft and the info bar.
    EXPECT_LT(shift->childIndex(shift->tornadoDamage), shift->childIndex(shift->aircraftArray[0]));
    EXPECT_EQ(shift->childIndex(shift->infoBar), shift->numChildren() - 1);

    // The end tick must take nothing from the pool. The size is compared as well as the null
    // result, so an arrival started by another way would also show.
    const auto idle = shift->nextAvailableAircraft.size();
    EXPECT_EQ(tick(Level1_Emr::kEndTick), nullptr);
    EXPECT_EQ(shift->nextAvailableAircraft.size(), idle);
    EXPECT_TRUE(shows(shift, "\n\nYour shift is over."));
    ASSERT_EQ(childrenOf<LevelCompleteIndicator>(shift).size(), 1u);
    EXPECT_EQ(childrenOf<LevelCompleteIndicator>(shift)[0]->text, "A JOB WELL DONE");
    EXPECT_TRUE(shift->endLevelTimer->running());
}

TEST_F(EmrShiftTest, CrashesAreChargedOutsideTheWindowAndGuardedFor100Ms) {
    quiet();
    // Cleared so that the 30000 expected at the end has to come from the reset by the options
    // screen and cannot be the starting value left untouched.
    main_->score = 0;
    shift->startCrashProof();
    shift->collision();
    EXPECT_EQ(shift->_score, 30000);
    EXPECT_EQ(shift->_lives, 0);
    // One millisecond past the 10 s window, so the next crash is charged.
    Engine::get().advance(10001);
    EXPECT_FALSE(shift->crashProof);

    // A charged crash costs 10000 and one life. The crashes come at 0, 60 and 120 ms: the second
    // falls within the guard and is dropped, the third counts. The last is just 60 ms after the
    // dropped one, so an ignored crash must not restart the guard.
    shift->collision();
    Engine::get().advance(60);
    shift->collision();  // within 100 ms: the same crash
    EXPECT_EQ(shift->_score, 20000);
    EXPECT_EQ(shift->_lives, 1);
    Engine::get().advance(60);
    shift->collision();
    EXPECT_EQ(shift->_lives, 2);
    // The score has fallen, but this shift keeps the dash in the salary field; the strikes are
    // what the info bar shows.
    EXPECT_EQ(shift->infoBar->salaryText->text, "-");
    EXPECT_EQ(shift->infoBar->livesText->text, "2");

    // The third strike and then tick 58: the shift ends once, 5.5 s after the first.
    Engine::get().advance(200);
    shift->collision();
    EXPECT_TRUE(shows(shift, "That's three strikes, you are out!  Gotta keep 'em separated!"));
    Engine::get().advance(3000);
    // The end tick arrives while the third strike's countdown is running. It must not restart or
    // double it: 3000 + 2499 is 5499 ms, still on the shift, and two more milliseconds pass the
    // 5500 ms mark.
    tick(Level1_Emr::kEndTick);
    Engine::get().advance(2499);
    EXPECT_EQ(main_->current(), shift);
    Engine::get().advance(2);
    EXPECT_NE(dynamic_cast<Options*>(main_->current()), nullptr);
    // The options screen resets the run.
    EXPECT_EQ(main_->score, 30000);
    EXPECT_EQ(main_->lives, 0);
    // Long enough for a second countdown to run out if the end tick had started one; the options
    // screen must still be current afterwards.
    Engine::get().advance(200000);
    EXPECT_NE(dynamic_cast<Options*>(main_->current()), nullptr);
}

TEST_F(EmrShiftTest, SouthApronClosesAfterTheWindowAndReleasesItsQueueInOrder) {
    quiet();
    shift->startCrashProof();
    // A pause changes nothing of the window or the closure.
    shift->infoBar->pauseFunction();
    // The two advances bracket the 10 s limit: 9999 ms leaves the apron open and 10001 ms finds it
    // closed. The pause is still on during both, which shows that the window runs on the clock and
    // not on play time.
    Engine::get().advance(9999);
    EXPECT_FALSE(shift->southTerminalClosed);
    Engine::get().advance(2);
    EXPECT_TRUE(shift->southTerminalClosed);
    ASSERT_NE(shift->smashedTerminalGraphic, nullptr);
    EXPECT_EQ(shift->smashedTerminalGraphic->x, 502);
    EXPECT_TRUE(shows(shift,
                      "An aircraft has crashed into the south terminal.  The south apron "
                      "is closed."));
    // pauseFunction toggles, so this second call resumes play.
    shift->infoBar->pauseFunction();

    Aircraft_Emr* first = parkedOn("apron1stand2");
    Aircraft_Emr* second = parkedOn("apron1stand1");
    Aircraft_Emr* cleared = parkedOn("apron1stand4");
    Aircraft_Emr* west = parkedOn("apron2stand1");
    const int symbolsBefore = main_->numTimesTaxiSymbolShown;
    // All four ask in this order. The three on apron 1 are queued with their symbols hidden, while
    // the one on apron 2 gets its symbol at once, which accounts for the single step of the symbol
    // counter.
    for (Aircraft_Emr* a : {first, second, cleared, west})
        static_cast<ArrivalScript*>(a->flight)->readyForTaxi();
    for (Aircraft_Emr* a : {first, second, cleared})
        EXPECT_FALSE(a->requestingTaxiSymbol->visible);
    // A queued aircraft has still entered the requesting phase; what the closure holds back is the
    // symbol, not the change of phase. That is why it can be cleared to taxi while it waits.
    EXPECT_EQ(first->flightPhase, Phase::requestingTaxi);
    EXPECT_TRUE(west->requestingTaxiSymbol->visible);
    EXPECT_EQ(main_->numTimesTaxiSymbolShown, symbolsBefore + 1);
    ASSERT_EQ(shift->waitingForTaxiArray.size(), 3u);
    EXPECT_EQ(shift->waitingForTaxiArray[0], first);
    EXPECT_EQ(shift->waitingForTaxiArray[1], second);

    // A queued departure can be cleared to taxi all the same.
    cleared->commenceTaxi(std::nullopt);
    EXPECT_EQ(cleared->flightPhase, Phase::taxiing);

    Engine::get().advance(180000);
    EXPECT_FALSE(shift->southTerminalClosed);
    EXPECT_EQ(shift->smashedTerminalGraphic, nullptr);
    EXPECT_TRUE(shows(shift, "\nThe south apron has been reopened."));
    EXPECT_TRUE(shift->waitingForTaxiArray.empty());
    EXPECT_TRUE(first->requestingTaxiSymbol->visible);
    EXPECT_TRUE(second->requestingTaxiSymbol->visible);
    EXPECT_FALSE(cleared->requestingTaxiSymbol->visible);
    // One symbol for the west aircraft and one each for the two released. The one cleared while
    // queued must be passed over, or it would ask again while already taxiing and the count would
    // be four.
    EXPECT_EQ(main_->numTimesTaxiSymbolShown, symbolsBefore + 3);
}

TEST_F(EmrShiftTest, BurningAircraftSmokesUntilTheRescueEnds) {
    quiet();
    Aircraft_Emr* a = emr(shift->spawn(8));
    ASSERT_NE(a->flame, nullptr);
    EXPECT_EQ(a->flame->x, a->posX);
    EXPECT_EQ(a->flame->y, a->posY);
    Engine::get().advance(1000);
    // The counts below fit one puff each 500 ms: two in the first second, none during the paused
    // second, then one more in the next half second.
    EXPECT_EQ(childrenOf<Smoke>(shift).size(), 2u);
    EXPECT_NEAR(a->flame->x, a->posX, 1e-9);
    // None during the player's pause; the timer goes on.
    shift->infoBar->pauseFunction();
    Engine::get().advance(1000);
    EXPECT_EQ(childrenOf<Smoke>(shift).size(), 2u);
    shift->infoBar->pauseFunction();
    Engine::get().advance(500);
    EXPECT_EQ(childrenOf<Smoke>(shift).size(), 3u);

    // Ends the rescue directly, without landing the aircraft or waiting for the scene.
    a->rescueComplete();
    EXPECT_FALSE(a->onFire);
    EXPECT_EQ(a->flame, nullptr);
    Engine::get().advance(1000);
    // Two more puffs would have come in this second if the smoke timer had outlived the fire. The
    // three already out are still there, so the count stays put rather than dropping.
    EXPECT_EQ(childrenOf<Smoke>(shift).size(), 3u);
    EXPECT_TRUE(shows(shift, "\nThe emergency is over.  Both runways are now available for use."));
}

TEST_F(EmrShiftTest, BurningAircraftRemovedOnTheGroundEndsTheFireQuietly) {
    quiet();
    Aircraft_Emr* a = emr(shift->spawn(8));
    a->emergency = true;
    // Land it and let the rescue scene come.
    for (int i = 0; i < 3000 && a->hitTestCounter < 6; ++i)
        Engine::get().stepFrames(1);
    // The loop also ends at its limit of 3000 frames, so the counter is asserted: the checks below
    // mean nothing unless the aircraft has reached its rescue stop.
    ASSERT_EQ(a->hitTestCounter, 6);
    EXPECT_EQ(a->speed, 0);
    EXPECT_NEAR(a->posX, 701, 15);
    EXPECT_NEAR(a->posY, 337, 15);
    ASSERT_NE(shift->rescue, nullptr);
    // Removal during the rescue has to take the scene and the fire with it and also call off the
    // rescue wait. The 100 s that follow outlast the 90 s wait, so a wait left running would
    // announce the end of the emergency.
    a->deletePlane();
    EXPECT_EQ(shift->rescue, nullptr);
    EXPECT_FALSE(a->onFire);
    Engine::get().advance(100000);
    EXPECT_FALSE(shows(shift, "\nThe emergency is over.  Both runways are now available for use."));
    EXPECT_TRUE(childrenOf<Smoke>(shift).empty());  // the last puffs have faded
    // Before the scene: nothing to remove.
    shift->rescueCancelled();
}

TEST_F(EmrShiftTest, NothingOfTheEmergenciesActsAfterTheShiftEnds) {
    quiet();
    Aircraft_Emr* a = emr(shift->spawn(8));
    for (int i = 0; i < 3000 && a->hitTestCounter < 6; ++i)
        Engine::get().stepFrames(1);
    ASSERT_EQ(a->hitTestCounter, 6);  // rescue wait running, smoke on
    // Together with the burning aircraft this leaves several things pending at once: the rescue
    // wait, the crash window that leads to the apron closure, and the runway damage check. The
    // shift is then ended with all of them unfinished.
    shift->startCrashProof();
    shift->tornadoStart();
    Engine::get().stepFrames(TornadoDamage::kDamageFrame);
    ASSERT_TRUE(shift->damagedRunwayCheckOn());
    shift->endLevel(0);
    Engine::get().stepFrames(5);
    ASSERT_NE(dynamic_cast<Intro*>(main_->current()), nullptr);
    // The rescue wait, the closure timers and the smoke would all fire here.
    Engine::get().advance(200000);
    // The 200 s just passed cover the longest chain, the 10 s window followed by the 180 s
    // closure. The frames are for work done per frame, which a clock advance alone might not
    // exercise.
    Engine::get().stepFrames(100);
    EXPECT_NE(dynamic_cast<Intro*>(main_->current()), nullptr);
}

TEST_F(EmrShiftTest, FormerFireRemovedAfterItsRescueLeavesTheSceneAlone) {
    quiet();
    Aircraft_Emr* a = emr(shift->spawn(8));
    a->apron = 1;
    for (int i = 0; i < 3000 && a->hitTestCounter < 6; ++i)
        Engine::get().stepFrames(1);
    // Just past the 90 s rescue, so the fire is out and the aircraft goes on as an ordinary
    // arrival.
    Engine::get().advance(90001);
    ASSERT_FALSE(a->onFire);
    EXPECT_EQ(shift->rescue, nullptr);
    Engine::get().stepFrames(200);  // taxiing in now
    EXPECT_EQ(a->flightPlan, Plan::k06arrival);
    shift->callFireRescue();  // a scene of some later rescue
    // Removing an aircraft may take the rescue scene away only while that aircraft is on fire.
    // Having once burned is not enough, or this call would remove a scene that belongs to another
    // flight.
    a->deletePlane();
    EXPECT_NE(shift->rescue, nullptr);
}

TEST_F(EmrShiftTest, ExplosionOnAStandFreesItWhateverThePhase) {
    quiet();
    Aircraft_Emr* loading = parkedOn("apron1stand1");
    Aircraft_Emr* westLoading = parkedOn("apron2stand3");
    Aircraft_Emr* asking = parkedOn("apron1stand2");
    static_cast<ArrivalScript*>(asking->flight)->readyForTaxi();
    // Ends the explosion directly, without playing it. Two of the aircraft are loading and one is
    // asking for taxi, and the stand must come free in both phases.
    for (Aircraft_Emr* a : {loading, westLoading, asking})
        a->explosionComplete();
    EXPECT_FALSE(shift->stands.booked("apron1stand1"));
    EXPECT_FALSE(shift->stands.booked("apron2stand3"));
    EXPECT_FALSE(shift->stands.booked("apron1stand2"));
}

TEST_F(EmrShiftTest, DamagedRunwayJudgesEachAircraftOnceAtFirstContact) {
    quiet();
    shift->tornadoStart();
    // The clip reaches its damage frame on its own.
    Engine::get().stepFrames(TornadoDamage::kDamageFrame);
    ASSERT_TRUE(shift->westTerminalClosed);
    ASSERT_TRUE(shift->damagedRunwayCheckOn());
    EXPECT_TRUE(shows(shift, "Runway 12 is closed...\n\n...and so is the west apron!"));
    // The twister rests off the field once its path is over.
    Engine::get().stepFrames(TornadoDamage::kLastFrame - TornadoDamage::kDamageFrame);
    // The position is held twice, in the aircraft and in its drawn body, so both are set; a
    // contact check could otherwise use the old place. Zero speed keeps the aircraft there during
    // the next frame.
    auto place = [&](Aircraft* a, double x, double y, double alt) {
        a->posX = x;
        a->posY = y;
        a->body->x = x;
        a->body->y = y;
        a->altitude = alt;
        a->speed = 0;
    };
    Aircraft_Emr* airborne = emr(shift->spawn(2));
    Aircraft_Emr* ground = emr(shift->spawn(5));
    place(airborne, 525, 290, 40);
    place(ground, 530, 285, 0);
    Engine::get().stepFrames(1);
    // Being marked and being wrecked are separate. At altitude 40 the aircraft is marked on
    // contact and flies on, and the mark then spares it once its altitude is 0. The one on the
    // ground explodes at its first contact.
    EXPECT_TRUE(airborne->hitDamagedArea);
    EXPECT_FALSE(airborne->exploding);
    EXPECT_TRUE(ground->exploding);
    // Marked: spared on its way down too.
    airborne->altitude = 0;
    Engine::get().stepFrames(1);
    EXPECT_FALSE(airborne->exploding);
    // The ground crash is charged when its explosion ends.
    Engine::get().stepFrames(Aircraft::kExplosionFrames + 2);
    EXPECT_FALSE(ground->active);
    EXPECT_EQ(shift->_lives, 1);

    // The twister removes what it touches, an exploding aircraft uncharged.
    Aircraft_Emr* victim = emr(shift->spawn(1));
    place(victim, 200, 600, 0);
    victim->exploding = true;
    victim->body->gotoAndPlay("explode");
    // The twister's own path is over, so it is moved onto the aircraft by hand for a contact on
    // the next frame.
    shift->tornadoDamage->twister->x = 200;
    shift->tornadoDamage->twister->y = 600;
    shift->tornadoDamage->twister->target->x = 0;
    shift->tornadoDamage->twister->target->y = 0;
    Engine::get().stepFrames(1);
    EXPECT_FALSE(victim->active);
    // The victim's explosion would have ended within these frames and cost a second life. Removal
    // by the twister must cut it off first, so the count stays at the one charged for the ground
    // crash.
    Engine::get().stepFrames(Aircraft::kExplosionFrames + 2);
    EXPECT_EQ(shift->_lives, 1);
}

TEST_F(EmrShiftTest, PanelIsSilentForAnEmergencyAndRefusesToDelayTheMedevac) {
    quiet();
    Aircraft_Emr* student = emr(shift->spawn(10));
    student->emergency = true;
    student->showPanel();
    ASSERT_NE(panelOf(student), nullptr);
    // The cast is the check that this shift opens its own kind of panel; a plain ControlPanel
    // would give null here.
    auto* panel = dynamic_cast<ControlPanel_Emr*>(panelOf(student));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->lastInstructionGivenText->text, "AIRCRAFT NOT RESPONDING");
    for (plat::ArtItem* b : {panel->button1, panel->button2, panel->button3, panel->buttonLeft,
                             panel->buttonRight, panel->button360Left, panel->button360Right})
        EXPECT_FALSE(b->visible);
    panel->buttonCloseClicked();
    Engine::get().stepFrames(10);

    Aircraft_Emr* medevac = emr(shift->spawn(11));
    medevac->dontStopMe = true;
    // With the voice on, an accepted instruction leaves something in the queue. That makes an
    // empty queue proof that a refused one was never spoken.
    main_->voiceOn = true;
    auto& voice = main_->sounds->voiceArray;
    struct Click {
        const char* name;
        void (*press)(ControlPanel_Emr&);
        bool refused;
    };
    // Five clicks would delay the medevac and are refused, each with a text and a 5000 charge.
    // FASTER does not delay it, so it must go through with no charge; without that row a panel
    // that refused everything would pass.
    const Click clicks[] = {
        {"SLOWER", [](ControlPanel_Emr& c) { c.buttonLeftClicked(); }, true},
        {"360 LEFT", [](ControlPanel_Emr& c) { c.button360LeftClicked(); }, true},
        {"360 RIGHT", [](ControlPanel_Emr& c) { c.button360RightClicked(); }, true},
        {"CHANGE RUNWAYS",
         [](ControlPanel_Emr& c) { c.setInstructionToButton(InstructionKey::changeRunways); },
         true},
        {"GO AROUND",
         [](ControlPanel_Emr& c) { c.setInstructionToButton(InstructionKey::goAround); }, true},
        {"FASTER", [](ControlPanel_Emr& c) { c.buttonRightClicked(); }, false},
    };
    int charged = 0;
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        // A press closes the panel whether it is refused or not, so each row opens a new one, and
        // the frames at the end of the loop let the old one go first.
        medevac->showPanel();
        auto* p = dynamic_cast<ControlPanel_Emr*>(panelOf(medevac));
        ASSERT_NE(p, nullptr);
        voice.clear();
        main_->sounds->voiceArrayEmpty = false;  // keep the queue as it is
        const int before = shift->_score;
        const double speed = medevac->speed;
        c.press(*p);
        EXPECT_TRUE(p->closed());
        if (c.refused) {
            ++charged;
            EXPECT_EQ(shift->_score, before - 5000);
            EXPECT_TRUE(voice.empty());
            // A refusal must leave the flight as it was: neither the plan, the runway change
            // status nor the speed may have moved before the panel decided to refuse.
            EXPECT_EQ(medevac->flightPlan, Plan::k12arrival);
            EXPECT_EQ(medevac->changingRunwayStatus, RunwayChangeStatus::normal);
            EXPECT_EQ(medevac->speed, speed);
        } else {
            EXPECT_EQ(shift->_score, before);
            EXPECT_FALSE(voice.empty());
            EXPECT_GT(medevac->speed, speed);
        }
        Engine::get().stepFrames(10);
    }
    // One text for each refusal, so five after the whole table, and none for FASTER.
    EXPECT_EQ(countShown(shift, kMedicalText), charged);
    EXPECT_EQ(shift->infoBar->salaryText->text, "-");
}

// --- routes, replayed on a quiet emergency shift ---

// Keeps every supervisor text, which the field shows only for a few seconds.
class RecordingEmr : public Level1_Emr {
  public:
    using Level1_Emr::Level1_Emr;
    std::vector<std::string> said;
    // Records the text and then passes it on, so the field behaves as it would without the
    // recorder. A message that has already faded can still be counted.
    void showSupervisor(const std::string& mood, const std::string& text) override {
        said.push_back(text);
        Level1_Emr::showSupervisor(mood, text);
    }
    // Compares whole strings, so the leading line breaks of a message are part of the match.
    int count(const std::string& text) const {
        return static_cast<int>(std::count(said.begin(), said.end(), text));
    }
};

using Field = replay::Field<RecordingEmr>;

TEST(EmrRoutes, EngineFireStopsOnRunway06ForNinetySeconds) {
    Field f;
    Aircraft_Emr* a = emr(f.spawn(8));
    a->apron = 1;
    a->emergency = true;
    ASSERT_TRUE(f.fly(
        a, [a] { return a->hitTestCounter == 6; }, 3000, nullptr));
    EXPECT_NEAR(a->posX, 701, 15);
    EXPECT_NEAR(a->posY, 337, 15);
    ASSERT_NE(f.shift->rescue, nullptr);
    const double x = a->posX;
    // 89.9 s and then 0.2 s more bracket the 90 s stop. Before the limit the aircraft has not
    // moved and still burns; after it the flags are cleared and it has its taxi speed again.
    Engine::get().advance(89900);
    EXPECT_EQ(a->posX, x);
    EXPECT_TRUE(a->emergency);
    EXPECT_TRUE(a->onFire);
    Engine::get().advance(200);
    EXPECT_FALSE(a->emergency);
    EXPECT_FALSE(a->onFire);
    EXPECT_EQ(a->speed, 0.006);
    EXPECT_EQ(f.shift->rescue, nullptr);
    EXPECT_EQ(f.shift->count("\nRunway 06 remains closed, but all remaining runways are open."), 1);
}

TEST(EmrRoutes, WipeoutCrashesIntoTheSouthTerminalInsideTheWindow) {
    Field f;
    const int score = f.shift->_score;
    Aircraft_Emr* a = emr(f.spawn(9));
    // A zero x stands for no crash yet, so the place is stored on the first exploding frame and
    // later frames leave it alone. This works because the crash is expected near x 714.
    plat::Point crashAt{};
    ASSERT_TRUE(f.fly(
        a,
        [&] {
            if (a->exploding && crashAt.x == 0) crashAt = {a->posX, a->posY};
            return !a->active;
        },
        3000, nullptr));
    EXPECT_NEAR(crashAt.x, 714, 15);
    EXPECT_NEAR(crashAt.y, 473, 15);
    // The crash opens the window itself and its explosion finishes within it, so neither a life
    // nor any score is lost. The closure follows once the window has run out.
    EXPECT_TRUE(f.shift->crashProof);  // the explosion ended inside the window
    EXPECT_EQ(f.shift->_lives, 0);
    EXPECT_EQ(f.shift->_score, score);
    EXPECT_EQ(f.main->landings, 0);
    Engine::get().advance(10000);
    EXPECT_TRUE(f.shift->southTerminalClosed);
}

TEST(EmrRoutes, StudentPilotLandsTheWrongWayAndTakesOffAsRunway24) {
    Field f;
    Aircraft_Emr* a = emr(f.spawn(10));
    a->emergency = true;
    // Starts true and is copied from the aircraft after lift-off until it is first seen false;
    // from then on it stays false. A false value at the end proves that the emergency was lifted
    // while the flight was departing.
    bool emergencyAfterLiftOff = true;
    double slowedAtY = 0;
    ASSERT_TRUE(f.fly(
        a,
        [&] {
            if (a->flightPhase == Phase::departed && emergencyAfterLiftOff)
                emergencyAfterLiftOff = a->emergency;
            // Stores where the roll-out speed is first seen. Comparing doubles for equality works
            // because the speed is set to this exact value and not reached by slowing down step by
            // step.
            if (a->speed == 0.011 && slowedAtY == 0) slowedAtY = a->posY;
            return !a->active;
        },
        6000, nullptr));
    EXPECT_FALSE(emergencyAfterLiftOff);
    EXPECT_NEAR(slowedAtY, 381, 15);  // not at its touchdown
    // The flight touches down and takes off again, yet it counts as one departure and no landing.
    EXPECT_EQ(f.main->departures, 1);
    EXPECT_EQ(f.main->landings, 0);
    EXPECT_FALSE(a->noticeable);
    EXPECT_EQ(a->noticeMe, nullptr);
    EXPECT_EQ(f.shift->count("\nHeads up! He's making a left turn onto runway 24!!"), 1);
}

// Turned after lift-off, the student pilot can miss the checkpoint that takes
// it north to the field's edge: off the field it leaves play all the same and
// gives its slot back.
TEST(EmrRoutes, StudentPilotTurnedAfterLiftOffLeavesPlayOffTheField) {
    struct Case {
        int framesAfterLiftOff;
        bool left;
        int turns;
    };
    const Case cases[] = {
        {0, true, 1},   {0, false, 1}, {20, true, 1},  {20, false, 1}, {40, true, 1},
        {40, false, 1}, {40, true, 3}, {40, false, 3}, {70, true, 1},  {70, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.framesAfterLiftOff) + " frames after lift-off, " +
                     std::to_string(c.turns) + (c.left ? " left" : " right"));
        Field f;
        Aircraft_Emr* a = emr(f.spawn(10));
        a->emergency = true;
        ASSERT_TRUE(f.fly(
            a, [a] { return a->flightPhase == Phase::departed; }, 6000, nullptr));
        // The condition is never true, so this just flies the given number of frames. With 0 the
        // first turn is ordered right after lift-off, with 70 well into the climb.
        f.fly(
            a, [] { return false; }, c.framesAfterLiftOff, nullptr);
        for (int i = 0; i < c.turns; ++i) {
            a->showPanel();
            ControlPanel* panel = panelOf(a);
            ASSERT_NE(panel, nullptr);
            if (c.left)
                panel->buttonDepartureLeftClicked();
            else
                panel->buttonDepartureRightClicked();
            Engine::get().stepFrames(10);  // the panel shrinks away
        }
        // Taken after the turns and before the flight leaves, so the pool must grow by exactly
        // one; a slot given back twice would show as two more.
        const std::size_t free = f.shift->nextAvailableAircraft.size();
        EXPECT_TRUE(f.fly(
            a, [a] { return !a->active; }, 3000, nullptr))
            << "still in play at " << a->posX << ", " << a->posY;
        EXPECT_EQ(f.shift->nextAvailableAircraft.size(), free + 1);
        // Slots are taken from the front of the pool and given back at its end.
        EXPECT_EQ(f.shift->nextAvailableAircraft.back(), a);
        EXPECT_EQ(f.main->departures, 1);
    }
}

TEST(EmrRoutes, MedicalComplainsOnceAtTheHoldLineAndLosesItsRing) {
    Field f;
    f.shift->westTerminalClosed = true;  // not its concern
    Aircraft_Emr* a = emr(f.spawn(11));
    ASSERT_TRUE(f.fly(
        a, [a] { return a->stopForAtc; }, 3000, nullptr, false));
    EXPECT_NEAR(a->posX, 636, 15);
    // The aircraft stands at the hold line for these frames, and the complaint must come once for
    // the stop, not again on each frame.
    Engine::get().stepFrames(20);
    const char* text =
        "Why is the medical emergency having to wait at the hold line??  Please, it's an "
        "emergency!";
    EXPECT_EQ(f.shift->count(text), 1);
    EXPECT_TRUE(a->noticeable);
    a->crossRunway();
    ASSERT_TRUE(f.fly(
        a, [a] { return Field::parked(a); }, 3000, nullptr));
    EXPECT_EQ(a->parkingSpot, "apron2stand1");
    EXPECT_FALSE(a->noticeable);
    EXPECT_EQ(f.shift->count(text), 1);

    // Cleared before the hold line: no stop, no text.
    Field g;
    Aircraft_Emr* b = emr(g.spawn(11));
    // Clears the crossing while the flight is still inbound, then sets the phase to finalApproach
    // so that it goes on as an approach. It must pass the hold line without stopping, since the
    // stop is what brings the complaint.
    b->crossRunway();
    b->flightPhase = Phase::finalApproach;
    ASSERT_TRUE(g.fly(
        b, [b] { return Field::parked(b); }, 3000, nullptr, false));
    EXPECT_EQ(g.shift->count(text), 0);
}

TEST(EmrRoutes, ClosedApronsSteerArrivalsAtTheirRunwayExit) {
    struct Case {
        int code, apron;
        bool south, west;
        const char* stand;
    };
    const Case cases[] = {
        {1, 1, true, false, "apron2stand1"},  // 06 arrival off the closed south apron
        {2, 2, false, true, "apron1stand1"},  // 12 arrival off the closed west apron
        {1, 2, true, true, "apron1stand1"},   // both closed: south
        {2, 1, true, true, "apron1stand1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stand);
        Field f;
        f.shift->southTerminalClosed = c.south;
        f.shift->westTerminalClosed = c.west;
        Aircraft* a = f.spawn(c.code);
        // Set after the spawn to override the apron the flight was given. The choice between open
        // aprons is made at the runway exit, so the apron set here may differ from the one in the
        // expected stand.
        a->apron = c.apron;
        ASSERT_TRUE(f.fly(
            a, [a] { return Field::parked(a); }, 4000, nullptr));
        EXPECT_EQ(a->parkingSpot, c.stand);
    }
}

TEST(EmrRoutes, ClosedWestApronHoldsArrivalsOutAndParkedAircraftIn) {
    Field f;
    // Past its exit with apron 2 when the west apron closes: stops for good.
    Aircraft* a = f.spawn(1);
    a->apron = 2;
    // The plan changes from k06arrival to k12arrival once the aircraft heads for apron 2. The
    // apron is closed just after that, too late for the choice at the exit, so the aircraft must
    // stop on its way.
    ASSERT_TRUE(f.fly(
        a, [a] { return a->flightPlan == Plan::k12arrival; }, 4000, nullptr));
    f.shift->westTerminalClosed = true;
    f.fly(
        a, [] { return false; }, 1000, nullptr);
    EXPECT_EQ(a->speed, 0);
    EXPECT_EQ(a->hitTestCounter, 13);
    EXPECT_EQ(a->flightPhase, Phase::taxiInCrossed);
    EXPECT_NEAR(a->posX, 537, 15);
    EXPECT_NEAR(a->posY, 398, 15);
    // The stopped aircraft must not occupy the holding slot of apron 2.
    EXPECT_EQ(*f.shift->stands.holdingSlot(2), nullptr);

    // Parked on the west apron: its wait ends and it stays loading, paused or not.
    f.shift->westTerminalClosed = false;
    a->deletePlane();
    Aircraft* b = f.arrive(2, 2, "apron2stand2", nullptr);
    ASSERT_TRUE(Field::parked(b));
    f.shift->westTerminalClosed = true;
    // Long enough for the loading wait to end: timerCalled is set, yet the phase stays at loading
    // because the apron is closed. Pausing and resuming must not start that wait again or let the
    // aircraft ask for taxi.
    Engine::get().advance(60000);
    EXPECT_EQ(b->flightPhase, Phase::loading);
    EXPECT_TRUE(b->flight->timerCalled);
    f.shift->infoBar->pauseFunction();
    f.shift->infoBar->pauseFunction();
    Engine::get().advance(60000);
    EXPECT_EQ(b->flightPhase, Phase::loading);
}

TEST(EmrRoutes, FireBoundForTheWestApronStopsThereWhenItHasClosed) {
    Field f;
    Aircraft_Emr* a = emr(f.spawn(8));
    a->apron = 2;
    ASSERT_TRUE(f.fly(
        a, [a] { return a->flightPlan == Plan::k12arrival; }, 6000, nullptr));
    // The route leads through the 90 s rescue stop at counter 6 before it turns for the west apron
    // at 12. From there the former fire follows the same rule as an ordinary arrival and stops at
    // the same place.
    EXPECT_EQ(a->hitTestCounter, 12);
    f.shift->westTerminalClosed = true;
    f.fly(
        a, [] { return false; }, 600, nullptr);
    EXPECT_EQ(a->speed, 0);
    EXPECT_NEAR(a->posX, 537, 15);
    EXPECT_NEAR(a->posY, 398, 15);
}

TEST(EmrRoutes, Runway06RollOutEndsAtAFixedSpeed) {
    for (double touchdown : {0.02, 0.015}) {
        Field f;
        Aircraft* a = f.spawn(1);
        a->apron = 1;
        // Both speeds are set, so the flight cannot fall back to a remembered speed other than the
        // one under test.
        a->rememberSpeed = touchdown;
        a->speed = touchdown;
        ASSERT_TRUE(f.fly(
            a, [a] { return a->hitTestCounter == 5; }, 3000, nullptr));
        // Two touchdown speeds, 0.02 and 0.015, must give the same result. A roll-out that took
        // off a fixed share or amount would end at two different speeds.
        EXPECT_EQ(a->speed, 0.011);
    }
}

}  // namespace
