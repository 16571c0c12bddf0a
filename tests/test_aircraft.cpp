// The aircraft on a real east-flow shift, headless on the test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/aircraft_type.h"
#include "common/sounds.h"
#include "panel/control_panel.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "routes/route_script.h"
#include "shell/main.h"
#include "shift/level1.h"
#include "tests/shift_fixture.h"

namespace {

using namespace shift_fixture;

// Records every salary change and collision on its way into the shift.
class RecordingShift : public PayRecording<Level1> {
  public:
    using PayRecording<Level1>::PayRecording;
    int collisions = 0;
    // Counts the crash and passes it on, so the shift's own reaction still takes place.
    void collision() override {
        ++collisions;
        Level1::collision();
    }
};

// Each test gets a shift on the stage and a Main that stays off it, serving as the run the shift
// starts from and reports to. Tests either spawn a flight by code and step the clock, or take an
// idle slot from the free list and set its fields by hand.
class AircraftTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed seed makes the random choices repeat from run to run.
        resetWithArt(11);
        main_ = std::make_unique<Main>();
        auto s = std::make_unique<RecordingShift>(main_->runState(1));
        shift = plat::Stage::get().addChild(std::move(s));
        // A quiet field: no timed arrivals, the initial flights gone.
        clearField(shift);
        // Starting the shift and clearing the field may already have paid or shown taxi symbols;
        // the tests count from zero.
        shift->pays.clear();
        main_->numTimesTaxiSymbolShown = 0;
    }
    void TearDown() override {
        // The reset takes the stage and the shift on it first. The shift holds a pointer to main_,
        // so main_ has to outlive it.
        plat::Engine::get().resetForTests();
        main_.reset();
    }

    Aircraft* spawn(int code) {
        Aircraft* a = shift->spawn(code);
        EXPECT_NE(a, nullptr);
        return a;
    }

    std::unique_ptr<Main> main_;
    // Owned by the stage, so the pointer is good until the reset in TearDown.
    RecordingShift* shift = nullptr;
};

// Expected height on the glide path: one and a half times the distance to the threshold in pixels,
// less 20. From (30, 725) to (525, 438) the distance is about 572.2, which gives 838.3. The height
// reaches zero about 13.3 px before the threshold.
double glide(double x, double y, double tx, double ty) {
    return std::sqrt((x - tx) * (x - tx) + (y - ty) * (y - ty)) * 1.5 - 20;
}

// --- spawning ---

struct SpawnCase {
    int code;
    double x, y, heading, altitude;
    Plan plan;
    Phase phase;
    const char* runway;
    int hitTestCounter;  // after the route's set-up
    int type;            // 0: a jet of either type
    bool taxiSymbol;
};

// Codes 1, 2 and 6 start in the air on final approach, the other four on the ground with a taxi
// request. Each flight is checked right after spawn() and again after one frame, then deleted so
// that its slot goes back to the pool.
TEST_F(AircraftTest, EachSpawnCodeStartsWithItsValuesAndFliesItsFirstFrame) {
    const SpawnCase cases[] = {
        {1, 30, 725, 60, 860, Plan::k06arrival, Phase::finalApproach, "12", 2, 0, false},
        {2, -74.1, -57.8, 120, 1023.44, Plan::k12arrival, Phase::finalApproach, "06", 2, 0, false},
        {3, 663.15, 473.35, 150, 0, Plan::k06departure, Phase::requestingTaxi, "06", 0, 0, true},
        {4, 476.7, 406.1, 260, 0, Plan::k06departureApron2, Phase::requestingTaxi, "06", 0, 0,
         true},
        {5, 467.9, 353.7, 260, 0, Plan::k12departure, Phase::requestingTaxi, "12", 0, 0, true},
        {6, 960, -20, 180, 700, Plan::k36arrival, Phase::finalApproach, "36", 0, 16, false},
        {7, 815.8, 320.3, 270, 0, Plan::k36departure, Phase::requestingTaxi, "36", 0, 16, true},
    };
    // Indexed by spawn code. The codes that start on the ground keep zeros, since their expected
    // altitude is 0 and no glide path is computed for them.
    const double thresholds[8][2] = {{0, 0}, {525, 438}, {498, 273}, {0, 0},
                                     {0, 0}, {0, 0},     {762, 360}, {0, 0}};
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.code);
        Aircraft* a = spawn(c.code);
        EXPECT_TRUE(a->active);
        EXPECT_DOUBLE_EQ(a->posX, c.x);
        EXPECT_DOUBLE_EQ(a->posY, c.y);
        EXPECT_DOUBLE_EQ(a->heading, c.heading);
        EXPECT_DOUBLE_EQ(a->altitude, c.altitude);
        EXPECT_EQ(a->flightPlan, c.plan);
        EXPECT_EQ(a->flightPhase, c.phase);
        // An arrival on 06 or 12 carries the name of the other of these two runways, while the
        // departures and the 36 arrival carry their own.
        EXPECT_EQ(a->referenceToRunway, c.runway);
        EXPECT_EQ(a->hitTestCounter, c.hitTestCounter);
        EXPECT_EQ(a->requestingTaxiSymbol->visible, c.taxiSymbol);
        // Slow jets are off at the start of a shift.
        EXPECT_EQ(a->aircraftType->code, c.type ? c.type : 2);
        // Level flight by day shows the frame of the type's code plus the colour offset.
        EXPECT_EQ(a->body->currentFrame(), a->aircraftType->code + a->aircraftColor);
        EXPECT_NE(a->ident, "test");

        const double speed = a->speed;
        plat::Engine::get().stepFrames(1);
        // Heading 0 points up the screen and y grows downwards, hence the 90 degrees taken off. A
        // frame moves the aircraft by speed times 50: at 0.02 and heading 60 that is 1 px, from
        // (30, 725) to about (30.87, 724.5).
        const double rad = (c.heading - 90) * 0.017453292519943295;
        EXPECT_NEAR(a->posX, c.x + std::cos(rad) * speed * 50, 1e-9);
        EXPECT_NEAR(a->posY, c.y + std::sin(rad) * speed * 50, 1e-9);
        EXPECT_DOUBLE_EQ(a->body->x, a->posX);
        // The glide path replaces the spawn altitude from the first frame,
        // measured before the move.
        const double expected =
            c.altitude > 0 ? glide(c.x, c.y, thresholds[c.code][0], thresholds[c.code][1]) : 0;
        EXPECT_NEAR(a->altitude, expected, 1e-9);
        a->deletePlane();
    }
}

// About 100 slow jets are expected in 200 fair draws, with a standard deviation near 7. The bounds
// of 60 and 140 are more than five deviations out, so they fail for a skewed choice and not for an
// unlucky seed. The type also decides the speed: code 9 flies at 0.015, code 2 at 0.02.
TEST_F(AircraftTest, SlowJetsComeAtEvenOddsOnlyWhenTurnedOn) {
    shift->smallJetsTurnedOn = true;
    int slow = 0;
    for (int i = 0; i < 200; ++i) {
        Aircraft* a = spawn(1);
        ASSERT_TRUE(a->aircraftType->code == 2 || a->aircraftType->code == 9);
        EXPECT_DOUBLE_EQ(a->speed, a->aircraftType->code == 2 ? 0.02 : 0.015);
        slow += a->aircraftType->code == 9;
        a->deletePlane();
    }
    EXPECT_GT(slow, 60);
    EXPECT_LT(slow, 140);
}

