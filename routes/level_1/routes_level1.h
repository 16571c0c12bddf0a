// Route scripts of the crossing-runway airport in east flow.
//
// Contract with the aircraft (see also routes/route_script.h):
// - This flow's record makes its routes with makeLevel1Route(code), which the
//   aircraft's createRoute reaches through its Airfield; the aircraft adds the returned script as
//   its child (`flight`), and the script's set-up (p, gp, checkpoint table, start index, unloading
//   wait) runs in onAddedToStage.
// - Before the aircraft drops a script (setFlightPlan / changeFlightPlan /
//   deletePlane) it calls flight->detach() and then flight->destroy(): the
//   unloading wait stops and the script never acts again.
// - deletePlane also empties any holding slot of the shift that names the
//   aircraft (the holding slots of its stand board).
// - commenceTaxi releases the west apron's slot with releaseHolding(shift, 2).
//
// The classes are open for the challenge and emergency copies, which derive
// from them and patch rows of the table (build) and the parking hooks.
#pragma once

#include <memory>

#include "routes/scripts.h"

// 0 Inactive, 1 Arrival06, 2 Arrival12, 3 Departure06, 4 Departure062,
// 5 Departure12, 6 Arrival36, 7 Departure36; any other code: Inactive.
std::unique_ptr<RouteScript> makeLevel1Route(int code);

class Arrival06 : public ArrivalScript {
  protected:
    void build(route::Table& t) override;
    int startIndex() const override { return 2; }
};

class Arrival12 : public ArrivalScript {
  protected:
    void build(route::Table& t) override;
    int startIndex() const override { return 2; }
};

class Arrival36 : public ArrivalScript {
  protected:
    void build(route::Table& t) override;
    int startIndex() const override { return 0; }
};

class Departure06 : public DepartureScript {
  protected:
    void build(route::Table& t) override;
};

class Departure062 : public DepartureScript {
  protected:
    void build(route::Table& t) override;
};

class Departure12 : public DepartureScript {
  protected:
    void build(route::Table& t) override;
};

class Departure36 : public DepartureScript {
  protected:
    void build(route::Table& t) override;
};
