// The six routes of the parallel-runway airport in east flow, one row per
// checkpoint: index, test, actions, next. Points are point checkpoints
// (15 px window, then the body's box), bearings strict, headings exact.
// Rows not listed are empty.
#include "routes/level_3/routes_level3.h"

#include "aircraft/aircraft.h"

using namespace route;

std::unique_ptr<RouteScript> makeLevel3Route(int code) {
    // Codes 3, 5 and 7 are also what the arrivals' departure() returns for the turnaround, so both
    // places must change together.
    static const route::ByCode kRoutes[] = {
        {1, route::make<Arrival04l>},   {2, route::make<Arrival04r>},
        {3, route::make<Departure04l>}, {5, route::make<Departure04r>},
        {6, route::make<Arrival09>},    {7, route::make<Departure09>},
    };
    return route::ofCode(kRoutes, code);
}

// --- arrivals ---

void Arrival04l::build(Table& t) {
    // One y per speed band: at 0.02 the aim point is (488, 407). Arrivals start at checkpoint 2,
    // so row 1 is passed over unless the index is set to it.
    static const double kReintercept[6] = {409, 407, 406, 403, 403, 400};
    static const double kTurnIn[4][2] = {{557, 268}, {536, 289}, {514, 313}, {495, 338}};
    // Row 3 sets the jet on the runway line: from (562.8, 302.1) to row 4's point is 79 right and
    // 92 up, close to heading 40. Row 5 splits by apron: apron 1 turns back through 6 and 7 to the
    // stands, any other goes to 24. countLanding stands outside byApron, so both branches count.
    t.set({
        {1, reintercept(488, kReintercept, true, 40), {fly({.heading = 40})}, 2},
        approachGate(385, 513),
        {3, point(574, 288), {fly({.x = 562.8, .y = 302.1, .speed = 0.7})}, 4},
        {4, point(642, 210), {fly({.speed = 0.7})}, 5},
        {5,
         first({backOntoExit(208, 633, 220)}, point(647, 205)),
         {byApron(1, {.speed = 0.006, .heading = 355, .phase = Phase::taxiInCrossed}, 6,
                  {.speed = 0.006, .heading = 93, .phase = Phase::taxiAndHold}, 24),
          countLanding()},
         kByAction},  // runway exit
        {6, point(632, 184), {fly({.heading = 220})}, 7},
        {7, point(590, 226), {parkJetOn(1)}, kByAction},  // stand assignment
    });
    // The turn-in points lie along 220 and the jets roll in on 310, square to it, so one stop line
    // through (465, 316) serves all four stands.
    t.set(turnInStands(8, kTurnIn, 310, bearingBelow(465, 316, 220)));  // 8 to 19
    // Entered from the exit split in row 5, in phase taxiAndHold; the phase changes to
    // taxiInCrossed past the hold point, before the hand-over.
    t.set({
        {24, point(676, 218), {holdForCrossing()}, 25},  // hold short of 04R
        {25, point(684, 219), {fly({.phase = Phase::taxiInCrossed})}, 26},
        {26, point(719, 221), {handOver(2)}, kByAction},
    });
}

void Arrival04r::build(Table& t) {
    // Mirror of 04L: the line is met from the other side, so the test is below and the ys grow as
    // speed falls.
    static const double kReintercept[6] = {395, 398, 399, 402, 402, 403};
    static const double kTurnIn[4][2] = {{685, 269}, {667, 290}, {647, 314}, {625, 338}};
    // The split comes as early as row 3 because the early exit at (653, 263) lies before row 4's
    // (673, 240). Apron 2 jets roll on to row 5; the others get no new speed from the empty Fx and
    // slow down at 24. Each branch has its own countLanding, so a landing counts once.
    t.set({
        {1, reintercept(526, kReintercept, false, 40), {fly({.heading = 40})}, 2},
        approachGate(435, 521),
        {3,
         point(624, 296),
         {fly({.x = 612.8, .y = 310.1}), byApron(2, {.speed = 0.7}, 4, {}, 24)},
         kByAction},
        {4, point(673, 240), {fly({.speed = 0.7})}, 5},
        {5,
         point(721, 181),
         {fly({.speed = 0.006, .heading = 175, .phase = Phase::taxiInCrossed}), countLanding()},
         6},  // runway exit
        {6, point(727, 227), {fly({.heading = 220})}, 7},
        {7, point(701, 247), {parkJetOn(2)}, kByAction},  // stand assignment
    });
    t.set(turnInStands(8, kTurnIn, 130, bearingAbove(629, 394, 220)));  // 8 to 19
    t.set({
        {24,
         point(653, 263),
         {fly({.speed = 0.01, .heading = 352, .phase = Phase::taxiAndHold}), countLanding()},
         25},  // early exit
        {25, point(641, 244), {fly({.speed = 0.006})}, 26},
        {26, point(639, 230), {holdForCrossing()}, 27},  // hold short of 04L
        {27, point(638, 224), {fly({.phase = Phase::taxiInCrossed})}, 28},
        {28, point(632, 184), {handOver(1)}, kByAction},
    });
}