// changeFlightPlan() treats the checkpoint by the kind of plan: a departure keeps the 7 set by
// hand, while an arrival starts from its route's own value, 2 for runway 12 and 0 for runway 36. A
// plan of none leaves the runway name untouched.
TEST_F(AircraftTest, RouteSwitchSetsTheRunwayAndKeepsTheCheckpointOfDepartures) {
    Aircraft* a = spawn(1);
    a->hitTestCounter = 7;
    a->changeFlightPlan(5, a->posX, a->posY, 0, Plan::k12departure, Phase::requestingTaxi,
                        a->heading, 0, 0, 0);
    EXPECT_EQ(a->hitTestCounter, 7);
    EXPECT_EQ(a->referenceToRunway, "12");
    a->changeFlightPlan(2, a->posX, a->posY, 0.01, Plan::k12arrival, Phase::taxiIn, a->heading, 0,
                        0, 0);
    EXPECT_EQ(a->hitTestCounter, 2);
    a->changeFlightPlan(6, a->posX, a->posY, 0.01, Plan::k36arrival, Phase::taxiIn, a->heading, 0,
                        0, 0);
    EXPECT_EQ(a->hitTestCounter, 0);
    EXPECT_EQ(a->referenceToRunway, "36");
    const std::string before = a->referenceToRunway;
    a->changeFlightPlan(0, a->posX, a->posY, 0.01, Plan::none, Phase::none, a->heading, 0, 0, 0);
    EXPECT_EQ(a->referenceToRunway, before);
}

TEST_F(AircraftTest, ImplementFlightPlanMultipliesFactorsAndReplacesSpeeds) {
    Aircraft* a = spawn(1);
    a->speed = 0.02;
    // The fourth argument has two readings. A value such as 0.7 is a factor, giving 0.02 * 0.7 =
    // 0.014, while 0.1 below becomes the speed itself. The empty arguments leave their fields
    // alone.
    a->implementFlightPlan(std::nullopt, std::nullopt, std::nullopt, 0.7, std::nullopt,
                           std::nullopt);
    EXPECT_DOUBLE_EQ(a->speed, 0.014);
    a->implementFlightPlan(std::nullopt, std::nullopt, std::nullopt, 0.1, std::nullopt,
                           std::nullopt);
    EXPECT_DOUBLE_EQ(a->speed, 0.1);
    // A speed of 0 counts as a new speed, so it stops the aircraft. The heading goes into both the
    // assigned and the remembered field.
    a->implementFlightPlan(4, 100, 200, 0, 90, Phase::taxiIn);
    EXPECT_EQ(a->hitTestCounter, 4);
    EXPECT_EQ(a->speed, 0);
    EXPECT_EQ(a->headingAssigned, 90);
    EXPECT_EQ(a->rememberHeadingAssigned, 90);
    EXPECT_EQ(a->flightPhase, Phase::taxiIn);
    EXPECT_EQ(a->posX, 100);
}

// --- turns ---

struct TurnCase {
    // The altitude picks the turning rate: 1 degree a frame in the air, 2 on the ground at
    // altitude 0.
    double start, target, altitude;
    std::vector<double> headings;  // after each frame
};

// Going right past north, the heading runs above 360 before it is brought back: 359 to 45 gives
// 360, 361, then 2. A target just beyond north is compared before that reduction, so 359 to 1
// reaches 361, falls back to 0 and climbs again. On the ground, steps of 2 cannot meet 295 from
// 290, so the heading ends up alternating between 294 and 296.
TEST_F(AircraftTest, TurnsTakeTheShorterWayAndCrossNorthAsTheRulesSay) {
    const TurnCase cases[] = {
        {359, 45, 300, {360, 361, 2, 3}},
        {1, 360, 300, {0, 359, 360, 360}},
        {359, 1, 300, {360, 361, 0, 361, 0}},
        {240, 295, 0, {242, 244}},
        {290, 295, 0, {292, 294, 296, 294, 296}},
        {129, 130, 0, {130, 130}},  // an odd heading ends on an even target
        {131, 130, 0, {130}},
        {1, 360, 0, {360}},
        {358, 2, 0, {360, 362, 0, 362, 0}},
        {90, 270, 300, {91}},   // opposite from 180 or less: right
        {270, 90, 300, {269}},  // opposite from above 180: left
    };
    Aircraft* a = shift->nextAvailableAircraft.front();  // idle: driven by hand
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.start);
        a->heading = c.start;
        a->headingAssigned = c.target;
        a->altitude = c.altitude;
        std::vector<double> seen;
        for (std::size_t i = 0; i < c.headings.size(); ++i) {
            // Called directly, with no frame stepped, so each call is one turn step and neither
            // the route nor the movement changes the numbers.
            a->headingChange();
            seen.push_back(a->heading);
        }
        EXPECT_EQ(seen, c.headings);
        EXPECT_DOUBLE_EQ(a->body->rotation, a->heading);
    }
}

// The body images sit around the type's code: one less for a left bank, one more for a right bank,
// and 5 more at night. With a jet's code of 2 and colour 0, left, level and right are frames 1, 2
// and 3, and the night image is frame 7.
TEST_F(AircraftTest, BankImagesShowInAirTurnsOnly) {
    Aircraft* a = shift->nextAvailableAircraft.front();
    const int level = a->aircraftType->code + a->aircraftColor;
    a->heading = 359;
    a->headingAssigned = 1;
    a->altitude = 300;
    a->headingChange();  // 360, turning right
    EXPECT_EQ(a->body->currentFrame(), level + 1);
    a->headingChange();  // 361
    a->headingChange();  // 361 -> 1 -> 0: turning left
    EXPECT_EQ(a->body->currentFrame(), level - 1);
    // With nothing left to turn, the next step must bring the wings level again, otherwise the
    // last bank image would stay.
    a->headingAssigned = a->heading;
    a->headingChange();
    EXPECT_EQ(a->body->currentFrame(), level);
    // At altitude 0 the heading still changes towards 90, but the image has to stay level.
    a->altitude = 0;
    a->headingAssigned = 90;
    a->headingChange();
    EXPECT_EQ(a->body->currentFrame(), level);
    // The night image ignores both bank and colour, so a turning aircraft shows the same frame as
    // one flying straight.
    shift->night = true;
    a->altitude = 300;
    a->headingChange();
    EXPECT_EQ(a->body->currentFrame(), a->aircraftType->code + 5);
}

