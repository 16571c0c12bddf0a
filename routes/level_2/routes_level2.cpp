// The six routes of the crossing-runway airport in west flow, one row per
// checkpoint: index, test, actions, next. Points are point checkpoints
// (15 px window, then the body's box), bearings are strict unless they say
// at least / at most, headings exact. Rows not listed are empty.
//
// The runway exits keep the aircraft on the runway heading: an aborted
// take-off enters them with the heading it had, and one aborted while still
// turning onto the runway would otherwise roll off the field for ever.
#include "routes/level_2/routes_level2.h"

#include <cmath>

#include "aircraft/aircraft.h"
#include "aircraft/airfield.h"

using namespace route;

namespace {

// Stand assignment point of a jet apron.
Op parkJetOn(int apron, int firstTurnIn) {
    return op([=](RouteScript& s) { static_cast<WestArrival&>(s).parkJet(apron, firstTurnIn); });
}

// Turn-in parking of a jet: stop at the turn-in point, turn on the spot to
// the stand heading, roll in, stop on the stand line and unload.
std::vector<Row> jetStandLegs(int first, const double turnIn[4][2], double standHeading,
                              double lineX, double lineY, int lineBearing) {
    const Op unload = as(&ArrivalScript::unloading);
    std::vector<Row> rows;
    for (int n = 0; n < 4; ++n) {
        const int i = first + 3 * n;
        rows.push_back({i,
                        point(turnIn[n][0], turnIn[n][1]),
                        {fly({.speed = 0.0, .heading = standHeading})},
                        i + 1});
        rows.push_back({i + 1, headingIs(standHeading), {fly({.speed = 0.006})}, i + 2});
        rows.push_back(
            {i + 2, bearingAbove(lineX, lineY, lineBearing), {fly({.speed = 0.0}), unload}, i + 3});
    }
    return rows;
}

// Small-aircraft stand leg: stop abeam the stand, turn to 90, roll east,
// stop, turn to 270 and unload.
std::vector<Row> smallStandLeg(int first, double abeamY) {
    const Op unload = as(&ArrivalScript::unloading);
    return {
        {first, bearingAbove(413, abeamY, 90), {fly({.speed = 0.0, .heading = 90})}, first + 1},
        {first + 1, headingIs(90), {fly({.speed = 0.004})}, first + 2},
        {first + 2, bearingAbove(416, 254, 355), {fly({.speed = 0.0, .heading = 270})}, first + 3},
        {first + 3, headingIs(270), {unload}, kStay},
    };
}

}  // namespace

std::unique_ptr<RouteScript> makeLevel2Route(int code) {
    static const route::ByCode kRoutes[] = {
        {1, route::make<Arrival24>},   {2, route::make<Arrival30>}, {3, route::make<Departure24>},
        {5, route::make<Departure30>}, {6, route::make<Arrival18>}, {7, route::make<Departure18>},
    };
    return route::ofCode(kRoutes, code);
}

// --- shared arrival rules ---

const std::vector<Turnaround>& WestArrival::turnarounds() const {
    if (turnarounds_.empty() && gp) {
        const Turnaround d = departure();
        for (const StandSpec& stand : gp->stands.all())
            turnarounds_.push_back({stand.name, d.code, d.plan, d.side});
    }
    return turnarounds_;
}

void WestArrival::parkJet(int apron, int firstTurnIn) {
    if (parkOn(apron, firstTurnIn, 3)) p->speed = 0.006;
}

void WestArrival::parkSmall() {
    parkOn(3, 9, 4);
}

// --- arrivals ---

void Arrival24::build(Table& t) {
    static const double kTurnIn[4][2] = {{213, 454}, {237, 440}, {258, 427}, {284, 413}};
    t.set({
        {1, unconditional(), {changeRunway()}, kByAction},
        {2,
         point(470, 239),
         {fly({.speed = &Aircraft::rememberSpeed, .phase = Phase::committedToLand}),
          landingSound()},
         3},  // approach gate
        {3, point(199, 396), {fly({.x = 213, .y = 388, .speed = 0.7})}, 4},
        {4, point(148, 425), {fly({.speed = 0.7})}, 5},
        {5,
         first({keepRunwayHeading(240)}, point(110, 447)),
         {fly({.speed = 0.006, .heading = 113, .phase = Phase::taxiInCrossed}), countLanding()},
         6},  // runway exit
        {6, point(189, 478), {fly({.heading = 60})}, 7},
        {7, point(184, 473), {parkJetOn(1, 8)}, kByAction},
    });
    t.set(jetStandLegs(8, kTurnIn, 150, 200, 508, 240));  // 8 to 19
}

