// Route scripts of the challenge shift: the seven east-flow routes with the
// runway-segment steps of the separation challenge, the ground-stop parking
// (no taxi requests, full aprons stop at the stand-1 turn, the west-apron
// overflow spot) and the earlier lift-off points that hold in every
// challenge. Each copy patches only its differing rows of the base table.
#pragma once

#include <memory>

#include "routes/level_1/routes_level1.h"

class ChallengeField;

// 0 Inactive, 1 Arrival06_Challenges .. 7 Departure36_Challenges (the order
// of makeLevel1Route); any other code: Inactive.
std::unique_ptr<RouteScript> makeChallengesRoute(int code);

// The parking rules every challenge arrival shares.
template <class Base>
class ChallengeArrival : public Base {
  public:
    void readyForTaxi() override;
    void parkOnApron1(int firstLeg) override;
    void parkOnApron2(int firstLeg) override;

  protected:
    ChallengeField* challenge() const;
};

class Arrival06_Challenges : public ChallengeArrival<Arrival06> {
  protected:
    void build(route::Table& t) override;
};

class Arrival12_Challenges : public ChallengeArrival<Arrival12> {
  protected:
    void build(route::Table& t) override;
};

class Arrival36_Challenges : public ChallengeArrival<Arrival36> {};

class Departure06_Challenges : public Departure06 {
  protected:
    void build(route::Table& t) override;
};

class Departure062_Challenges : public Departure062 {
  protected:
    void build(route::Table& t) override;
};

class Departure12_Challenges : public Departure12 {
  protected:
    void build(route::Table& t) override;
};

class Departure36_Challenges : public Departure36 {};