// The two flags stop different things. stopForAtc freezes the position while the heading goes on
// from 60 to 63 in three frames; exploding freezes the heading at 63 while the position moves on.
TEST_F(AircraftTest, HeldAircraftTurnButStayAndExplodingOnesMoveWithoutTurning) {
    Aircraft* a = spawn(1);
    plat::Engine::get().stepFrames(1);
    const double x = a->posX, y = a->posY;
    a->stopForAtc = true;
    a->headingAssigned = 70;
    plat::Engine::get().stepFrames(3);
    EXPECT_EQ(a->posX, x);
    EXPECT_EQ(a->posY, y);
    // The clickable marker has to stay with the held aircraft.
    EXPECT_EQ(a->panelIndication->x, x);
    EXPECT_EQ(a->heading, 63);

    a->stopForAtc = false;
    a->exploding = true;
    a->headingAssigned = 90;
    plat::Engine::get().stepFrames(3);
    EXPECT_EQ(a->heading, 63);
    EXPECT_NE(a->posX, x);
}

// Slots exist before any flight uses them. An idle one waits at -100, off the field, on a route
// with an empty list of steps, so nothing can happen to it when frames run.
TEST_F(AircraftTest, EveryPoolSlotHasACallSignFromTheStart) {
    for (Aircraft* a : shift->aircraftArray) {
        EXPECT_NE(a->ident, "test");
        EXPECT_FALSE(a->active);
        EXPECT_EQ(a->panelIndication->x, -100);
        EXPECT_EQ(a->flight->myFunctionArray.size(), 0u);
    }
}

// --- full circle ---

TEST_F(AircraftTest, FullCirclesEndWhereTheyBeganRightOnHeadingLeftTwoBeyond) {
    // Both directions end at the remembered position with 60 assigned, but the left circle
    // finishes at 58 and needs two more frames at 1 degree each to reach 60.
    struct Case {
        TurnDirection dir;
        double endHeading;
    } cases[] = {{TurnDirection::right, 60}, {TurnDirection::left, 58}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        Aircraft* a = spawn(1);
        // A few frames first, so the altitude to be kept is one from the glide path and not the
        // spawn value.
        plat::Engine::get().stepFrames(3);
        const double x = a->posX, y = a->posY, alt = a->altitude;
        a->makeThreeSixty(c.dir);
        EXPECT_EQ(a->flightPlan, Plan::threeSixty);
        // The circle lasts 362 frames: after 361 it still runs, and the next one restores the
        // former plan, phase, checkpoint and position.
        plat::Engine::get().stepFrames(361);
        EXPECT_EQ(a->flightPlan, Plan::threeSixty);
        EXPECT_DOUBLE_EQ(a->altitude, alt);  // frozen
        plat::Engine::get().stepFrames(1);
        EXPECT_EQ(a->flightPlan, Plan::k06arrival);
        EXPECT_EQ(a->flightPhase, Phase::finalApproach);
        EXPECT_EQ(a->hitTestCounter, 2);
        EXPECT_DOUBLE_EQ(a->posX, x);
        EXPECT_DOUBLE_EQ(a->posY, y);
        EXPECT_EQ(a->headingAssigned, 60);
        EXPECT_EQ(a->heading, c.endHeading);
        plat::Engine::get().stepFrames(2);
        EXPECT_EQ(a->heading, 60);
        a->deletePlane();
    }
}

// Once committed to land, the request leaves the plan as it was. Back on final approach it is
// accepted, and an explosion then stops the counter, so a burning aircraft does not finish its
// circle.
TEST_F(AircraftTest, FullCircleIsRefusedWhenCommittedAndPausesWhileExploding) {
    Aircraft* a = spawn(1);
    a->flightPhase = Phase::committedToLand;
    a->makeThreeSixty(TurnDirection::left);
    EXPECT_EQ(a->flightPlan, Plan::k06arrival);
    a->flightPhase = Phase::finalApproach;
    a->makeThreeSixty(TurnDirection::left);
    plat::Engine::get().stepFrames(10);
    a->exploding = true;
    const int counter = a->threeSixtyCounter;
    // Called by hand to show that the step itself does nothing during an explosion, whatever the
    // frame loop does.
    a->threeSixty();
    EXPECT_EQ(a->threeSixtyCounter, counter);
}

// --- go-around and leaving the field ---

TEST_F(AircraftTest, GoAroundNeedsAltitude25AndCostsSalary) {
    // The limit includes 25: at 24.9 the request is refused and costs nothing, at 25 it is
    // accepted and takes 1000 from the score.
    Aircraft* a = spawn(1);
    a->flightPhase = Phase::committedToLand;
    a->altitude = 24.9;
    a->makeGoAround();
    EXPECT_EQ(a->flightPlan, Plan::k06arrival);
    EXPECT_TRUE(shift->pays.empty());

    a->altitude = 25;
    const int before = shift->_score;
    a->makeGoAround();
    EXPECT_EQ(a->flightPlan, Plan::goAround);
    EXPECT_EQ(shift->_score, before - 1000);

    // It climbs on its heading, its route no longer runs, and it leaves.
    a->posX = 500;
    a->posY = 360;
    a->heading = a->headingAssigned = 360;
    a->altitudeChangeEnabled = true;
    // Ten frames lift the aircraft from 25 to 40, which is 1.5 a frame, while an unchanged
    // checkpoint shows that the arrival route is out of use.
    const int index = a->hitTestCounter;
    plat::Engine::get().stepFrames(10);
    EXPECT_EQ(a->hitTestCounter, index);
    EXPECT_DOUBLE_EQ(a->altitude, 40);
    // From y 360 it had 330 px to go to the top edge at y 30, so 400 frames leave some margin.
    EXPECT_TRUE(stepUntil([&] { return !a->active; }, 400));
    EXPECT_EQ(shift->nextAvailableAircraft.back(), a);
}

// The field reaches from 0 to 1000 in x and from 30 to 725 in y, with the limits themselves
// inside; a hundredth of a pixel beyond removes the aircraft.
TEST_F(AircraftTest, EdgeCheckKeepsTheEdgeInside) {
    struct Case {
        double x, y;
        bool inside;
    } cases[] = {{1000, 300, true}, {1000.01, 300, false}, {0, 300, true},   {-0.01, 300, false},
                 {500, 30, true},   {500, 29.99, false},   {500, 725, true}, {500, 725.01, false}};
    for (const Case& c : cases) {
        Aircraft* a = spawn(1);
        // The plan matters here: an arrival for runway 12 starts at (-74.1, -57.8), well outside
        // these limits, and must survive there. A go-around is a flight that the edge does end.
        a->flightPlan = Plan::goAround;
        a->posX = c.x;
        a->posY = c.y;
        a->checkStageBoundaries();
        EXPECT_EQ(a->active, c.inside) << c.x << "," << c.y;
        if (a->active) a->deletePlane();
    }
}

