/*
 * Supplies the tests, actions and ready-made rows from which the parallel-runway route tables are
 * put together. The builders run while a table is set up; the closures they return run later
 * against the script and its aircraft, so they capture their arguments by value. Actions that pick
 * the next checkpoint themselves belong in rows marked kByAction.
 */
#include "routes/level_3/parallel_routes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "aircraft/aircraft.h"
#include "aircraft/airfield.h"
#include "common/delegate.h"

void ParallelArrival::parkSmallStand(int firstLeg) {
    parkOn(3, firstLeg, 4);
}

namespace route {

double reinterceptY(const double* ys, double speed) {
    int row = 0;
    // At 0.018 the loop passes 0.023 and 0.0193 and stops at 0.0173, giving ys[2]; under 0.0135 it
    // ends on ys[5].
    while (row < 5 && speed < kReinterceptSpeeds[row])
        ++row;
    return ys[row];
}

Test reintercept(double x, const double (&ys)[6], bool above, int heading) {
    std::array<double, 6> table;
    std::copy(ys, ys + 6, table.begin());
    auto fn = [x, table, above, heading](RouteScript& s) {
        // The y is looked up on each evaluation, so the aim point follows the current speed; a
        // bearing equal to the heading does not fire.
        const int b =
            DelegateClass::directPoint(s.p->body, x, reinterceptY(table.data(), s.p->speed));
        return above ? b > heading : b < heading;
    };
    return Test(fn, Test::Bearing, x, ys[1], heading);
}

Pre backOntoExit(double pastY, double x, double y) {
    return [=](RouteScript& s) {
        // y shrinks along the landing roll: with pastY 208, an aircraft at 200 is moved back, one
        // at 208 is left alone.
        if (s.p->posY >= pastY) return false;
        s.p->implementFlightPlan(std::nullopt, x, y, std::nullopt, std::nullopt, std::nullopt);
        return true;
    };
}

Op byApron(int apron, Fx yes, int yesNext, Fx no, int noNext) {
    const Op onYes = fly(yes);
    const Op onNo = fly(no);
    return {[=](RouteScript& s, int) {
                if (s.p->apron == apron)
                    onYes.fn(s, yesNext);
                else
                    onNo.fn(s, noNext);
            },
            true};
}

Op parkJetOn(int flags) {
    // The cast is unchecked, so only tables of ParallelArrival scripts may use this; 8 must be the
    // first row given to turnInStands.
    return op([flags](RouteScript& s) { static_cast<ParallelArrival&>(s).parkJet(flags, 8); });
}

Op parkSmallOn() {
    return op([](RouteScript& s) { static_cast<ParallelArrival&>(s).parkSmallStand(11); });
}

Row approachGate(double x, double y) {
    return {
        2,
        point(x, y),
        {fly({.speed = &Aircraft::rememberSpeed, .phase = Phase::committedToLand}), landingSound()},
        3};
}

Op handOver(int apron) {
    return {[apron](RouteScript& s, int) { s.p->changeApron(apron); }, true};
}

std::vector<Row> turnInStands(int first, const double (&turnIn)[4][2], double standHeading,
                              Test stop) {
    const Op unload = as(&ArrivalScript::unloading);
    std::vector<Row> rows;
    for (int n = 0; n < 4; ++n) {
        // Three rows a stand, the stride parkJet passes to parkOn: from 8, stand 3 starts at 14.
        const int k = first + 3 * n;
        rows.push_back({k,
                        point(turnIn[n][0], turnIn[n][1]),
                        {fly({.speed = 0.0, .heading = standHeading})},
                        k + 1});
        rows.push_back({k + 1, headingIs(standHeading), {fly({.speed = 0.006})}, k + 2});
        rows.push_back({k + 2, stop, {fly({.speed = 0.0}), unload}, k + 3});
    }
    return rows;
}

std::vector<Row> smallStand(int first, Test turnIn, double stopX, double stopY) {
    return {
        {first, std::move(turnIn), {fly({.speed = 0.0, .heading = 220})}, first + 1},
        {first + 1, headingIs(220), {fly({.speed = 0.004})}, first + 2},
        {first + 2,
         bearingBelow(stopX, stopY, 130),
         {fly({.speed = 0.0, .heading = 40})},
         first + 3},
        {first + 3, headingIs(40), {as(&ArrivalScript::unloading)}, kStay},
    };
}

}  // namespace route
