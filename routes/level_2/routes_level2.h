// Route scripts of the crossing-runway airport in west flow. Arrivals never
// cross a runway; each arrival script hands its aircraft to one fixed
// departure, whatever the stand. Aircraft2::createRoute(code) returns
// makeLevel2Route(code).
#pragma once

#include <memory>

#include "routes/scripts.h"

// 0 Inactive, 1 Arrival24, 2 Arrival30, 3 Departure24, 5 Departure30,
// 6 Arrival18, 7 Departure18; any other code: Inactive.
std::unique_ptr<RouteScript> makeLevel2Route(int code);

// The shared rules of this flow's arrivals: stand assignment and the
// turnaround into the script's own departure.
class WestArrival : public ArrivalScript {
  public:
    // Jets: the first free stand of the apron (1 to 4) and its turn-in
    // checkpoint, rolling at 0.006; with none free, stopped in the holding
    // slot, the index left on the assignment point so it retries every frame.
    void parkJet(int apron, int firstTurnIn);
    // Small aircraft: stand 2 before stand 1; with both taken, stopped in
    // the holding slot until a departure releases it.
    void parkSmall();

  protected:
    const std::vector<Turnaround>& turnarounds() const override;
    // The departure this script turns into.
    virtual Turnaround departure() const = 0;

  private:
    mutable std::vector<Turnaround> turnarounds_;
};

class Arrival24 : public WestArrival {
  protected:
    void build(route::Table& t) override;
    int startIndex() const override { return 2; }
    Turnaround departure() const override { return {"", 5, Plan::k30departure, "right"}; }
};

class Arrival30 : public WestArrival {
  protected:
    void build(route::Table& t) override;
    int startIndex() const override { return 2; }
    Turnaround departure() const override { return {"", 3, Plan::k24departure, "right"}; }
};

class Arrival18 : public WestArrival {
  protected:
    void build(route::Table& t) override;
    int startIndex() const override { return 0; }
    Turnaround departure() const override { return {"", 7, Plan::k18departure, "right"}; }
};

class Departure24 : public DepartureScript {
  protected:
    void build(route::Table& t) override;
};

class Departure30 : public DepartureScript {
  protected:
    void build(route::Table& t) override;
};

class Departure18 : public DepartureScript {
  protected:
    void build(route::Table& t) override;
};
