// The seven routes of the crossing-runway airport in east flow, one row per
// checkpoint: index, test, actions, next. Points are point checkpoints
// (15 px window, then the body's box), bearings are strict, headings exact.
// Rows not listed (0 of the jet arrivals, and all past a route's last
// checkpoint) are empty.
#include "routes/level_1/routes_level1.h"

#include "aircraft/aircraft.h"
#include "aircraft/airfield.h"

using namespace route;

std::unique_ptr<RouteScript> makeLevel1Route(int code) {
    // The numbers are relied on by the routes themselves: row 20 of Arrival06 hands 2 to switchTo
    // and counts on entering Arrival12 at its row 12.
    static const route::ByCode kRoutes[] = {
        {1, route::make<Arrival06>},   {2, route::make<Arrival12>},
        {3, route::make<Departure06>}, {4, route::make<Departure062>},
        {5, route::make<Departure12>}, {6, route::make<Arrival36>},
        {7, route::make<Departure36>},
    };
    return route::ofCode(kRoutes, code);
}

// Apron 2 leaves row 5 for row 17 before the exit point is tested; other aprons go on to row 8 and
// the south stands. Row 17 tests the same point, (720, 326), but turns to 300 instead of 180. The
// split lies ahead of countLanding, so rows 5 and 17 both carry it and a landing still counts
// once.
void Arrival06::build(Table& t) {
    // The emergency copies patch these rows by number, so renumbering here has to be carried over
    // there. Row 8 writes 9 before it calls parkOnApron1 and ends in kByAction, so an index chosen
    // by the parking call stands.
    t.set({
        {1, unconditional(), {changeRunway()}, kByAction},
        {2,
         point(403, 511),
         {fly({.speed = &Aircraft::rememberSpeed, .phase = Phase::committedToLand}),
          landingSound()},
         3},  // approach gate
        {3, point(646, 368), {fly({.x = 632.4, .y = 377.5, .speed = 0.7})}, 4},
        {4, point(680, 349), {fly({.speed = 0.7})}, 5},
        // Runway exit; the west-apron path leaves from here at once.
        {5,
         first({keepRunwayHeading(60), runwayRefNow("12"), jumpIfApron(2, 17)}, point(720, 326)),
         {fly({.speed = 0.006, .heading = 180, .phase = Phase::taxiAndHold}), countLanding()},
         6},
        {6, point(720, 383), {holdForCrossing()}, 7},  // hold short of 12
        {7, point(719, 398), {fly({.heading = 240, .phase = Phase::taxiInCrossed})}, 8},
        {8, point(671, 425), {setIndex(9), as(&ArrivalScript::parkOnApron1, 9)}, kByAction},
    });
    // The start has to match the 9 used twice in row 8, and the legs end just below the jump
    // target 17.
    t.set(southStandLegs(9));  // 9 to 16
    // West-apron path: exit north-west, cross 12, then on as a runway-12 arrival.
    t.set({
        {17,
         point(720, 326),
         {fly({.speed = 0.006, .heading = 300, .phase = Phase::taxiAndHold}), countLanding()},
         18},
        {18, point(681, 310), {fly({.heading = 240})}, 19},
        {19, point(636, 341), {holdForCrossing()}, 20},  // hold short of 12
        {20,
         point(632, 344),
         {switchTo(2, 0.006, Plan::k12arrival, Phase::taxiInCrossed, 12)},
         kByAction},
    });
}

