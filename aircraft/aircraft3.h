// Aircraft of the parallel-runway airport: Aircraft3 in east flow (04L, 04R,
// light traffic on 09), Aircraft4 in west flow (22L, 22R, light traffic on
// 27). The base aircraft with this airport's tables; a runway change here is
// a switch to the parallel runway at once, and a jet whose apron lies beyond
// the other runway crosses it and is handed to that runway's route.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"

// A switch of route by the plan the aircraft holds now.
struct PlanSwitchRow {
    Plan plan;
    int code;
    Plan newPlan;
    double thldX, thldY;
    double heading;  // assigned after the switch
};

// What the two flows of this airport change of the aircraft.
struct ParallelAircraftTable {
    // What every aircraft reads (spawns, aborts, pay, ...), filled in from
    // the fields below where they follow from them.
    AircraftTables base;
    bool west = false;
    // Code-2 arrivals enter at one of these, nearest the threshold first.
    std::array<plat::Point, 5> secondRunwayEntries;
    Plan firstArrival;                   // "04larrival"
    Plan secondArrival;                  // "04rarrival"
    Plan smallArrival;                   // "09arrival"
    std::array<Plan, 3> departures;      // first main, second main, light traffic
    std::array<const char*, 3> runways;  // "04l", "04r", "09"
    std::vector<PlanSwitchRow> runwayChanges;
    // changeApron: the route for apron 2, and for any other apron.
    PlanSwitchRow handOverApron2, handOverOther;
};

const ParallelAircraftTable& aircraft3Table();
const ParallelAircraftTable& aircraft4Table();

class Aircraft3 : public Aircraft {
  public:
    explicit Aircraft3(Sounds* sounds);

    void setFlightPlan(int code) override;

    // --- instructions ---
    // runway: "04l", "04r" or "09" ("22l", "22r", "27" in west flow); any other
    // text keeps the plan.
    void commenceTaxi(const std::string& runway);
    // The crossing airport's numbers name no runway here: the plan stays.
    void commenceTaxi(std::optional<int> runway) override;
    void holdShort() override;
    void crossRunway() override;
    void continueTaxiing() override;
    void changeRunways() override;
    // No step-by-step runway change on this airport.
    void changeRunway() override {}
    void changeApron(int apron) override;

    void showRequestingTaxiSymbol(const std::string& side) override;
    void explosionComplete() override;
    void deletePlane() override;

    const ParallelAircraftTable& flow() const { return flow_; }

  protected:
    Aircraft3(Sounds* sounds, const ParallelAircraftTable& flow);

    void touchDown() override;

    void afterPanelAdded() override;

  private:
    void switchRoute(const PlanSwitchRow& row, double speed, Phase phase, double altitude,
                     double thldX, double thldY);
    const ParallelAircraftTable& flow_;
};

class Aircraft4 : public Aircraft3 {
  public:
    explicit Aircraft4(Sounds* sounds);
};