// The flag and the "explode" animation are set by hand in place of a real crash. The flight and
// the charge both wait for the animation's end, which comes between 50 and 60 frames after its
// start.
TEST_F(AircraftTest, ExplosionEndsTheFlightAndChargesTheCrash) {
    Aircraft* a = spawn(3);
    a->exploding = true;
    a->body->gotoAndPlay("explode");
    plat::Engine::get().stepFrames(50);
    EXPECT_TRUE(a->active);
    EXPECT_EQ(shift->collisions, 0);
    EXPECT_TRUE(stepUntil([&] { return !a->active; }, 10));
    EXPECT_EQ(shift->collisions, 1);
    EXPECT_FALSE(a->exploding);
    // The slot is used again, so the body has to be back on its ordinary image with the animation
    // stopped; otherwise the next flight would appear as an explosion.
    EXPECT_EQ(a->body->currentFrame(), a->aircraftType->code + a->aircraftColor);
    EXPECT_FALSE(a->body->isPlaying());
    // A parked aircraft that explodes keeps its stand taken.
    EXPECT_EQ(shift->nextAvailableAircraft.back(), a);
}

// Removal at the edge comes before the animation has run out. The animation's end must then no
// longer count, or it would charge a crash and delete whichever flight has the slot by that time.
TEST_F(AircraftTest, ExplosionCutShortAtTheEdgeChargesNothingLater) {
    Aircraft* a = spawn(1);
    a->flightPlan = Plan::goAround;
    // Five pixels from the right edge and heading towards it, the aircraft is gone long before the
    // 50 frames an explosion lasts at least.
    a->posX = 995;
    a->posY = 300;
    a->heading = a->headingAssigned = 90;
    a->exploding = true;
    a->body->gotoAndPlay("explode");
    EXPECT_TRUE(stepUntil([&] { return !a->active; }, 20));
    // The slot flies again before the explosion would have ended.
    while (shift->nextAvailableAircraft.front() != a) {
        // spawn() takes the slot at the front of the list, so the others move to the back in their
        // order until this one is next; no slot is lost.
        Aircraft* other = shift->nextAvailableAircraft.front();
        shift->nextAvailableAircraft.pop_front();
        shift->nextAvailableAircraft.push_back(other);
    }
    ASSERT_EQ(spawn(2), a);
    // Longer than a whole explosion, so one left running from the former flight would show up as a
    // collision.
    plat::Engine::get().stepFrames(80);
    EXPECT_EQ(shift->collisions, 0);
    EXPECT_TRUE(a->active);
    EXPECT_EQ(a->flightPlan, Plan::k12arrival);
}

// At the stand a wait is running that would later turn the arrival round and make it ask for taxi.
// The explosion has to end that wait together with the flight, and to give back the booked stand,
// or the stand would stay blocked for later arrivals.
TEST_F(AircraftTest, ArrivalExplodingAtItsStandFreesTheStandAndNeverDeparts) {
    Aircraft* a = spawn(1);
    // Fly it in, clearing every hold on the way.
    ASSERT_TRUE(stepUntil(
        [&] {
            // Crossing clearance is given on each frame the aircraft is held, so no hold on the
            // way can use up the frame limit.
            if (a->stopForAtc) a->crossRunway();
            return a->flightPhase == Phase::loading;
        },
        6000));
    // Confirms that the wait has really started; without it the check after the long advance would
    // prove nothing.
    ASSERT_TRUE(a->flight->timerCalled);
    const std::string stand = a->parkingSpot;
    ASSERT_TRUE(shift->stands.booked(stand));
    ASSERT_EQ(shift->pays.size(), 1u);  // paid on arrival at the stand

    a->exploding = true;
    a->body->gotoAndPlay("explode");
    ASSERT_TRUE(stepUntil([&] { return !a->active; }, 60));
    EXPECT_EQ(shift->collisions, 1);
    EXPECT_FALSE(shift->stands.booked(stand));
    // Long past the longest unloading wait, the idle slot is still idle.
    plat::Engine::get().advance(60000);
    EXPECT_FALSE(a->active);
    EXPECT_EQ(a->flightPlan, Plan::none);
    EXPECT_FALSE(a->requestingTaxiSymbol->visible);
}

// Puts the slot into as many leftover states as possible at once: pushed back and mirrored, panel
// open, noted in two holding slots, giving way and exploding. deletePlane() has to undo them
// together, because the same object carries a later flight.
TEST_F(AircraftTest, DeletePlaneLeavesTheSlotCleanAtTheTailOfTheFreeList) {
    Aircraft* a = spawn(5);
    a->parkingSpot = "apron2stand2";
    a->apron = 2;
    // Clearance from the west apron starts a pushback, which turns the body round and mirrors it.
    a->commenceTaxi(12);
    ASSERT_TRUE(a->backingUp);
    a->showPanel();
    ASSERT_TRUE(a->panelIsOpen());
    *shift->stands.holdingSlot(1) = a;
    *shift->stands.holdingSlot(3) = a;
    a->stopForTraffic = 4;
    a->storingHeadingAssignedBeforeGivingWay = true;
    a->requestingTaxiSymbol->visible = true;
    a->exploding = true;
    const FlightRoute* oldRoute = a->flight;

    a->deletePlane();
    EXPECT_FALSE(a->active);
    EXPECT_EQ(shift->nextAvailableAircraft.back(), a);
    EXPECT_EQ(a->posX, -100);
    EXPECT_EQ(a->posY, -100);
    EXPECT_EQ(a->panelIndication->x, -100);
    EXPECT_EQ(a->flightPlan, Plan::none);
    EXPECT_EQ(a->flightPhase, Phase::none);
    // The route object is replaced rather than rewound, so nothing the old one had reached carries
    // over.
    EXPECT_NE(a->flight, oldRoute);
    EXPECT_FALSE(a->backingUp);
    EXPECT_EQ(a->body->scaleX, 1);
    EXPECT_EQ(a->body->scaleY, 1);
    EXPECT_EQ(a->shadow->scaleX, 1);
    EXPECT_FALSE(a->panelIsOpen());
    EXPECT_FALSE(shift->openControlPanel());
    EXPECT_EQ(shift->aircraftWithOpenControlPanel(), nullptr);
    // A holding slot keeps a pointer to the aircraft. Left in place, it would later release
    // whatever flight the slot had taken up since.
    EXPECT_EQ(*shift->stands.holdingSlot(1), nullptr);
    EXPECT_EQ(*shift->stands.holdingSlot(3), nullptr);
    // -1 means giving way to nobody, the same value continueTaxiing() leaves.
    EXPECT_EQ(a->stopForTraffic, -1);
    EXPECT_FALSE(a->storingHeadingAssignedBeforeGivingWay);
    EXPECT_FALSE(a->requestingTaxiSymbol->visible);
    EXPECT_FALSE(a->exploding);
    EXPECT_EQ(a->changingRunwayStatus, RunwayChangeStatus::normal);
    EXPECT_EQ(a->speedAdjusted, 1);

    // The next flight on the slot starts the right way round.
    while (shift->nextAvailableAircraft.front() != a) {
        // Brings the slot to the front again, since the free list is used from there.
        Aircraft* other = shift->nextAvailableAircraft.front();
        shift->nextAvailableAircraft.pop_front();
        shift->nextAvailableAircraft.push_back(other);
    }
    Aircraft* again = spawn(1);
    ASSERT_EQ(again, a);
    EXPECT_EQ(a->heading, 60);
    EXPECT_EQ(a->body->rotation, 60);
}

// --- instructions ---

