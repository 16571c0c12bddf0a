// The six routes of the parallel-runway airport in west flow, one row per
// checkpoint: index, test, actions, next. Points are point checkpoints
// (15 px window, then the body's box), bearings strict, headings exact.
// Rows not listed are empty.
#include "routes/level_4/routes_level4.h"

#include "aircraft/aircraft.h"

using namespace route;

// Codes 3, 5 and 7 are also the ones the arrivals name in departure() for their turnaround, so
// renumbering a departure here means changing it there too. Code 4 has no row and gives an
// Inactive.
std::unique_ptr<RouteScript> makeLevel4Route(int code) {
    static const route::ByCode kRoutes[] = {
        {1, route::make<Arrival22l>},   {2, route::make<Arrival22r>},
        {3, route::make<Departure22l>}, {5, route::make<Departure22r>},
        {6, route::make<Arrival27>},    {7, route::make<Departure27>},
    };
    return route::ofCode(kRoutes, code);
}

namespace {

// Base turn of the runway-27 circuit, by the downwind state: the normal turn
// here, or on to the extended downwind's end.
Op downwindEnd() {
    // The trailing true marks the op as setting the index itself, so runRow() leaves the counter
    // as the op left it. In a downwind state other than the two below nothing happens, the index
    // stays at 0 and the test is made again on the next frame.
    return {[](RouteScript& s, int) {
                Aircraft& a = *s.p;
                // canExtend takes the plain turn: heading 180 and on to checkpoint 2, passing over
                // row 1.
                if (a.downwindState == DownwindState::canExtend) {
                    a.downwindState = DownwindState::null;
                    a.implementFlightPlan(2, std::nullopt, std::nullopt, std::nullopt, 180.0,
                                          std::nullopt);
                } else if (a.downwindState == DownwindState::canShorten) {
                    // The longer leg passes no heading and goes to checkpoint 1, where the same
                    // turn waits further east (919 instead of 651).
                    a.downwindState = DownwindState::canTurnBase;
                    a.implementFlightPlan(1, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt);
                }
            },
            true};
}

// The state is captured by value because the op runs after build() has returned.
Op downwindState(DownwindState state) {
    return op([state](RouteScript& s) { s.p->downwindState = state; });
}

}  // namespace

// --- arrivals ---

void Arrival22l::build(Table& t) {
    static const double kReintercept[6] = {434, 436, 437, 440, 440, 443};
    static const double kTurnIn[4][2] = {{398, 557}, {418, 534}, {438, 510}, {456, 488}};
    // Row 5 splits the route. An apron 2 jet is already on its own side, so it is marked
    // taxiInCrossed at once and goes by 6 and 7 to a stand; another jet gets taxiAndHold and goes
    // to 24, short of 22R. Both ways leave row 5, so the landing is counted once.
    t.set({
        {1, reintercept(453, kReintercept, true, 220), {fly({.heading = 220})}, 2},
        approachGate(567, 314),
        {3, point(389, 526), {fly({.x = 401.8, .y = 512, .speed = 0.7})}, 4},
        {4, point(353, 569), {fly({.speed = 0.7})}, 5},
        {5,
         point(310, 619),
         {byApron(2, {.speed = 0.006, .heading = 175, .phase = Phase::taxiInCrossed}, 6,
                  {.speed = 0.006, .heading = 271, .phase = Phase::taxiAndHold}, 24),
          countLanding()},
         kByAction},  // runway exit
        {6, point(325, 637), {fly({.heading = 40})}, 7},
        {7, point(367, 595), {parkJetOn(1)}, kByAction},  // stand assignment, south-east
    });
    t.set(turnInStands(8, kTurnIn, 130, bearingAbove(389, 629, 220)));  // 8 to 19
    t.set({
        {24, point(282, 606), {holdForCrossing()}, 25},  // hold short of 22R
        {25, point(272, 605), {fly({.phase = Phase::taxiInCrossed})}, 26},
        {26, point(238, 604), {handOver(1)}, kByAction},
    });
}

// Here the split comes earlier, at row 3: an apron 1 jet rolls on through 4 to the exit at 5,
// others turn off at 24. That is why countLanding() stands in both 5 and 24; a jet passes just one
// of them.
void Arrival22r::build(Table& t) {
    static const double kReintercept[6] = {443, 440, 439, 436, 436, 435};
    static const double kTurnIn[4][2] = {{270, 557}, {289, 536}, {308, 512}, {330, 486}};
    t.set({
        {1, reintercept(418, kReintercept, false, 220), {fly({.heading = 220})}, 2},
        approachGate(515, 309),
        {3,
         point(339, 518),
         {byApron(1, {.x = 352.5, .y = 503, .speed = 0.7}, 4, {}, 24)},
         kByAction},
        {4, point(303, 560), {fly({.speed = 0.7})}, 5},
        {5,
         point(233, 644),
         {fly({.speed = 0.006, .heading = 355, .phase = Phase::taxiInCrossed}), countLanding()},
         6},  // runway exit
        {6, point(228, 598), {fly({.heading = 40})}, 7},
        {7, point(249, 582), {parkJetOn(2)}, kByAction},  // stand assignment, north-west
    });
    t.set(turnInStands(8, kTurnIn, 310, bearingAbove(340, 410, 40)));  // 8 to 19
    t.set({
        {24,
         point(303, 562),
         {fly({.speed = 0.01, .heading = 172, .phase = Phase::taxiAndHold}), countLanding()},
         25},  // early exit
        {25, point(315, 581), {fly({.speed = 0.006})}, 26},
        {26, point(317, 595), {holdForCrossing()}, 27},  // hold short of 22L
        {27, point(319, 605), {fly({.phase = Phase::taxiInCrossed})}, 28},
        {28, point(324, 638), {handOver(2)}, kByAction},
    });
}

