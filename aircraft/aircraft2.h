// An aircraft of the crossing-runway airport in west flow: main runways 24
// and 30, light traffic on 18. The east-flow aircraft with this flow's
// tables and the few instruction rules that differ.
#pragma once

#include "aircraft/aircraft.h"

class Aircraft2 : public Aircraft {
  public:
    using Aircraft::Aircraft;

    // runway: 24, 30 or 18; any other value keeps the plan.
    void commenceTaxi(std::optional<int> runway) override;
    void holdShort() override;
    void crossRunway() override;

  protected:
    const SpawnRow* spawnRow(int code) const override;
    const char* routeRunway(int code) const override;
    const std::vector<RunwayChangeRow>& runwayChangeTable() const override;
    const std::vector<BreakOffRow>& breakOffTable() const override;
    const std::vector<AbortRow>& abortTable() const override;
    const std::vector<PayRow>& payTable() const override;
    bool slowJetBonus(const std::string& plan) const override;
    bool isClimbPlan(const std::string& plan) const override;
    double glideFactor() const override { return 1.75; }
    void touchDown() override;
    int taxiRepeatAfter() const override { return 2; }
};