TEST_F(AircraftTest, TaxiClearanceByApron) {
    // Aprons 1 and 2 push back at 0.003, while the aircraft on apron 3 leaves forwards at 0.006
    // with its heading unchanged. The runway is empty for the first case, and the plan is still
    // the 06 departure.
    struct Case {
        int code;
        std::optional<int> runway;
        int apron;
        const char* stand;
        Plan plan;
        double speed;
        bool backingUp;
    } cases[] = {
        {3, std::nullopt, 1, "apron1stand3", Plan::k06departure, 0.003, true},
        {4, 6, 2, "apron2stand3", Plan::k06departureApron2, 0.003, true},
        {5, 12, 2, "apron2stand1", Plan::k12departure, 0.003, true},
        {7, 36, 3, "apron3stand2", Plan::k36departure, 0.006, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Aircraft* a = spawn(c.code);
        a->parkingSpot = c.stand;
        shift->stands.setBooked(c.stand, true);
        const double heading = a->heading;
        a->commenceTaxi(c.runway);
        EXPECT_EQ(a->flightPlan, c.plan);
        EXPECT_EQ(a->flightPhase, Phase::taxiing);
        EXPECT_DOUBLE_EQ(a->speed, c.speed);
        EXPECT_EQ(a->backingUp, c.backingUp);
        EXPECT_FALSE(a->requestingTaxiSymbol->visible);
        // Only the west apron frees its stand at once.
        EXPECT_EQ(shift->stands.booked(c.stand), c.apron != 2);
        if (c.backingUp) {
            // A pushback reverses the heading and keeps it within 360: code 3 goes from 150 to
            // 330, code 4 from 260 to 80.
            EXPECT_EQ(a->heading, heading + 180 > 360 ? heading - 180 : heading + 180);
            EXPECT_EQ(a->body->scaleX, -1);
        }
        // Stands 1 and 3 of apron 2 each mark their own pushback area, and stand 4's area stays
        // free in every case.
        EXPECT_EQ(shift->stands.pushbackBusy("apron2stand1"),
                  std::string(c.stand) == "apron2stand1");
        EXPECT_EQ(shift->stands.pushbackBusy("apron2stand3"),
                  std::string(c.stand) == "apron2stand3");
        EXPECT_FALSE(shift->stands.pushbackBusy("apron2stand4"));
        // The pushback area goes with its flight.
        a->deletePlane();
        // Were the area still marked after the flight is gone, aircraft waiting for it would be
        // held for nothing.
        EXPECT_FALSE(shift->stands.pushbackBusy("apron2stand1") ||
                     shift->stands.pushbackBusy("apron2stand3"));
    }
}

// A taxi clearance also looks at the aircraft waiting in holding slot 2. The first one finds the
// pushback area of apron2stand4 busy and leaves it waiting. The second comes from a flight on
// apron 3, which shows that any apron's clearance can release it.
TEST_F(AircraftTest, TaxiClearanceReleasesTheWestHoldingSlotOnlyWithItsAreasFree) {
    Aircraft* held = spawn(1);
    // Put into the waiting state by hand: standing still at checkpoint 12. Its release sets the
    // speed to 0.006 and the checkpoint back to 11.
    held->speed = 0;
    held->hitTestCounter = 12;
    *shift->stands.holdingSlot(2) = held;
    shift->stands.setPushbackBusy("apron2stand4", true);
    Aircraft* a = spawn(3);
    a->parkingSpot = "apron1stand3";
    a->commenceTaxi(std::nullopt);
    EXPECT_EQ(*shift->stands.holdingSlot(2), held);

    shift->stands.setPushbackBusy("apron2stand4", false);
    Aircraft* b = spawn(7);
    b->parkingSpot = "apron3stand1";
    b->commenceTaxi(36);
    EXPECT_EQ(*shift->stands.holdingSlot(2), nullptr);
    EXPECT_DOUBLE_EQ(held->speed, 0.006);
    EXPECT_EQ(held->hitTestCounter, 11);
}

// One aircraft goes through the instructions in turn, so each block starts from the flags the one
// before has left. A later instruction replaces an earlier clearance instead of adding to it.
TEST_F(AircraftTest, ClearancesAndHolds) {
    Aircraft* a = spawn(3);
    a->stopForAtc = true;
    a->lineUp();
    EXPECT_EQ(a->flightPhase, Phase::liningUp);
    EXPECT_FALSE(a->stopForAtc);
    EXPECT_TRUE(a->lineUpClearanceGiven);

    a->takeoff();  // not held: the route starts the roll at its line-up point
    EXPECT_EQ(a->flightPhase, Phase::clearedForTakeoff);
    EXPECT_TRUE(a->takeoffClearanceGiven);

    // Lining up again takes the take-off clearance back; the aircraft then needs a new one.
    a->lineUp();
    EXPECT_FALSE(a->takeoffClearanceGiven);
    // Both flags are needed for the immediate roll: held, and held at the line-up point and not
    // somewhere on the taxiway.
    a->stopForAtc = a->waitsAtLineUpPoint = true;
    a->takeoff();  // waiting lined up at the line-up point: rolls at once
    EXPECT_EQ(a->flightPhase, Phase::rolling);
    EXPECT_FALSE(a->stopForAtc);

    a->crossRunwayClearance = true;
    // Holding short withdraws all three clearances at once, or an old one would carry the aircraft
    // past the hold.
    a->holdShort();
    EXPECT_EQ(a->flightPhase, Phase::taxiAndHold);
    EXPECT_FALSE(a->crossRunwayClearance || a->lineUpClearanceGiven || a->takeoffClearanceGiven);
    a->stopForAtc = true;
    a->crossRunway();
    EXPECT_EQ(a->flightPhase, Phase::taxiIn);
    EXPECT_TRUE(a->crossRunwayClearance);
    EXPECT_FALSE(a->stopForAtc);

    a->stopForTraffic = 3;
    // The heading from before giving way is kept apart and comes back with the order to continue.
    a->headingAssignedBeforeGivingWay = 220;
    a->continueTaxiing();
    EXPECT_EQ(a->stopForTraffic, -1);
    EXPECT_EQ(a->headingAssigned, 220);

    a->headingAssigned = 350;
    // A turn is 45 degrees, brought back into range: 350 + 45 = 395 becomes 35, and the left turn
    // from there, 35 - 45 = -10, becomes 350 again.
    a->turnOnDeparture(TurnDirection::right);
    EXPECT_EQ(a->headingAssigned, 35);
    a->turnOnDeparture(TurnDirection::left);
    EXPECT_EQ(a->headingAssigned, 350);
}

// There is one step on either side of the normal speed. The factors 1.25 and 0.8 cancel: 0.02 goes
// to 0.025, back to 0.02 and then to 0.016. The step is also refused while the assigned heading
// differs from the current one.
TEST_F(AircraftTest, SpeedStepsOnceEachWayAndNotWhileTurning) {
    Aircraft* a = spawn(1);
    const double cruise = a->speed;
    a->speedUp();
    EXPECT_DOUBLE_EQ(a->speed, cruise * 1.25);
    a->speedUp();  // a second FASTER does nothing
    EXPECT_DOUBLE_EQ(a->speed, cruise * 1.25);
    a->slowDown();
    EXPECT_DOUBLE_EQ(a->speed, cruise);
    EXPECT_EQ(a->speedAdjusted, 1);
    EXPECT_DOUBLE_EQ(a->rememberSpeed, cruise);

    a->headingAssigned = a->heading + 10;  // turning
    a->slowDown();
    EXPECT_DOUBLE_EQ(a->speed, cruise);
    a->headingAssigned = a->heading;
    a->flightPhase = Phase::committedToLand;
    // Committed to land and still establishing on the new final, the aircraft refuses the change.
    // With the status back to normal the same phase accepts it, so being committed is not what
    // blocks it here.
    a->changingRunwayStatus = RunwayChangeStatus::establishingFinal12;
    a->slowDown();
    EXPECT_DOUBLE_EQ(a->speed, cruise);
    a->changingRunwayStatus = RunwayChangeStatus::normal;
    a->slowDown();
    EXPECT_DOUBLE_EQ(a->speed, cruise * 0.8);
}

// The 36 arrival begins on a leg heading 180, opposite to its landing direction. Extending and
// shortening switch the state back and forth; the base turn ends that choice, goes to checkpoint 2
// and assigns 270.
TEST_F(AircraftTest, DownwindStatesAndBaseTurn) {
    Aircraft* a = spawn(6);
    EXPECT_EQ(a->downwindState, DownwindState::canExtend);
    a->extendDownwindLeg();
    EXPECT_EQ(a->downwindState, DownwindState::canShorten);
    a->shortenDownwindLeg();
    EXPECT_EQ(a->downwindState, DownwindState::canExtend);
    a->turnBaseLeg();
    EXPECT_EQ(a->downwindState, DownwindState::null);
    EXPECT_EQ(a->hitTestCounter, 2);
    EXPECT_EQ(a->headingAssigned, 270);
}

// Both 06 departures turn into the same arrival. The new route is entered at checkpoint 5, or 6
// for runway 36, so the aircraft goes on from the runway instead of beginning an approach.
TEST_F(AircraftTest, AbortedTakeOffBecomesAnArrivalOfItsRunway) {
    struct Case {
        int code;
        Plan plan;
        Plan arrival;
        double speed;
        int index;
    } cases[] = {{3, Plan::k06departure, Plan::k06arrival, 0.01, 5},
                 {4, Plan::k06departureApron2, Plan::k06arrival, 0.01, 5},
                 {5, Plan::k12departure, Plan::k12arrival, 0.01, 5},
                 {7, Plan::k36departure, Plan::k36arrival, 0.006, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        Aircraft* a = spawn(c.code);
        a->flightPlan = c.plan;
        a->flightPhase = Phase::rolling;
        a->lineUpClearanceGiven = a->takeoffClearanceGiven = true;
        const FlightRoute* before = a->flight;
        a->abortTakeOff();
        EXPECT_EQ(a->flightPlan, c.arrival);
        EXPECT_EQ(a->flightPhase, Phase::committedToLand);
        EXPECT_DOUBLE_EQ(a->speed, c.speed);
        EXPECT_EQ(a->hitTestCounter, c.index);
        EXPECT_NE(a->flight, before);
        // It never leaves the ground, so no climb may go on; and with both clearances withdrawn,
        // its next departure has to be cleared afresh.
        EXPECT_FALSE(a->altitudeChangeEnabled);
        EXPECT_FALSE(a->lineUpClearanceGiven || a->takeoffClearanceGiven);
        a->deletePlane();
    }
}

// Turning the body by 180 degrees and mirroring it on both axes cancel out in the picture. The
// nose still seems to point to 260 while the heading of 80 moves the aircraft backwards. A second
// call restores the start.
TEST_F(AircraftTest, PushbackTrickTurnsAndMirrorsThenUndoes) {
    Aircraft* a = shift->nextAvailableAircraft.front();
    a->heading = a->headingAssigned = 260;
    a->body->rotation = a->shadow->rotation = 260;
    a->fauxBackup();
    EXPECT_EQ(a->heading, 80);
    EXPECT_EQ(a->headingAssigned, 80);
    // The rotation is not reduced as the heading is: 260 + 180 stays 440, which draws the same as
    // 80.
    EXPECT_EQ(a->body->rotation, 440);
    EXPECT_EQ(a->body->scaleX, -1);
    EXPECT_EQ(a->shadow->scaleY, -1);
    EXPECT_TRUE(a->backingUp);
    a->fauxBackup();
    EXPECT_EQ(a->heading, 260);
    EXPECT_EQ(a->body->scaleX, 1);
    EXPECT_FALSE(a->backingUp);
}

// --- runway change ---

TEST_F(AircraftTest, RunwayChangesFlyToTheOtherFinalAndLand) {
    // breakOffTo is the point the first assigned heading leads to. Each step then names the
    // bearing test that ends one state and the heading assigned in the next.
    struct Case {
        int code;
        plat::Point breakOffTo;
        std::vector<RunwayChangeStep> steps;
        Plan newPlan;
        double thldX, thldY;
    };
    // From 06 to 12 the bearing must exceed 82, then 120 twice, with headings 20 on base and 120
    // on final. From 12 to 06 the tests mirror this: below 82, then below 60 twice, with headings
    // 160 and 60.
    const Case cases[] = {
        {1,
         {258, 289},
         {{RunwayChangeStatus::breakOffFrom06,
           {494, 356},
           true,
           82,
           RunwayChangeStatus::joinBaseFor12,
           0,
           Plan::k12arrival},
          {RunwayChangeStatus::joinBaseFor12,
           {444, 399},
           true,
           120,
           RunwayChangeStatus::baseFor12,
           20},
          {RunwayChangeStatus::baseFor12,
           {432, 313},
           true,
           120,
           RunwayChangeStatus::establishingFinal12,
           120}},
         Plan::k12arrival,
         498,
         273},
        {2,
         {287, 424},
         {{RunwayChangeStatus::breakOffFrom12,
           {494, 356},
           false,
           82,
           RunwayChangeStatus::joinBaseFor06,
           0,
           Plan::k06arrival},
          {RunwayChangeStatus::joinBaseFor06,
           {434, 340},
           false,
           60,
           RunwayChangeStatus::baseFor06,
           160},
          {RunwayChangeStatus::baseFor06,
           {442, 408},
           false,
           60,
           RunwayChangeStatus::establishingFinal06,
           60}},
         Plan::k06arrival,
         525,
         438},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.front().state);
        Aircraft* a = spawn(c.code);
        plat::Engine::get().stepFrames(20);
        ASSERT_EQ(a->hitTestCounter, 2);
        // FASTER or SLOWER first: that speed comes back at the new gate.
        c.code == 1 ? a->speedUp() : a->slowDown();
        // flyRunwayChange() checks that the 0.02 set on commitment gives way to the former speed,
        // which shows only if that speed differs: 0.025 for the first case, 0.016 for the second.
        ASSERT_NE(a->speed, 0.02);
        // Measured before the call, from the position changeRunways() itself starts from.
        const int breakOff = DelegateClass::directPoint(a->body, c.breakOffTo.x, c.breakOffTo.y);
        a->changeRunways();
        EXPECT_EQ(a->changingRunwayStatus, c.steps.front().state);
        EXPECT_EQ(a->hitTestCounter, 1);
        EXPECT_EQ(a->headingAssigned, breakOff);
        flyRunwayChange(a, c.steps);
        EXPECT_EQ(a->flightPlan, c.newPlan);
        // The glide path is measured to this point, so it has to move with the runway, or the
        // aircraft would descend towards the one it has left.
        EXPECT_EQ(a->thldX, c.thldX);
        EXPECT_EQ(a->thldY, c.thldY);
        // On to the new runway: it touches down near its threshold.
        ASSERT_TRUE(stepUntil([&] { return a->altitude == 0; }, 2000));
        // The glide path meets the ground 20 / 1.5, about 13.3 px, from the threshold, so 25 px
        // allows for the step of a frame but not for the other runway.
        EXPECT_LT(std::hypot(a->posX - c.thldX, a->posY - c.thldY), 25);
        EXPECT_GE(a->hitTestCounter, 3);
        // Landing leaves the last state of the change in place; deletePlane() is what sets it back
        // to normal.
        EXPECT_EQ(a->changingRunwayStatus, c.steps.back().next);
        a->deletePlane();
    }
}

// A refusal must leave the checkpoint alone as well, since an accepted change moves it to 1.
TEST_F(AircraftTest, RunwayChangeIsRefusedWhenCommitted) {
    Aircraft* a = spawn(1);
    a->flightPhase = Phase::committedToLand;
    a->changeRunways();
    EXPECT_EQ(a->changingRunwayStatus, RunwayChangeStatus::normal);
    EXPECT_EQ(a->hitTestCounter, 2);
}

// --- types ---

// The frames of the art items, by file name (1-based, as the art numbers them).
std::vector<std::string> artFrames(const std::string& name) {
    std::ifstream in(std::string(NUVO_SOURCE_DIR) + "/assets/art/" + name + "/item.json");
    const nlohmann::json item = nlohmann::json::parse(in);
    std::vector<std::string> files;
    // A frame is given either as a plain file name or as an object with a "file" entry. A missing
    // entry throws and so fails the test.
    for (const nlohmann::json& f : item.at("frames"))
        files.push_back(f.is_string() ? f.get<std::string>() : f.at("file").get<std::string>());
    return files;
}

// Each type's frame numbers must land on that type's own images: a slip in
// the arithmetic shows another type, livery or bank.
TEST(AircraftTypeTest, FramesShowTheTypesOwnImages) {
    const std::vector<std::string> body = artFrames("Body");
    const std::vector<std::string> shadow = artFrames("Shadow");
    // Takes frame numbers from 1. A number out of range gives an empty string, which matches no
    // file name, so a wrong frame fails the comparison instead of reading past the list.
    const auto at = [](const std::vector<std::string>& frames, int frame) {
        return frame >= 1 && frame <= static_cast<int>(frames.size()) ? frames[frame - 1] : "";
    };
    const struct {
        const AircraftType* type;
        const char* art;
    } cases[] = {{&AircraftType::jet, "jet"},
                 {&AircraftType::slowJet, "slowjet"},
                 {&AircraftType::small, "small"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.art);
        const std::string art = c.art;
        // The livery is an offset into the frames, 0 or 3, as each livery takes three images; the
        // files number the same two liveries 0 and 1.
        for (const auto& [livery, name] : {std::pair{0, "_0_"}, std::pair{3, "_1_"}}) {
            EXPECT_EQ(at(body, c.type->dayFrame(livery, Bank::left)), art + name + "left.svg");
            EXPECT_EQ(at(body, c.type->dayFrame(livery, Bank::level)), art + name + "level.svg");
            EXPECT_EQ(at(body, c.type->dayFrame(livery, Bank::right)), art + name + "right.svg");
            // The night flag wins over livery and bank, so both rounds of the loop expect the same
            // file.
            EXPECT_EQ(at(body, c.type->bodyFrame(livery, Bank::right, true)), art + "_night.svg");
        }
        EXPECT_EQ(at(body, c.type->nightFrame()), art + "_night.svg");
        EXPECT_EQ(at(shadow, c.type->shadowFrame()), art + ".svg");
    }
}

// --- pay ---

TEST_F(AircraftTest, PayFollowsTheReferenceTimeWithAFloor) {
    // Pay is 2000 at the reference time and changes by 20 for each second: 10 s faster gives 2200,
    // 75 s slower gives 500, and it falls no further. A slow jet arriving is allowed 13 s more, so
    // on the reference time itself it earns 2000 + 13 * 20 = 2260.
    struct Case {
        Plan plan;
        const char* stand;
        const AircraftType* type;
        double elapsed;
        double pay;
    } cases[] = {
        {Plan::k06departure, "apron1stand3", &AircraftType::jet, 57688, 2000},
        {Plan::k12departure, "apron1stand3", &AircraftType::jet, 47688, 2200},  // 10 s faster
        {Plan::k36departure, "apron1stand3", &AircraftType::jet, 67688, 1800},  // 10 s slower
        {Plan::k06departure, "apron1stand3", &AircraftType::jet, 57688 + 75000, 500},
        {Plan::k06departure, "apron1stand3", &AircraftType::jet, 57688 + 200000, 500},  // the floor
        {Plan::k06arrival, "apron1stand1", &AircraftType::slowJet, 85466 + 13000,
         2000},  // slow jet arrival
        {Plan::k12arrival, "apron2stand3", &AircraftType::slowJet, 95293, 2260},
        {Plan::k12departure, "apron2stand1", &AircraftType::slowJet, 45949,
         2000},  // no bonus departing
        {Plan::k36arrival, "apron3stand2", &AircraftType::small, 123801, 2000},
    };
    // An idle slot is enough, as setScore() is called directly on fields set by hand.
    Aircraft* a = shift->nextAvailableAircraft.front();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.plan)) + " " + c.stand);
        a->flightPlan = c.plan;
        a->parkingSpot = c.stand;
        a->aircraftType = c.type;
        a->elapsedTime = c.elapsed;
        shift->pays.clear();
        a->setScore();
        ASSERT_EQ(shift->pays.size(), 1u);
        EXPECT_NEAR(shift->pays[0], c.pay, 1e-6);
    }
    // A plan and stand without an entry keep the last reference time.
    a->flightPlan = Plan::k36arrival;
    a->parkingSpot = "apron1stand1";
    a->aircraftType = &AircraftType::small;
    // The reference time of 123801 is left from the last case of the table, the 36 arrival. This
    // check depends on that case staying last.
    a->elapsedTime = 123801;
    shift->pays.clear();
    a->setScore();
    EXPECT_NEAR(shift->pays[0], 2000, 1e-6);
}

