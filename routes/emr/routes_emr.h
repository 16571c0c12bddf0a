// Route scripts of the emergency shift: its copies of the seven east-flow
// routes (two of them carry the apron closures) and the four scripted
// emergency routes.
#pragma once

#include <memory>

#include "aircraft/aircraft_emr.h"
#include "routes/level_1/routes_level1.h"

// 0 Inactive, 1 Arrival06_Emr, 2 Arrival12_Emr, 3 Departure06_Emr,
// 4 Departure062_Emr, 5 Departure12_Emr, 6 Arrival36_Emr, 7 Departure36_Emr,
// 8 Arrival06_Emr_Fire, 9 Arrival06_Emr_Wipeout, 10 Arrival36_Emr_New,
// 11 Arrival12_Emr_Medical; any other code: Inactive.
std::unique_ptr<RouteScript> makeEmrRoute(int code);

namespace route {
// The closure check of the runway exits: a closed south apron sends the
// arrival to the west apron, then a closed west apron sends it to the south
// apron (so the south apron wins when both are closed). Runs before `test`.
Test closureCheckFirst(Test test);
}  // namespace route

class Arrival06_Emr : public Arrival06 {
  protected:
    void build(route::Table& t) override;
};

class Arrival12_Emr : public Arrival12 {
  public:
    // The closed west apron takes no one in and lets no one out.
    void parkOnApron2(int firstLeg) override;
    void readyForTaxi() override;

  protected:
    void build(route::Table& t) override;
};

class Departure06_Emr : public Departure06 {};
class Departure062_Emr : public Departure062 {};
class Departure12_Emr : public Departure12 {};
class Arrival36_Emr : public Arrival36 {};
class Departure36_Emr : public Departure36 {};

// Engine fire: lands on 06, stops on the runway for a 90 s rescue, then taxis
// in as a runway-06 arrival.
class Arrival06_Emr_Fire : public Arrival06, public FireRoute {
  public:
    static constexpr double kRescueMs = 90000;
    plat::Timer* rescueTimer = nullptr;

    // End of the rescue wait.
    void rescueComplete();
    // The burning aircraft left play on the ground: the wait ends unheard.
    void rescueCancelled() override;

  protected:
    void setUp() override;
    void build(route::Table& t) override;
};

// Wipeout: lands on 06, veers off and crashes into the south terminal.
class Arrival06_Emr_Wipeout : public ArrivalScript {
  public:
    void deleteTimer() override {}
    void restartTimer() override {}

  protected:
    void build(route::Table& t) override;
    int startIndex() const override { return 2; }
};

// Student pilot: down the wrong way on 12, left onto 06, off again as 24.
class Arrival36_Emr_New : public ArrivalScript {
  public:
    // Its wait has no handler and never runs a turnaround.
    void deleteTimer() override;
    void restartTimer() override;

  protected:
    void build(route::Table& t) override;
    int startIndex() const override { return 0; }
};

// Medical emergency: the runway-12 arrival to the west apron, with no
// closure rules, a complaint at the hold line and the ring gone once across.
class Arrival12_Emr_Medical : public Arrival12 {
  protected:
    void build(route::Table& t) override;
};