// The landing is counted in row 5, ahead of the split in row 6, so one count serves both ways.
// Apron 1 jumps from row 6 to 21 with only a new phase, keeping heading 240 and speed 0.006 from
// row 5. The others turn to 300, cross 06 and reach row 12, where runway-06 arrivals for the west
// apron also come in.
void Arrival12::build(Table& t) {
    t.set({
        {1, unconditional(), {changeRunway()}, kByAction},
        {2,
         point(377, 203),
         {fly({.speed = &Aircraft::rememberSpeed, .phase = Phase::committedToLand}),
          landingSound()},
         3},  // approach gate
        {3, point(640, 355), {fly({.x = 626.2, .y = 347, .speed = 0.7})}, 4},
        {4, point(673, 373), {fly({.speed = 0.7})}, 5},
        {5,
         first({keepRunwayHeading(120)}, point(714, 397)),
         {fly({.speed = 0.006, .heading = 240}), countLanding()},
         6},
        // The south apron lies ahead without a crossing.
        {6,
         first({runwayRefNow("06"), jumpIfApron(1, 21, {.phase = Phase::taxiInCrossed})},
               point(675, 420)),
         {fly({.heading = 300, .phase = Phase::taxiAndHold})},
         7},
        {7, point(636, 384), {holdForCrossing()}, 8},  // hold short of 06
        {8, point(627, 378), {fly({.phase = Phase::taxiInCrossed})}, 9},
        {9, point(591, 359), {fly({.heading = 240})}, 12},
        {10, point(638, 340), {holdForCrossing()}, 11},  // hold short of 12
        {11, point(632, 344), {fly({.phase = Phase::taxiInCrossed})}, 12},
        {12, point(537, 398), {setIndex(13), as(&ArrivalScript::parkOnApron2, 13)}, kByAction},
    });
    t.set(westStandLegs(13));  // 13 to 20
    t.set({
        {21, point(671, 425), {setIndex(22), as(&ArrivalScript::parkOnApron1, 22)}, kByAction},
    });
    // The highest row is 29, so the table needs a size of at least 30, or set throws.
    t.set(southStandLegs(22));  // 22 to 29
}

void Arrival36::build(Table& t) {
    // Abeam (765, 510) on the downwind: turn base, or fly on when extended.
    const Op downwind = op([](RouteScript& s) {
        // Row 0 is kByAction: in a state other than the two below nothing is written, the row
        // stays current and this runs again while the bearing passes.
        Aircraft& a = *s.p;
        if (a.downwindState == DownwindState::canExtend) {
            a.downwindState = DownwindState::null;
            a.implementFlightPlan(2, std::nullopt, std::nullopt, std::nullopt, 270.0, std::nullopt);
        } else if (a.downwindState == DownwindState::canShorten) {
            // Flying on: no heading is passed, and row 1 makes the turn to 270 abeam y = 660, 150
            // px further on.
            a.downwindState = DownwindState::canTurnBase;
            a.implementFlightPlan(1, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt);
        }
    });
    // Clears the state for a turn made by row 1, so row 2 is reached with null from either row.
    const Op baseNow = op([](RouteScript& s) { s.p->downwindState = DownwindState::null; });
    // Row 2 has to remember the speed before fly sets 0.02, since row 3 restores it from
    // rememberSpeed; in the other order 0.02 itself would be restored.
    t.set({
        {0, bearingAbove(765, 510, 270), {downwind}, kByAction},
        {1, bearingAbove(765, 660, 270), {baseNow, fly({.heading = 270})}, 2},
        {2,
         bearingBelow(821, 425, 180),
         {rememberSpeedNow(), fly({.speed = 0.02, .heading = 360})},
         3},  // final turn
        {3,
         point(762, 472),
         {fly({.x = 762, .speed = &Aircraft::rememberSpeed, .phase = Phase::committedToLand})},
         4},
        {4, point(762, 312), {fly({.speed = 0.01})}, 5},
        {5, point(762, 267), {fly({.speed = 0.006})}, 6},
        {6,
         first({keepRunwayHeading(360)}, point(762, 225)),
         {fly({.speed = 0.004, .heading = 120}), countLanding()},
         7},
        {7, point(801, 246), {fly({.heading = 180, .phase = Phase::taxiInCrossed})}, 8},
        {8, point(789, 281), {setIndex(9), as(&ArrivalScript::parkApron3, 9)}, kByAction},
    });
    t.set(smallStandLegs(9));  // 9 to 16
}

