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
#include "aircraft/stand_board.h"
#include "platform/display.h"

class Aircraft;
class Sounds;

class Airfield : public plat::Sprite {
  public:
    // An airfield of the flow whose stands `stands` gives.
    explicit Airfield(const StandBoardSpec& stands) : stands(stands) {}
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

    // --- stands, holding slots and the runway-06 threshold lock ---
    StandBoard stands;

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
