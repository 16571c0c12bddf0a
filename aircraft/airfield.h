// What an aircraft, its route script and its control panel need of the shift
// it flies in: the ground state they share (stands, holding slots, the
// threshold lock, the open panel, pause, night, the pool) and the reports they
// make (salary, landings, take-offs, a collision, a supervisor message). The
// shift implements it; everything below the shift sees only this.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/flight_panel.h"
#include "aircraft/flight_route.h"
#include "aircraft/open_panel.h"
#include "platform/display.h"

class Aircraft;
class Sounds;

class Airfield : public plat::Sprite {
  public:
    ~Airfield() override = default;

    Sounds* sounds = nullptr;
    bool _soundOn = true;

    // --- pool ---
    std::vector<Aircraft*> aircraftArray;
    std::deque<Aircraft*> nextAvailableAircraft;

    // --- play state ---
    bool paused = false;
    // At most one control panel is open on the shift.
    OpenPanel openPanel;
    bool openControlPanel() const { return openPanel.isOpen(); }
    Aircraft* aircraftWithOpenControlPanel() const { return openPanel.aircraft(); }
    bool night = false;
    bool shadows = true;
    bool smallJetsTurnedOn = false;
    int smallAircraftIdentCounter = 1;
    int largeAircraftIdentCounter = 1;

    // --- stands, holding slots and ground locks ---
    bool apron1stand1 = false, apron1stand2 = false, apron1stand3 = false, apron1stand4 = false;
    bool apron2stand1 = false, apron2stand2 = false, apron2stand3 = false, apron2stand4 = false;
    bool apron3stand1 = false, apron3stand2 = false;
    Aircraft* apron1holdingAircraft = nullptr;
    Aircraft* apron2holdingAircraft = nullptr;
    Aircraft* apron3holdingAircraft = nullptr;
    bool activeAreaApron2stand1 = false, activeAreaApron2stand3 = false,
         activeAreaApron2stand4 = false;
    int thld06occupied = -1;
    // The stand flag of that name, or nullptr for any other name.
    bool* standFlag(const std::string& name);
    // The west-apron pushback area of that stand, or nullptr where it has none.
    bool* pushbackAreaFlag(const std::string& stand);

    // --- this airport flow's route scripts and control panel ---
    // The route script of a flight-plan code; nullptr where there is none.
    virtual std::unique_ptr<FlightRoute> makeRoute(int code) = 0;
    virtual std::unique_ptr<FlightPanel> makePanel(const Aircraft& aircraft) = 0;

    // --- reports ---
    virtual void updateSalary(double amount) = 0;
    virtual void incrementLandings() = 0;
    virtual void incrementTakeoffs() = 0;
    virtual void collision() = 0;
    virtual void showSupervisor(const std::string& mood, const std::string& text) = 0;
    // How many taxi requests the run has shown so far, counted by the aircraft.
    virtual int& taxiRequestsShown() = 0;
    // Fog over everything, where the airfield has fog; nothing elsewhere.
    virtual void putCloudsOnTop() {}
};