// --- panel ---

TEST_F(AircraftTest, MarkerClickOpensOnePanelPerShift) {
    Aircraft* a = spawn(1);
    Aircraft* b = spawn(2);
    for (Aircraft* x : {a, b}) {
        // Both aircraft are kept still so that the marker positions set below hold.
        x->speed = 0;
        x->altitudeChangeEnabled = false;
    }
    a->posX = a->panelIndication->x = 550;
    a->posY = a->panelIndication->y = 300;
    b->posX = b->panelIndication->x = 250;
    b->posY = b->panelIndication->y = 600;

    // While the shift is paused a click on the marker must open nothing.
    shift->paused = true;
    plat::Stage::get().click(550, 300);
    EXPECT_FALSE(a->panelIsOpen());
    shift->paused = false;

    plat::Stage::get().click(550, 300);
    ASSERT_TRUE(a->panelIsOpen());
    ControlPanel* first = panelOf(a);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(shift->openControlPanel());
    EXPECT_EQ(shift->aircraftWithOpenControlPanel(), a);
    // The aircraft is raised to the top of the display list, so its panel is not covered by other
    // traffic.
    EXPECT_EQ(shift->childAt(shift->numChildren() - 1), a);
    EXPECT_DOUBLE_EQ(a->panelIndication->alpha, 0.25);
    // 500 <= x < 700: right; 160 <= y < 362.5: above.
    EXPECT_DOUBLE_EQ(first->x, 550 + first->width / 2);
    EXPECT_DOUBLE_EQ(first->y, 300 - first->height / 2);

    plat::Stage::get().click(550, 300);  // its own marker again: nothing
    EXPECT_EQ(panelOf(a), first);

    // The shift allows one open panel, so showing the second closes the first and moves the
    // shift's record to the new aircraft.
    b->showPanel();
    EXPECT_FALSE(a->panelIsOpen());
    EXPECT_TRUE(b->panelIsOpen());
    EXPECT_EQ(shift->aircraftWithOpenControlPanel(), b);
    EXPECT_EQ(shift->childAt(shift->numChildren() - 1), b);
    // x < 300: right; y >= 571: above.
    EXPECT_DOUBLE_EQ(panelOf(b)->x, 250 + panelOf(b)->width / 2);
    EXPECT_DOUBLE_EQ(panelOf(b)->y, 600 - panelOf(b)->height / 2);
}