void Arrival09::build(Table& t) {
    // rememberSpeedNow comes before the fly that sets 0.015, otherwise the slow turning speed
    // would be the one restored on reaching the heading. In row 10 setIndex(11) precedes
    // parkSmallOn, so it cannot overwrite an index chosen for a stand.
    t.set({
        {0, point(396, 250), {rememberSpeedNow(), fly({.speed = 0.015, .heading = 360})}, 1},
        {1, headingIs(360), {fly({.speed = &Aircraft::rememberSpeed})}, 2},
        {2,
         bearingBelow(0, 143, 270),
         {rememberSpeedNow(), fly({.speed = 0.015, .heading = 90})},
         3},  // final turn
        {3, headingIs(90), {fly({.speed = &Aircraft::rememberSpeed})}, 4},
        {4, point(434, 97), {fly({.y = 97, .phase = Phase::committedToLand})}, 5},
        {5, point(629, 96), {fly({.speed = 0.01})}, 6},
        {6, point(659, 96), {fly({.speed = 0.006})}, 7},
        {7, point(699, 96), {fly({.speed = 0.004}), countLanding()}, 8},
        {8, point(719, 96), {fly({.heading = 212, .phase = Phase::taxiInCrossed})}, 9},
        {9, point(695, 135), {fly({.heading = 270})}, 10},
        {10, point(651, 123), {setIndex(11), parkSmallOn()}, kByAction},  // stand assignment
    });
    // 11 is the row parkSmallOn names, and stand 1 follows four rows later; both stop on the same
    // line through (620, 180).
    t.set(smallStand(11, point(625, 124), 620, 180));                 // stand 2
    t.set(smallStand(15, pointApart(594, 124, 595, 124), 620, 180));  // stand 1
}

// --- departures ---

void Departure04l::build(Table& t) {
    // The stand is freed once the pushback is over and before the apron 1 holder is released, so a
    // waiting jet can find it empty. Rows 5 to 9 lie on one line: (510, 365) to (665, 179) is 155
    // right and 186 up, heading 40; a moved point has to stay on it.
    t.set({
        // End of the pushback.
        {0,
         bearingAbove(481, 353, 220),
         {fauxBackup(), fly({.speed = 0.0, .heading = 220}), freeStand(), releaseJetHolder(1)},
         1},
        {1, headingIs(220), {fly({.speed = 0.006})}, 2},
        {2, point(469, 368), {fly({.heading = 175})}, 3},
        {3, point(481, 381), {holdForLineUp()}, 4},  // hold short of 04L
        {4, point(482, 388), {runwayEntry(40)}, 5},
        {5, point(510, 365), {lineUpPoint()}, 6},
        {6, point(525, 348), {fly({.speed = 0.01})}, 7},
        {7, point(548, 321), {fly({.speed = 0.014})}, 8},
        {8, point(580, 284), {fly({.speed = &Aircraft::normalSpeed})}, 9},
        {9, point(665, 179), {liftOff()}, 10},
        {10, boundary(40), {removePlane()}, kByAction},
    });
}

void Departure04r::build(Table& t) {
    // Jets back out from the other side here, so the pushback ends on a bearing below 220, and the
    // apron 2 holder is released.
    t.set({
        // End of the pushback.
        {0,
         bearingBelow(598, 372, 220),
         {fauxBackup(), fly({.speed = 0.0, .heading = 220}), freeStand(), releaseJetHolder(2)},
         1},
        {1, headingIs(220), {fly({.speed = 0.006})}, 2},
        {2, point(561, 412), {fly({.heading = 275})}, 3},
        {3, point(552, 400), {holdForLineUp()}, 4},  // hold short of 04R
        {4, point(543, 402), {runwayEntry(40)}, 5},
        {5, point(561, 373), {lineUpPoint()}, 6},
        {6, point(575, 356), {fly({.speed = 0.01})}, 7},
        {7, point(599, 329), {fly({.speed = 0.014})}, 8},
        {8, point(630, 290), {fly({.speed = &Aircraft::normalSpeed})}, 9},
        {9, point(714, 189), {liftOff()}, 10},
        {10, boundary(40), {removePlane()}, kByAction},
    });
}

void Departure09::build(Table& t) {
    // No pushback: small aircraft park facing 40 and roll out forwards. The stand stays taken
    // until row 1, so nobody is sent to it while the aircraft is still between the stands.
    t.set({
        {0, bearingAbove(628, 165, 130), {fly({.heading = 310})}, 1},
        // Onto the taxiway, clear of the stands.
        {1, bearingAbove(649, 127, 90), {fly({.heading = 270}), freeSmallStand(), release(3)}, 2},
        {2, point(556, 122), {holdForLineUp()}, 3},  // hold short of 09
        {3, point(554, 122), {fly({.heading = 330})}, 4},
        {4, point(544, 95), {runwayEntry(90)}, 5},
        {5, point(572, 96), {lineUpPoint(false)}, 6},
        {6, point(588, 96), {fly({.speed = 0.01})}, 7},
        {7, point(626, 96), {fly({.speed = 0.014})}, 8},
        {8, point(665, 96), {liftOff()}, 9},
        {9, boundary(30), {removePlane()}, kByAction},
    });
}
