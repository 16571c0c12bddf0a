// Route scripts of the parallel-runway airport in west flow: jets land on
// 22L and 22R and park on the apron of their livery (apron 1 north-west,
// beside 22R, on the apron-2 stand flags; apron 2 south-east, beside 22L, on
// the apron-1 flags), crossing the other runway when their apron lies beyond
// it; small aircraft fly a circuit to 27 whose downwind the player may
// extend. Aircraft4::createRoute(code) returns makeLevel4Route(code).
#pragma once

#include <memory>

#include "routes/level_3/parallel_routes.h"
#include "routes/scripts.h"

// 0 Inactive, 1 Arrival22l, 2 Arrival22r, 3 Departure22l, 5 Departure22r,
// 6 Arrival27, 7 Departure27; any other code: Inactive.
std::unique_ptr<RouteScript> makeLevel4Route(int code);

class Arrival22l : public ParallelArrival {
  protected:
    void build(route::Table& t) override;
    Turnaround departure() const override { return {"", 3, Plan::k22ldeparture, "right"}; }
};

class Arrival22r : public ParallelArrival {
  protected:
    void build(route::Table& t) override;
    Turnaround departure() const override { return {"", 5, Plan::k22rdeparture, "right"}; }
};

class Arrival27 : public ParallelSmallArrival {
  protected:
    void build(route::Table& t) override;
    Turnaround departure() const override { return {"", 7, Plan::k27departure, "right"}; }
};

class Departure22l : public DepartureScript {
  protected:
    void build(route::Table& t) override;
};

class Departure22r : public DepartureScript {
  protected:
    void build(route::Table& t) override;
};

class Departure27 : public DepartureScript {
  protected:
    void build(route::Table& t) override;
};