TEST_F(AircraftTest, PanelPlacementBandsBeginAtTheirEdges) {
    // Each pair lies on either side of a band edge. In x the sides change at 300, 500 and 700, in
    // y at 160, 362.5 and 571, and the edge itself belongs to the band that begins there: x 299
    // puts the panel to the right, x 300 to the left.
    struct Case {
        double x, y;
        int sx, sy;  // +1 right/below, -1 left/above
    } cases[] = {{299, 159, 1, 1}, {300, 160, -1, -1}, {499, 362, -1, -1}, {500, 362.5, 1, 1},
                 {699, 570, 1, 1}, {700, 571, -1, -1}, {950, 700, -1, -1}};
    Aircraft* a = spawn(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        a->posX = c.x;
        a->posY = c.y;
        a->showPanel();
        ASSERT_TRUE(a->panelIsOpen());
        ControlPanel* panel = panelOf(a);
        // On the band's side; how far is the field test's (test_layout.cpp), as
        // a panel there may be moved in from the edge.
        EXPECT_GT(c.sx * (panel->x - c.x), 0);
        EXPECT_GT(c.sy * (panel->y - c.y), 0);
        // Closed before the next case, so that showPanel() places a new panel at the new position.
        panel->buttonCloseClicked();
    }
}

// The shift keeps its own record of who has the panel open. It has to be cleared with the
// aircraft, or it would go on naming an idle slot.
TEST_F(AircraftTest, PanelOpenWhenRemovedGoesWithTheAircraft) {
    Aircraft* a = spawn(1);
    a->showPanel();
    ASSERT_TRUE(a->panelIsOpen());
    a->deletePlane();
    EXPECT_FALSE(a->panelIsOpen());
    EXPECT_FALSE(shift->openControlPanel());
    EXPECT_EQ(shift->aircraftWithOpenControlPanel(), nullptr);
    plat::Engine::get().stepFrames(40);  // the closing animation runs out safely
}

