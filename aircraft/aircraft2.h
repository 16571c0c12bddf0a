// An aircraft of the crossing-runway airport in west flow: main runways 24
// and 30, light traffic on 18. The east-flow aircraft with this flow's
// tables and the few instruction rules that differ.
#pragma once

#include "aircraft/aircraft.h"

const AircraftTables& crossingWestAircraft();

class Aircraft2 : public Aircraft {
  public:
    explicit Aircraft2(Sounds* sounds);

    // runway: 24, 30 or 18; any other value keeps the plan.
    void commenceTaxi(std::optional<int> runway) override;
    void holdShort() override;
    void crossRunway() override;

  protected:
    void touchDown() override;
};