// Row 2 must remember the speed before it sets 0.0126 for the final turn, or row 3 would give back
// 0.0126. In row 10, setIndex(11) comes before the stand is sought: a plane left waiting sits at
// 11, and releaseHolding() steps it back to 10 to ask again.
void Arrival27::build(Table& t) {
    t.set({
        {0, bearingAbove(651, 342, 180), {downwindEnd()}, kByAction},
        {1,
         bearingAbove(919, 342, 180),
         {downwindState(DownwindState::null), fly({.heading = 180})},
         2},
        {2,
         bearingAbove(436, 305, 270),
         {rememberSpeedNow(), fly({.speed = 0.0126, .heading = 270})},
         3},  // final turn
        {3, headingIs(270), {fly({.speed = &Aircraft::rememberSpeed})}, 4},
        {4, point(571, 343), {fly({.x = 582, .y = 343.2, .phase = Phase::committedToLand})}, 5},
        {5, point(392, 343), {fly({.speed = 0.01})}, 6},
        {6, point(353, 343), {fly({.speed = 0.006})}, 7},
        {7, point(318, 343), {fly({.speed = 0.004}), countLanding()}, 8},
        {8, point(293, 343), {fly({.heading = 149, .phase = Phase::taxiInCrossed})}, 9},
        {9, point(316, 379), {fly({.heading = 90})}, 10},
        {10, point(330, 370), {setIndex(11), parkSmallOn()}, kByAction},  // stand assignment
    });
    // Stands are laid out in take order, four rows each: 11 + 4 * 0 = 11 for stand 2, 11 + 4 * 1 =
    // 15 for stand 1.
    t.set(smallStand(11, point(360, 370), 369, 428));  // stand 2
    t.set(smallStand(15, point(390, 370), 369, 428));  // stand 1
}

// --- departures ---

void Departure22l::build(Table& t) {
    // Row 0 frees the stand in the same pass that releases the waiting jet; let go while the stand
    // was still taken, that jet could find none and hold again. Slot 1 pairs with parkJetOn(1) in
    // Arrival22l.
    t.set({
        // End of the pushback.
        {0,
         bearingBelow(351, 613, 220),
         {fauxBackup(), fly({.speed = 0.0, .heading = 40}), freeStand(), releaseJetHolder(1)},
         1},
        {1, headingIs(40), {fly({.speed = 0.006})}, 2},
        {2, point(483, 453), {fly({.heading = 352})}, 3},
        {3, point(473, 445), {holdForLineUp()}, 4},  // hold short of 22L
        {4, point(470, 437), {runwayEntry(220)}, 5},
        {5, point(447, 457), {lineUpPoint()}, 6},
        {6, point(433, 474), {fly({.speed = 0.01})}, 7},
        {7, point(406, 505), {fly({.speed = 0.014})}, 8},
        {8, point(354, 567), {fly({.speed = &Aircraft::normalSpeed})}, 9},
        {9, point(304, 627), {liftOff()}, 10},
        {10, boundary(40), {removePlane()}, kByAction},
    });
}

void Departure22r::build(Table& t) {
    // The row 0 test is bearingAbove where Departure22l has bearingBelow, as this apron lies on
    // the other side of its pushback line. The slot released pairs with parkJetOn(2) in
    // Arrival22r.
    t.set({
        // End of the pushback.
        {0,
         bearingAbove(254, 576, 220),
         {fauxBackup(), fly({.speed = 0.0, .heading = 40}), freeStand(), releaseJetHolder(2)},
         1},
        {1, headingIs(40), {fly({.speed = 0.006})}, 2},
        {2, point(390, 415), {fly({.heading = 94})}, 3},
        {3, point(401, 426), {holdForLineUp()}, 4},  // hold short of 22R
        {4, point(411, 427), {runwayEntry(220)}, 5},
        {5, point(397, 449), {lineUpPoint()}, 6},
        {6, point(384, 465), {fly({.speed = 0.01})}, 7},
        {7, point(357, 496), {fly({.speed = 0.014})}, 8},
        {8, point(307, 558), {fly({.speed = &Aircraft::normalSpeed})}, 9},
        {9, point(255, 618), {liftOff()}, 10},
        {10, boundary(40), {removePlane()}, kByAction},
    });
}

// Small aircraft roll straight off the stand, so row 0 has no stop or backup and the release is
// for apron 3.
void Departure27::build(Table& t) {
    t.set({
        // North of the stands, onto the taxiway.
        {0, bearingAbove(432, 373, 90), {fly({.heading = 90}), freeSmallStand(), release(3)}, 1},
        {1, point(445, 370), {holdForLineUp()}, 2},  // hold short of 27
        {2, point(458, 370), {fly({.heading = 32})}, 3},
        {3, point(473, 350), {runwayEntry(270)}, 4},
        {4, point(436, 343), {lineUpPoint(false)}, 5},
        {5, point(413, 343), {fly({.speed = 0.01})}, 6},
        {6, point(372, 343), {fly({.speed = 0.014})}, 7},
        {7, point(324, 343), {liftOff()}, 8},
        {8, boundary(30), {removePlane()}, kByAction},
    });
}