// --- taxi requests and sounds ---

TEST_F(AircraftTest, TaxiRequestsRepeatAndSpeakFromTheFourth) {
    // The voice the request was spoken in, 0 when it was not spoken.
    auto spokenVoice = [&] {
        auto& q = main_->sounds->voiceArray;
        // The clip's name depends on the pilot's voice, so each voice is tried and the first one
        // found in the queue is returned.
        for (int v = 1; v <= Sounds::kPilotVoices; ++v)
            if (std::find(q.begin(), q.end(), Sounds::inVoice("S_requestingTaxi", v)) != q.end())
                return v;
        return 0;
    };
    // The first three requests show frame 2 or 1 in silence. The fourth shows frame 3 and is
    // spoken in the voice that belongs to the call sign. The count runs over the whole run, which
    // is why SetUp sets it to zero.
    const struct {
        int code;
        int frame;
    } requests[] = {{3, 2}, {5, 1}, {7, 1}, {3, 3}};
    for (const auto& r : requests) {
        main_->sounds->voiceArray.clear();
        Aircraft* a = spawn(r.code);
        EXPECT_TRUE(a->requestingTaxiSymbol->visible);
        // The symbol sits at the aircraft's own position and must not catch the clicks meant for
        // its marker.
        EXPECT_FALSE(a->requestingTaxiSymbol->mouseEnabled);
        EXPECT_EQ(a->requestingTaxiSymbol->currentFrame(), r.frame);
        EXPECT_EQ(a->requestingTaxiSymbol->x, a->posX);
        EXPECT_EQ(spokenVoice(), r.frame == 3 ? Sounds::pilotVoice(a->ident) : 0);
        EXPECT_EQ(a->startTime, static_cast<double>(plat::now()));
    }
    EXPECT_EQ(main_->numTimesTaxiSymbolShown, 4);

    shift->paused = true;  // the symbol, but no voice
    main_->sounds->voiceArray.clear();
    Aircraft* a = spawn(5);
    EXPECT_EQ(a->requestingTaxiSymbol->currentFrame(), 3);
    EXPECT_EQ(spokenVoice(), 0);
}

TEST_F(AircraftTest, AircraftSoundNeedsTheSoundSwitch) {
    Aircraft* a = spawn(3);
    // _soundOn is the player's switch on the shift, while soundOn tells whether this aircraft's
    // own sound runs. With the switch off, the request leaves neither a flag nor a channel behind.
    shift->_soundOn = false;
    a->startAircraftSound("takeoff");
    EXPECT_FALSE(a->soundOn);
    EXPECT_EQ(a->soundChannel, nullptr);
    shift->_soundOn = true;
    a->startAircraftSound("takeoff");
    EXPECT_TRUE(a->soundOn);
    a->cancelAircraftSound();
    EXPECT_FALSE(a->soundOn);
    a->cleanup();
    // An empty handler tests as false: after cleanup() a click on the marker can no longer reach
    // the aircraft.
    EXPECT_FALSE(a->panelIndication->onClick);
}

}  // namespace
