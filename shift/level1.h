// One shift at the crossing-runway airport in east flow, the base of every
// shift: the aircraft pool, the frame update, conflicts, salary, the schedule,
// weather and overlays. The other airport flows and modes derive from it and
// override their tables and the few rules that differ.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"

class Main;
class Sounds;
class Aircraft;
class InfoBar;
class Snow;

class Level1 : public plat::Sprite {
public:
    Level1(bool soundOn, bool musicOn, bool voiceOn, int score, double lives, int timerInstance,
           Sounds* sounds);
    ~Level1() override;

    void onAddedToStage() override;

    // --- run values ---
    Main* p = nullptr;
    Sounds* sounds;
    bool _soundOn, _musicOn, _voiceOn;
    int _score;
    double _lives;
    int timerInstance;

    // --- pool ---
    int numPlanesAtStart = 30;
    std::vector<Aircraft*> aircraftArray;
    std::deque<Aircraft*> nextAvailableAircraft;

    // --- play state ---
    bool paused = false;
    bool openControlPanel = false;
    Aircraft* aircraftWithOpenControlPanel = nullptr;
    bool night = false;
    bool shadows = true;
    bool snowing = false;
    Snow* snow = nullptr;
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

    // --- schedule and end state ---
    int timerActionCounter = 0;
    bool bothRunwaysTurnedOn = false;
    bool doOnlyOnce = false;
    bool levelRestartHasBeenCalled = false;
    plat::Timer* timer0612 = nullptr;
    plat::Timer* timer36 = nullptr;
    plat::Timer* popupTimer = nullptr;
    plat::Timer* endLevelTimer = nullptr;

    // --- display children ---
    plat::ArtItem* bg = nullptr;
    plat::ArtItem* mask1 = nullptr;
    plat::ArtItem* mask2 = nullptr;
    InfoBar* infoBar = nullptr;

    // --- operations ---
    virtual void updateSalary(double amount);
    virtual void incrementLandings();
    virtual void incrementTakeoffs();
    virtual void collision();
    virtual void incrementMishaps();
    virtual void endLevel(int code);
    void pauseTimers();
    void unPauseTimers();
    void showAlert(const std::string& text);
    virtual void showSupervisor(const std::string& mood, const std::string& text);
    virtual void nextTimer();
    virtual void activate0612arr();
    virtual void activate36arr();
    void endLevelTimerFunction();
    void addSnow();
    void aSnow();
    void removeSnow();
    void rSnow();
    void addNight();
    void aNight();
    void removeNight();
    void rNight();
    virtual void checkForConflicts();
    void updateTraffic();
    void clickBg();

    // Spawns `code` on the head of the free list; nullptr when it is empty.
    Aircraft* spawn(int code);
    bool continuousPlay() const { return timerInstance >= 10; }

protected:
    // The aircraft class of this airport flow and mode.
    virtual std::unique_ptr<Aircraft> createAircraft();
};
