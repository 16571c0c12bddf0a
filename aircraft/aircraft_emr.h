// The pooled aircraft of the emergency shift: the east-flow aircraft with the
// four emergency flight plans (8 engine fire, 9 wipeout, 10 student pilot,
// 11 medical emergency), the burning aircraft's flame and smoke, the
// highlight ring, the flags its control panel reads, and the taxi requests
// held back while the south apron is closed.
#pragma once

#include "aircraft/aircraft.h"

class Level1_Emr;

class Aircraft_Emr : public Aircraft {
  public:
    explicit Aircraft_Emr(Sounds* sounds);

    // The aircraft does not answer instructions.
    bool emergency = false;
    // The medical emergency: delaying instructions are refused.
    bool dontStopMe = false;
    bool onFire = false;
    plat::ArtItem* flame = nullptr;
    plat::Timer* smokeTimer = nullptr;
    bool noticeable = false;
    plat::ArtItem* noticeMe = nullptr;
    // Has touched the tornado's damaged point in this flight.
    bool hitDamagedArea = false;
    // The wipeout between leaving runway 06 and its crash: out of control,
    // it meets no one on its way to the terminal.
    bool veeringOff = false;

    Level1_Emr* emrShift() const;

    void setFlightPlan(int code) override;
    void showRequestingTaxiSymbol(const std::string& side) override;
    void deletePlane() override;

    void makeNoticeable();
    void makeUnNoticeable();
    // End of the fire rescue: flame and smoke go, the shift is told.
    void rescueComplete();
    void smokeFunction();
    // The smoke timer no longer runs (the shift's end, the fire's end).
    void stopSmoke();

  protected:
    std::unique_ptr<RouteScript> createRoute(int code) override;
    std::unique_ptr<ControlPanel> createPanel() override;
    const SpawnRow* spawnRow(int code) const override;
    void afterBodyPlaced() override;
    void afterMarkerPlaced() override;

  private:
    void removeFlame();
    // Flame and smoke go; the aircraft is no longer burning.
    void putOutFire();
};
