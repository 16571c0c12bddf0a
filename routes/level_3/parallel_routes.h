// What the routes of the parallel-runway airport share in both flows: jet
// arrivals whose departure is fixed by their runway, the crossing hand-over
// to the other runway's route, the re-intercept after a runway change, the
// turn-in stands and the small-aircraft apron.
#pragma once

#include <vector>

#include "routes/checkpoints.h"
#include "routes/level_2/routes_level2.h"

// Arrivals hand their aircraft to one fixed departure and park jets on the
// first free stand of an apron, as on the crossing airport's west flow.
class ParallelArrival : public WestArrival {
  public:
    // Small aircraft: stand 2 (its turn-in at `firstLeg`) before stand 1
    // (four rows on); with both taken, stopped in the holding slot until a
    // departure releases it.
    void parkSmallStand(int firstLeg);

  protected:
    int startIndex() const override { return 2; }
};

class ParallelSmallArrival : public ParallelArrival {
  protected:
    int startIndex() const override { return 0; }
    double waitSpread() const override { return 20000; }
};

namespace route {

// Speed bounds of the re-intercept rows, fastest first; below the last one
// the sixth y holds.
constexpr double kReinterceptSpeeds[5] = {0.023, 0.0193, 0.0173, 0.0155, 0.0135};

// The y of the re-intercept point for `speed` from the six ys: the first
// row whose bound the speed reaches.
double reinterceptY(const double* ys, double speed);
// The line of `heading` through (x, y(speed)) is crossed: the bearing to the
// point is above (or below) the heading.
Test reintercept(double x, const double (&ys)[6], bool above, int heading);
// A take-off aborted on 04L just before lift-off has rolled past the exit's
// turn-off: it is put back where a landing roll turns off (x, y), so that it
// meets the taxiway behind the exit like any landed jet.
Pre backOntoExit(double pastY, double x, double y);

// One step by the aircraft's apron: `yes` and its next index for `apron`,
// `no` and its next index for any other.
Op byApron(int apron, Fx yes, int yesNext, Fx no, int noNext);
// Stand assignment point of a jet apron: the stand flags and holding slot
// of `flags` (1 or 2), stand legs from checkpoint 8.
Op parkJetOn(int flags);
// Stand assignment point of the small-aircraft apron.
Op parkSmallOn();
// Approach gate of a jet runway (checkpoint 2).
Row approachGate(double x, double y);
// Crossing hand-over: the other runway's route takes the aircraft on.
Op handOver(int apron);

// Turn-in stands 1 to 4 (rows first to first + 11): stop at the turn-in
// point, turn on the spot to the stand heading, roll in, stop and unload.
std::vector<Row> turnInStands(int first, const double (&turnIn)[4][2], double standHeading,
                              Test stop);
// One small-aircraft stand (4 rows): stop at the turn-in point, turn to 220,
// roll in, stop past the stop line, turn to 40 and unload.
std::vector<Row> smallStand(int first, Test turnIn, double stopX, double stopY);

}  // namespace route
