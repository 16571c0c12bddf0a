/*
 * Makes the tests and actions that route rows are assembled from. The closures copy their
 * parameters and reach the aircraft (s.p) and the field (s.gp) through the script they are called
 * with, so a row holds no flight state of its own. Once a row's test passes, its ops receive the
 * row's next index; an op flagged setsIndex deals with the index itself, the others leave it to
 * the row. Aircraft affect one another through the field's thld06occupied lock, which rows check,
 * take and release in that order.
 */
#include "routes/checkpoints.h"

#include <cmath>

#include "aircraft/airfield.h"
#include "common/delegate.h"
#include "platform/engine.h"

namespace route {

namespace {

// The body's position in the shift's coordinates (equal to posX, posY after
// every move).
plat::Point bodyPos(const RouteScript& s) {
    const plat::ArtItem* body = s.p->body;
    if (!body) return {s.p->posX, s.p->posY};
    return s.gp->globalToLocal(body->localToGlobal({0, 0}));
}

// The bearing is a whole number, so a strict limit shuts out that number itself: bearingBelow with
// 240 passes from 239 down, bearingAbove with 270 from 271 up.
int bearing(const RouteScript& s, double x, double y) {
    return DelegateClass::directPoint(s.p->body, x, y);
}

}  // namespace

Table::Table(int size) : rows_(size) {
    for (int i = 0; i < size; ++i) {
        rows_[i].index = i;
        rows_[i].empty = true;
    }
}

Table& Table::set(Row row) {
    const int i = row.index;
    // Replaces the whole row, ops and empty mark included. at() throws std::out_of_range for an
    // index outside the table, the default -1 among them, since it turns into a huge unsigned
    // value.
    rows_.at(i) = std::move(row);
    return *this;
}

Table& Table::set(std::vector<Row> rows) {
    for (Row& r : rows)
        set(std::move(r));
    return *this;
}

// --- tests ---

Test point(double x, double y) {
    return pointApart(x, y, x, y);
}

Test pointApart(double wx, double wy, double bx, double by) {
    auto fn = [=](RouteScript& s) {
        const plat::Point b = bodyPos(s);
        // Both limits are inclusive: for a window centred on 720, x from 705 to 735 passes.
        if (std::abs(b.x - wx) > 15) return false;
        if (std::abs(b.y - wy) > 15) return false;
        if (!s.p->body) return false;
        return s.p->body->getBounds(s.gp).contains(bx, by);
    };
    return Test(fn, Test::Point, wx, wy);
}

Test bearingBelow(double x, double y, int n) {
    auto fn = [=](RouteScript& s) { return bearing(s, x, y) < n; };
    return Test(fn, Test::Bearing, x, y, n);
}
Test bearingAbove(double x, double y, int n) {
    auto fn = [=](RouteScript& s) { return bearing(s, x, y) > n; };
    return Test(fn, Test::Bearing, x, y, n);
}
Test bearingAtLeast(double x, double y, int n) {
    auto fn = [=](RouteScript& s) { return bearing(s, x, y) >= n; };
    return Test(fn, Test::Bearing, x, y, n);
}
Test bearingAtMost(double x, double y, int n) {
    auto fn = [=](RouteScript& s) { return bearing(s, x, y) <= n; };
    return Test(fn, Test::Bearing, x, y, n);
}
Test bearingBetween(double x, double y, int lo, int hi) {
    auto fn = [=](RouteScript& s) {
        // The window cannot wrap through north: lo = 350 with hi = 10 would never pass.
        const int b = bearing(s, x, y);
        return b > lo && b < hi;
    };
    return Test(fn, Test::Bearing, x, y, lo, hi);
}

Test headingIs(double n) {
    // An exact comparison of doubles, so n has to be a value the turn really ends on.
    auto fn = [n](RouteScript& s) { return s.p->heading == n; };
    return Test(fn, Test::Heading, 0, 0, n);
}

Test boundary(double top) {
    auto fn = [top](RouteScript& s) {
        const Aircraft& a = *s.p;
        return a.posY < top || a.posY > 725 || a.posX > 1000 || a.posX < 0;
    };
    return Test(fn, Test::Boundary, 0, top);
}

Test unconditional() {
    return {};
}

Test first(std::vector<Pre> steps, Test test) {
    // The copy keeps kind and coordinates for the tools and has to be made before test is moved
    // into the closure.
    Test wrapped = test;
    wrapped.fn = [steps = std::move(steps), test = std::move(test)](RouteScript& s) {
        for (const Pre& step : steps) {
            // A step that handled the frame makes the whole test fail, which keeps the row's ops
            // from running on top of what the step just did.
            if (step(s)) return false;
            // A step may have detached the script; neither later steps nor the test run after
            // that.
            if (s.detached()) return false;
        }
        return !test || test(s);
    };
    return wrapped;
}

Pre runwayRefNow(std::string runway) {
    return [runway = std::move(runway)](RouteScript& s) {
        s.p->referenceToRunway = runway;
        return false;
    };
}

Pre jumpIfApron(int apron, int next, Fx fx) {
    return [=](RouteScript& s) {
        if (s.p->apron != apron) return false;
        std::optional<double> speed;
        // A speed given as an aircraft field is read now, when the jump happens, not when the
        // table was built.
        if (fx.speed) speed = fx.speed->of(*s.p);
        s.p->implementFlightPlan(next, fx.x, fx.y, speed, fx.heading, fx.phase);
        return true;
    };
}

Pre keepRunwayHeading(double heading) {
    return [heading](RouteScript& s) {
        s.p->headingAssigned = heading;
        return false;
    };
}

Pre releaseLock06Near(double x) {
    return [x](RouteScript& s) {
        int& lock = s.gp->stands.thld06occupied;
        // Only the holder frees the lock: an aircraft with arrayPos 4 clears a 4, while a 7 taken
        // by another one stays.
        if (std::abs(bodyPos(s).x - x) <= 15 && lock == s.p->arrayPos) lock = -1;
        return false;
    };
}

// --- actions ---

namespace {
std::optional<int> nextArg(int next) {
    // kStay (-1) and kByAction (-2) both become an unset value, which leaves the aircraft's index
    // alone.
    if (next >= 0) return next;
    return std::nullopt;
}
}  // namespace

Op fly(Fx fx) {
    return {[fx](RouteScript& s, int next) {
                std::optional<double> speed;
                if (fx.speed) speed = fx.speed->of(*s.p);
                s.p->implementFlightPlan(nextArg(next), fx.x, fx.y, speed, fx.heading, fx.phase);
            },
            true};
}

Op op(std::function<void(RouteScript&)> fn) {
    return {[fn = std::move(fn)](RouteScript& s, int) { fn(s); }, false};
}

Op setIndex(int index) {
    // The op is not flagged setsIndex, so its row needs kByAction; an ordinary next index would be
    // written over this one after the ops.
    return op([index](RouteScript& s) { s.p->hitTestCounter = index; });
}

Op holdForCrossing() {
    return op([](RouteScript& s) {
        // This only sets the flag; the row still moves on, so the aircraft waits with the next
        // checkpoint already current.
        if (!s.p->crossRunwayClearance) s.p->stopForAtc = true;
    });
}

Op holdForLineUp(bool lock06) {
    return op([lock06](RouteScript& s) {
        Aircraft& a = *s.p;
        // Either clearance is enough here, yet the lock below stops even a cleared aircraft.
        if (!a.lineUpClearanceGiven && !a.takeoffClearanceGiven) a.stopForAtc = true;
        if (lock06 && s.gp->stands.thld06occupied != -1) a.stopForAtc = true;
    });
}

Op lineUpPoint(bool sound) {
    return {[sound](RouteScript& s, int next) {
                Aircraft& a = *s.p;
                if (!a.takeoffClearanceGiven) {
                    a.stopForAtc = true;
                    a.waitsAtLineUpPoint = true;
                    // No flight plan is implemented on this path and the op is flagged setsIndex,
                    // so the index has to be written by hand.
                    if (next >= 0) a.hitTestCounter = next;
                    return;
                }
                a.implementFlightPlan(nextArg(next), std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, Phase::rolling);
                if (sound) a.startAircraftSound("takeoff");
            },
            true};
}

Op runwayEntry(double heading) {
    return {[heading](RouteScript& s, int next) {
                s.p->cantHoldShort = true;
                s.p->implementFlightPlan(nextArg(next), std::nullopt, std::nullopt, std::nullopt,
                                         heading, std::nullopt);
            },
            true};
}

Op takeLock06() {
    return op([](RouteScript& s) { s.gp->stands.thld06occupied = s.p->arrayPos; });
}

Op liftOff() {
    return {[](RouteScript& s, int next) {
                Aircraft& a = *s.p;
                a.implementFlightPlan(nextArg(next), std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, Phase::departed);
                // Raised first and copied after, so both end equal: a normalSpeed of 0.02 gives
                // 0.026 for both.
                a.normalSpeed = a.normalSpeed * 1.3;
                a.speed = a.normalSpeed;
                a.altitudeChangeEnabled = true;
                a.elapsedTime = static_cast<double>(plat::now()) - a.startTime;
                a.setScore();
                s.gp->incrementTakeoffs();
            },
            true};
}

Op countLanding() {
    return op([](RouteScript& s) { s.gp->incrementLandings(); });
}

Op pay() {
    return op([](RouteScript& s) {
        s.p->elapsedTime = static_cast<double>(plat::now()) - s.p->startTime;
        s.p->setScore();
    });
}

Op landingSound() {
    return op([](RouteScript& s) { s.p->startAircraftSound("landing"); });
}

Op rememberSpeedNow() {
    return op([](RouteScript& s) { s.p->rememberSpeed = s.p->speed; });
}

Op runwayRef(std::string runway) {
    return op([runway = std::move(runway)](RouteScript& s) { s.p->referenceToRunway = runway; });
}

Op changeRunway() {
    // The runway change sets the index itself once it is flown.
    return {[](RouteScript& s, int) { s.p->changeRunway(); }, true};
}

Op fauxBackup() {
    return op([](RouteScript& s) { s.p->fauxBackup(); });
}

Op freeStand() {
    return op([](RouteScript& s) { s.p->freeStand(); });
}

Op freeSmallStand() {
    return op([](RouteScript& s) {
        const StandSpec* stand = s.gp->stands.find(s.p->parkingSpot);
        if (stand && stand->apron == 3) s.p->freeStand();
    });
}

Op clearPushbackArea() {
    return op([](RouteScript& s) { s.p->freePushbackArea(); });
}

Op release(int apron) {
    return op([apron](RouteScript& s) { releaseHolding(*s.gp, apron); });
}

Op releaseJetHolder(int apron) {
    return op([apron](RouteScript& s) {
        Aircraft** slot = holdingSlot(*s.gp, apron);
        if (!slot || !*slot) return;
        (*slot)->speed = 0.006;
        *slot = nullptr;
    });
}

Op removePlane() {
    // Flagged setsIndex though it writes none, so that the row does not write an index to a plane
    // just deleted.
    return {[](RouteScript& s, int) { s.p->deletePlane(); }, true};
}

Op switchTo(int code, double speed, Plan plan, Phase phase, int index) {
    return {[=](RouteScript& s, int) {
                Aircraft* a = s.p;
                a->changeFlightPlan(code, a->posX, a->posY, speed, plan, phase, a->heading,
                                    a->altitude, 0, 0);
                a->hitTestCounter = index;
            },
            true};
}

}  // namespace route
