// The two kinds of route script: arrivals, which park, unload and turn into
// a departure, and departures. A concrete route only builds its table; the
// parking, the unloading wait and the turnaround are shared here, with hooks
// for the families whose rules differ.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "routes/checkpoints.h"
#include "routes/route_script.h"

// Which departure a parked arrival turns into, by its stand.
struct Turnaround {
    const char* stand;
    int code;
    Plan plan;
    const char* side;  // of the taxi-request symbol
};

class ArrivalScript : public RouteScript {
  public:
    static constexpr int kSize = 31;

    plat::Timer* timer = nullptr;  // the unloading wait (one-shot)
    double randomTimerPeriod = 0;

    void deleteTimer() override;
    void restartTimer() override;

    // The last stand leg of every stand: stop, arm the wait, pay (once).
    virtual void unloading();
    // End of the unloading wait: become the departure of the stand.
    virtual void readyForTaxi();

    // Stand assignment. The row has already set the index of the first leg
    // of the apron's first stand in take order; see parkOn.
    virtual void parkOnApron1(int firstLeg);  // south apron, step 2
    virtual void parkOnApron2(int firstLeg);  // west apron, step 2
    virtual void parkApron3(int firstLeg);    // small-aircraft apron, step 4

  protected:
    void setUp() override;
    virtual void build(route::Table& t) = 0;
    // Index the script starts at once set up; kStay leaves it.
    virtual int startIndex() const = 0;
    virtual const std::vector<Turnaround>& turnarounds() const;
    // The unloading wait is 10000 ms plus up to this much, drawn at set-up.
    virtual double waitSpread() const { return 40000; }
    // Puts the aircraft in the apron's holding slot, stopped.
    void holdAtApron(int apron);
    // Takes the stand the shift's board gives an arrival of `apron` (its legs
    // start at firstLeg + step * its place in the apron's take order), or
    // holds the aircraft there; true when a stand was taken.
    bool parkOn(int apron, int firstLeg, int step);
    void takeStand(const std::string& stand, int index);
};

class DepartureScript : public RouteScript {
  public:
    static constexpr int kSize = 30;

  protected:
    void setUp() override;
    virtual void build(route::Table& t) = 0;
};

// Stand legs from a stand assignment point onto each stand (8 rows each).
namespace route {
// South apron: along 240, turn in to 150, stop on the line through (600, 509).
std::vector<Row> southStandLegs(int first);
// West apron: north at 350, turn west to 260, stop below bearing 171 to (480, 426).
std::vector<Row> westStandLegs(int first);
// Small-aircraft apron: stop, turn to 90, roll east, stop, turn to 270.
std::vector<Row> smallStandLegs(int first);
}  // namespace route