void Arrival30::build(Table& t) {
    static const double kTurnIn[4][2] = {{95, 334}, {100, 360}, {105, 386}, {110, 412}};
    t.set({
        {1, unconditional(), {changeRunway()}, kByAction},
        {2,
         point(470, 486),
         {fly({.speed = &Aircraft::rememberSpeed, .phase = Phase::committedToLand}),
          landingSound()},
         3},  // approach gate
        {3, point(197, 330), {fly({.x = 211.2, .y = 337.1, .speed = 0.7})}, 4},
        {4, point(122, 286), {fly({.speed = 0.7})}, 5},
        {5,
         first({keepRunwayHeading(300)}, point(88, 266)),
         {fly({.speed = 0.006, .heading = 170, .phase = Phase::taxiInCrossed}), countLanding()},
         6},  // runway exit
        {6, point(91, 311), {parkJetOn(2, 7)}, kByAction},
    });
    t.set(jetStandLegs(7, kTurnIn, 260, 57, 295, 350));  // 7 to 18
}

void Arrival18::build(Table& t) {
    t.set({
        {0, bearingBelow(363, 118, 270), {fly({.heading = 270})}, 2},  // base turn
        {2,
         bearingBelow(420, 180, 180),
         {rememberSpeedNow(), fly({.speed = 0.02, .heading = 180})},
         3},  // final turn
        {3,
         point(362, 147),
         {fly({.x = 362, .speed = &Aircraft::rememberSpeed, .phase = Phase::committedToLand})},
         4},  // approach gate
        {4, point(362, 310), {fly({.speed = 0.01})}, 5},
        {5, point(362, 349), {fly({.speed = 0.006})}, 6},
        {6,
         first({keepRunwayHeading(180)}, point(362, 388)),
         {fly({.speed = 0.004, .heading = 60}), countLanding()},
         7},
        {7, point(401, 363), {fly({.heading = 360, .phase = Phase::taxiInCrossed})}, 8},
        {8, point(389, 340), {setIndex(9), as(&WestArrival::parkSmall)}, kByAction},
    });
    t.set(smallStandLeg(9, 324));   // stand 2: 9 to 12
    t.set(smallStandLeg(13, 302));  // stand 1: 13 to 16
}

// --- departures ---

void Departure30::build(Table& t) {
    t.set({
        // End of the pushback, back on the south apron's lane.
        {0,
         bearingAtMost(178, 474, 240),
         {fauxBackup(), fly({.speed = 0.0, .heading = 60}), freeStand(), releaseJetHolder(1)},
         1},
        {1, headingIs(60), {fly({.speed = 0.006})}, 2},
        {2, point(301, 404), {holdForLineUp()}, 3},  // hold short of 30
        {3, point(314, 394), {runwayEntry(300)}, 4},
        {4, point(284, 379), {lineUpPoint()}, 5},
        {5, point(267, 369), {fly({.speed = 0.01})}, 6},
        {6, point(232, 350), {fly({.speed = 0.014})}, 7},
        {7, point(172, 315), {fly({.speed = &Aircraft::normalSpeed})}, 8},
        {8, point(111, 280), {liftOff()}, 9},
        {9, boundary(), {removePlane()}, kByAction},
    });
}

void Departure24::build(Table& t) {
    t.set({
        // End of the pushback, back on the west apron's lane.
        {0,
         bearingAtLeast(116, 432, 170),
         {fauxBackup(), fly({.speed = 0.0, .heading = 170}), freeStand(), releaseJetHolder(2),
          runwayRef("30")},
         1},
        {1, headingIs(170), {fly({.speed = 0.006})}, 2},
        {2, point(106, 416), {fly({.heading = 60})}, 3},
        {3, point(215, 354), {holdForCrossing()}, 4},  // hold short of 30
        {4, point(218, 352), {fly({.phase = Phase::taxiing})}, 5},
        {5, point(301, 306), {fly({.heading = 113})}, 6},
        {6, pointApart(307, 321, 306, 320), {holdForLineUp()}, 7},  // hold short of 24
        {7, pointApart(318, 327, 319, 328), {runwayEntry(240)}, 8},
        {8, pointApart(298, 339, 287, 347), {lineUpPoint()}, 9},
        {9, point(269, 356), {fly({.speed = 0.01})}, 10},
        {10, point(233, 376), {fly({.speed = 0.014})}, 11},
        {11, point(184, 405), {fly({.speed = &Aircraft::normalSpeed})}, 12},
        {12, point(139, 430), {liftOff()}, 13},
        {13, boundary(), {removePlane()}, kByAction},
    });
}

void Departure18::build(Table& t) {
    t.set({
        // Rolled west off its stand onto the lane.
        {0, bearingBelow(399, 389, 180), {fly({.heading = 360}), freeSmallStand(), release(3)}, 1},
        {1, point(389, 238), {holdForLineUp()}, 2},  // hold short of 18
        {2, point(389, 234), {fly({.heading = 300})}, 3},
        {3, point(361, 226), {runwayEntry(180)}, 4},
        {4, point(362, 257), {lineUpPoint(false)}, 5},
        {5, point(362, 291), {fly({.speed = 0.01})}, 6},
        {6, point(362, 302), {fly({.speed = 0.014})}, 7},
        {7, point(362, 331), {liftOff()}, 8},
        {8, boundary(), {removePlane()}, kByAction},
    });
}