// Rows 3 to 5 handle the runway-06 lock: 3 stops while it is taken, 4 takes it, 5 gives it back.
// Row 5 releases ahead of its point test, and both use 15 px around x = 539 (524 to 554), so
// passing that test means the lock was already given up.
void Departure06::build(Table& t) {
    // Row 0 stops the aircraft while it turns to 240; row 1 gives it taxi speed only once that
    // heading is reached.
    t.set({
        // End of the pushback.
        {0,
         bearingBelow(569, 487, 240),
         {fauxBackup(), fly({.speed = 0.0, .heading = 240}), freeStand(), release(1)},
         1},
        {1, headingIs(240), {fly({.speed = 0.006})}, 2},
        {2, point(580, 491), {fly({.heading = 295})}, 3},
        {3, point(526, 453), {holdForLineUp(true)}, 4},  // hold short of 06
        {4, point(512, 447), {runwayEntry(60), takeLock06()}, 5},
        {5, first({releaseLock06Near(539)}, point(539, 430)), {lineUpPoint()}, 6},
        {6, point(553, 422), {fly({.speed = 0.01})}, 7},
        {7, point(588, 402), {fly({.speed = 0.014})}, 8},
        {8, point(623, 382), {fly({.speed = &Aircraft::normalSpeed})}, 9},
        {9, point(696, 340), {liftOff()}, 10},
        {10, boundary(), {removePlane()}, kByAction},
    });
}

// From the line-up point on, the rows equal those of Departure06 one index lower. Both routes use
// the same lock, so a departure from one apron stops the other's at its hold line.
void Departure062::build(Table& t) {
    t.set({
        {0,
         bearingAbove(512, 427, 172),
         {fauxBackup(), fly({.speed = 0.0, .heading = 172}), clearPushbackArea(), release(2)},
         1},
        {1, headingIs(172), {fly({.speed = 0.006})}, 2},
        {2, point(512, 429), {holdForLineUp(true)}, 3},  // hold short of 06
        {3, point(515, 445), {runwayEntry(60), takeLock06()}, 4},
        {4, first({releaseLock06Near(539)}, point(539, 430)), {lineUpPoint()}, 5},
        {5, point(553, 422), {fly({.speed = 0.01})}, 6},
        {6, point(588, 402), {fly({.speed = 0.014})}, 7},
        {7, point(623, 382), {fly({.speed = &Aircraft::normalSpeed})}, 8},
        {8, point(696, 340), {liftOff()}, 9},
        {9, boundary(), {removePlane()}, kByAction},
    });
}

// No threshold lock takes part here: holdForLineUp() checks the clearances alone and row 3 takes
// nothing. Row 0 passes for bearings 181 to 351.
void Departure12::build(Table& t) {
    t.set({
        {0,
         bearingBetween(488, 278, 180, 352),
         {fauxBackup(), fly({.speed = 0.0, .heading = 352}), clearPushbackArea(), release(2)},
         1},
        {1, headingIs(352), {fly({.speed = 0.006})}, 2},
        {2, point(480, 285), {holdForLineUp()}, 3},  // hold short of 12
        {3, point(486, 270), {runwayEntry(120)}, 4},
        {4, point(514, 282), {lineUpPoint()}, 5},
        {5, point(535, 294), {fly({.speed = 0.01})}, 6},
        {6, point(570, 314), {fly({.speed = 0.014})}, 7},
        {7, point(605, 334), {fly({.speed = &Aircraft::normalSpeed})}, 8},
        {8, point(708, 395), {liftOff()}, 9},
        {9, boundary(), {removePlane()}, kByAction},
    });
}

// Row 0 only turns and keeps the speed, so no row has to wait for a heading as after a pushback.
// The roll goes from 0.014 straight to liftOff, which itself sets the speed to 1.3 times
// normalSpeed.
void Departure36::build(Table& t) {
    t.set({
        // Rolled west out of the stand past x = 799.
        {0, bearingBelow(799, 389, 180), {fly({.heading = 180}), freeSmallStand(), release(3)}, 1},
        {1, point(789, 373), {holdForLineUp()}, 2},  // hold short of 36
        {2, point(789, 377), {fly({.heading = 240})}, 3},
        {3, point(761, 386), {runwayEntry(360)}, 4},
        {4, point(762, 360), {lineUpPoint(false)}, 5},
        {5, point(762, 326), {fly({.speed = 0.01})}, 6},
        {6, point(762, 317), {fly({.speed = 0.014})}, 7},
        {7, point(762, 287), {liftOff()}, 8},
        {8, boundary(), {removePlane()}, kByAction},
    });
}
