// The pooled aircraft of the emergency shift: the east-flow aircraft with the
// four emergency flight plans (8 engine fire, 9 wipeout, 10 student pilot,
// 11 medical emergency), the burning aircraft's flame and smoke, the
// highlight ring, the flags its control panel reads, and the taxi requests
// held back while the south apron is closed.
#pragma once

#include <deque>

#include "aircraft/aircraft.h"

class Aircraft_Emr;

// What the emergency flights and their routes need of the emergency shift.
class EmergencyField {
  public:
    virtual ~EmergencyField() = default;

    bool southTerminalClosed = false;
    bool westTerminalClosed = false;
    // Taxi requests held back while the south apron is closed.
    std::deque<Aircraft_Emr*> waitingForTaxiArray;

    virtual void smoke(double x, double y) = 0;
    virtual void callFireRescue() = 0;
    virtual void rescueComplete() = 0;
    virtual void rescueCancelled() = 0;
    virtual void startCrashProof() = 0;
};

// The route of the burning arrival, told when its rescue is called off.
class FireRoute {
  public:
    virtual ~FireRoute() = default;
    virtual void rescueCancelled() = 0;
};

// The east-flow tables with the four emergency flight plans.
const AircraftTables& emergencyAircraft();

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

    EmergencyField* emrShift() const;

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
    void afterBodyPlaced() override;
    void afterMarkerPlaced() override;

  private:
    void removeFlame();
    // Flame and smoke go; the aircraft is no longer burning.
    void putOutFire();
};
