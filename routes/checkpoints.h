// Row builders for route tables. A route reads as its table:
//
//   {5, point(720, 326), {fly({.speed = 0.006, .heading = 180, .phase = Phase::taxiAndHold}),
//                         countLanding()}, 6},
//
// index, test, actions (run in order once the test passes), next index.
// `fly` is the aircraft's implementFlightPlan with the row's next index and
// the given values (unset = keep); rows without a `fly` set the next index
// directly after their actions. kStay keeps the row current, kByAction lets
// the actions choose.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "routes/route_script.h"

namespace route {

constexpr int kStay = -1;
constexpr int kByAction = -2;

// A checkpoint test, with what it tests kept for tools (the route map).
struct Test {
    enum Kind { None, Point, Bearing, Heading, Boundary };
    std::function<bool(RouteScript&)> fn;
    Kind kind = None;
    double x = 0, y = 0;  // point, or bearing target
    double n = 0;         // bearing or heading; window: n to n2
    double n2 = 0;
    Test() = default;
    Test(std::function<bool(RouteScript&)> f, Kind k = None, double px = 0, double py = 0,
         double pn = 0, double pn2 = 0)
        : fn(std::move(f)), kind(k), x(px), y(py), n(pn), n2(pn2) {}
    explicit operator bool() const { return static_cast<bool>(fn); }
    bool operator()(RouteScript& s) const { return fn(s); }
};

struct Op {
    std::function<void(RouteScript&, int next)> fn;
    bool setsIndex = false;  // the op writes the row's next index itself
};

struct Row {
    int index = -1;
    Test test;  // empty: unconditional
    std::vector<Op> ops;
    int next = kStay;
    bool empty = false;  // no test, no action
};

// A table of `size` empty rows; set() puts a row at its own index.
class Table {
  public:
    explicit Table(int size);
    Table& set(Row row);
    Table& set(std::vector<Row> rows);
    Row& at(int index) { return rows_.at(index); }
    int size() const { return static_cast<int>(rows_.size()); }
    std::vector<Row> take() { return std::move(rows_); }

  private:
    std::vector<Row> rows_;
};

// A speed: a fixed value, or a field of the aircraft read when the row acts.
struct Num {
    Num(double v) : value(v) {}             // NOLINT: rows read better without casts
    Num(double Aircraft::*f) : field(f) {}  // NOLINT
    double value = 0;
    double Aircraft::*field = nullptr;
    double of(const Aircraft& a) const { return field ? a.*field : value; }
};

// implementFlightPlan values, in its argument order.
struct Fx {
    std::optional<double> x = std::nullopt;
    std::optional<double> y = std::nullopt;
    std::optional<Num> speed = std::nullopt;
    std::optional<double> heading = std::nullopt;
    std::optional<Phase> phase = std::nullopt;
};

// --- tests ---
// Within 15 px of (x, y) on both axes, and (x, y) inside the body's box.
Test point(double x, double y);
// A point checkpoint whose box point (bx, by) lies off the centre of its window.
Test pointApart(double wx, double wy, double bx, double by);
// Bearing from the body to (x, y): strict below / above, at least / at most,
// and the open window (lo, hi).
Test bearingBelow(double x, double y, int n);
Test bearingAbove(double x, double y, int n);
Test bearingAtLeast(double x, double y, int n);
Test bearingAtMost(double x, double y, int n);
Test bearingBetween(double x, double y, int lo, int hi);
Test headingIs(double n);
// Outside the playfield: y < top or y > 725, x < 0 or x > 1000.
Test boundary(double top = 30);
Test unconditional();

// Steps run before a test on every frame the row is current; a step returns
// true when it has handled the frame (the test is then skipped).
using Pre = std::function<bool(RouteScript&)>;
Test first(std::vector<Pre> steps, Test test);
// Sets the runway reference the pilot names.
Pre runwayRefNow(std::string runway);
// When the aircraft's apron is `apron`: implementFlightPlan(next, fx) and
// nothing more this frame.
Pre jumpIfApron(int apron, int next, Fx fx = {});
// Keeps the aircraft turning onto the runway heading. An aborted take-off
// enters the runway exit with whatever heading it had, and one aborted in
// its line-up turn would otherwise roll off the runway for ever.
Pre keepRunwayHeading(double heading);
// Releases the runway-06 threshold-area lock when the body's x is within
// 15 of x and the lock holds this aircraft.
Pre releaseLock06Near(double x);

// --- actions ---
Op fly(Fx fx);
Op op(std::function<void(RouteScript&)> fn);  // any other step
Op setIndex(int index);                       // direct write, before other steps
// Hold line of an arrival: stop without the crossing clearance.
Op holdForCrossing();
// Hold line of a departure: stop without line-up or take-off clearance;
// lock06 also stops while the runway-06 threshold area is taken.
Op holdForLineUp(bool lock06 = false);
// Line-up point: stop, waiting lined up, without take-off clearance; else roll ("rolling",
// take-off sound for jets when `sound`). Moves to next.
Op lineUpPoint(bool sound = true);
// Runway entry: cantHoldShort and the runway heading. Moves to next.
Op runwayEntry(double heading);
Op takeLock06();
// Lift-off point: "departed", speed and normalSpeed x 1.3, climb, pay,
// take-off counted. Moves to next.
Op liftOff();
Op countLanding();
Op pay();  // elapsedTime from startTime, then setScore
Op landingSound();
Op rememberSpeedNow();
Op runwayRef(std::string runway);
Op changeRunway();
Op fauxBackup();
Op freeStand();  // parkingAvailable with parkingSpot
Op freeSmallStand();
Op clearPushbackArea();  // the west-apron flag of parkingSpot (stands 1, 3, 4)
Op release(int apron);   // holding release
// Holding release of a jet that waits where it stands: taxi speed again, the
// checkpoint index kept, the slot emptied.
Op releaseJetHolder(int apron);
Op removePlane();  // deletePlane
// Switch to another script of the aircraft's family at the current
// position, heading and altitude, threshold (0, 0), then enter `index`.
Op switchTo(int code, double speed, Plan plan, Phase phase, int index);

// Calls `fn` on the script as its own class (arrival-only steps).
template <class S>
Op as(void (S::*fn)()) {
    return op([fn](RouteScript& s) { (static_cast<S&>(s).*fn)(); });
}
template <class S, class A>
Op as(void (S::*fn)(A), A arg) {
    return op([fn, arg](RouteScript& s) { (static_cast<S&>(s).*fn)(arg); });
}

}  // namespace route
