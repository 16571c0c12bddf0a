// Route scripts of the parallel-runway airport in east flow: jets land on
// 04L and 04R and park on the apron of their livery (apron 1 north-west,
// beside 04L; apron 2 south-east, beside 04R), crossing the other runway when
// their apron lies beyond it; small aircraft fly a fixed circuit to 09.
// Aircraft3::createRoute(code) returns makeLevel3Route(code).
#pragma once

#include <memory>

#include "routes/level_3/parallel_routes.h"
#include "routes/scripts.h"

// 0 Inactive, 1 Arrival04l, 2 Arrival04r, 3 Departure04l, 5 Departure04r,
// 6 Arrival09, 7 Departure09; any other code: Inactive.
std::unique_ptr<RouteScript> makeLevel3Route(int code);

class Arrival04l : public ParallelArrival {
  protected:
    void build(route::Table& t) override;
    Turnaround departure() const override { return {"", 3, Plan::k04ldeparture, "right"}; }
};

class Arrival04r : public ParallelArrival {
  protected:
    void build(route::Table& t) override;
    Turnaround departure() const override { return {"", 5, Plan::k04rdeparture, "right"}; }
};

class Arrival09 : public ParallelSmallArrival {
  protected:
    void build(route::Table& t) override;
    Turnaround departure() const override { return {"", 7, Plan::k09departure, "right"}; }
};

class Departure04l : public DepartureScript {
  protected:
    void build(route::Table& t) override;
};

class Departure04r : public DepartureScript {
  protected:
    void build(route::Table& t) override;
};

class Departure09 : public DepartureScript {
  protected:
    void build(route::Table& t) override;
};
