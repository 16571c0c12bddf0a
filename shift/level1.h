// One shift at the crossing-runway airport in east flow, the base of every
// shift: the aircraft pool, the frame update, conflicts, salary, the schedule,
// weather and overlays, run from a flow's ShiftTable (see shift/flows.h). The
// other flows and modes hand it their own table; those that change a rule
// derive from it and override only that rule.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aircraft/aircraft.h"
#include "aircraft/airfield.h"
#include "platform/display.h"
#include "shift/conflict_check.h"
#include "shift/run_state.h"

class Run;
class Sounds;
class Aircraft;
class InfoBar;
class Snow;

// Weather changes a schedule stage can announce.
enum class Weather { None, AddSnow, RemoveSnow, AddNight, RemoveNight, AddClouds, RemoveClouds };

// One action done when a schedule stage starts, in table order.
struct StageAction {
    enum Kind {
        Say,       // supervisor text (textAfterMishap instead once a mishap is counted)
        Weather,   // announce a weather change
        LevelUp,   // Main.level + 1, shown in the info bar
        Banner,    // stage banner with `text`
        EndTimer,  // start the end timer
    } kind;
    std::string mood;
    std::string text;
    std::string textAfterMishap;  // empty: `text` whatever the mishap count
    ::Weather weather = ::Weather::None;

    static StageAction say(std::string mood, std::string text, std::string afterMishap = {}) {
        return {Say, std::move(mood), std::move(text), std::move(afterMishap)};
    }
    static StageAction change(::Weather w) { return {Weather, {}, {}, {}, w}; }
    static StageAction levelUp() { return {LevelUp, {}, {}, {}}; }
    static StageAction banner(std::string text) { return {Banner, {}, std::move(text), {}}; }
    static StageAction endTimer() { return {EndTimer, {}, {}, {}}; }
};

// One campaign stage: the main timer it starts (none when ticks is 0) and its actions.
struct ScheduleStage {
    double delayMs = 0;
    int ticks = 0;
    std::vector<StageAction> actions;
};

// An aircraft placed at set-up; a departure also books its stand.
struct InitialFlight {
    int code;
    std::string stand;  // "" for arrivals
    int apron = 0;
    // A parked departure's livery where its gate has one; -1 keeps the drawn one.
    int livery = -1;
};

// What one airport flow and mode changes of the shared shift.
struct ShiftTable {
    // The aircraft class of the flow (it brings the aircraft's own tables).
    std::unique_ptr<Aircraft> (*makeAircraft)(Sounds* sounds) = nullptr;
    // The route script of a flight-plan code, and the control panel, of the
    // flow's aircraft.
    std::function<std::unique_ptr<FlightRoute>(int code)> makeRoute;
    std::function<std::unique_ptr<FlightPanel>(const Aircraft&)> makePanel;
    std::string background = "Level1_bg";
    int dayFrame = 1, snowFrame = 3, nightFrame = 4;
    double lightTrafficDelayMs = 90000;
    std::vector<InitialFlight> initialFlights;
    std::vector<ScheduleStage> stages;  // campaign stages 1..n
    int bothRunwaysTick = 5;            // main tick that opens the second main runway
    int slowJetTick = 23;               // main tick that lets slow jets in
    std::string slowJetText;
    std::string lightTrafficWarning;  // shown at the first light-traffic tick; "" none
    std::string snowDirection = "west";
    plat::Point snowAt{360, 220};
    plat::Point supervisorAt{300, 580};
    double giveWayDistance = 22;
    // The stands of this airport flow.
    const StandBoardSpec* stands = &crossingEastStands();
    // Supervisor announcements of the weather changes (mood, text).
    std::pair<std::string, std::string> snowComing{
        "neutral", "Get your chair in the upright position.  A blizzard is rolling in!"};
    std::pair<std::string, std::string> snowGoing{
        "happy", "Good news!  The weather man says this storm is going to blow off fast."};
    std::pair<std::string, std::string> nightComing{
        "neutral",
        "Pour yourself some more coffee.  I need you to stick around for the night shift."};
    std::pair<std::string, std::string> dayComing{"neutral",
                                                  "Wake up!  Here comes the morning rush hour."};
};

// An aircraft of class A, for ShiftTable::makeAircraft.
template <class A>
std::unique_ptr<Aircraft> makeAircraftOf(Sounds* sounds) {
    return std::make_unique<A>(sounds);
}

// The table of this shift (crossing-runway airport, east flow).
const ShiftTable& level1Table();

class Level1 : public Airfield {
  public:
    explicit Level1(const RunState& run);
    ~Level1() override;

    void onAddedToStage() override;

    // --- run values ---
    Run* p = nullptr;
    bool _musicOn, _voiceOn;
    int _score;
    double _lives;
    int timerInstance;

    // --- pool ---
    int numPlanesAtStart = 30;

    // --- play state ---
    bool snowing = false;
    Snow* snow = nullptr;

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
    void updateSalary(double amount) override;
    void incrementLandings() override;
    void incrementTakeoffs() override;
    void collision() override;
    virtual void incrementMishaps();
    virtual void endLevel(int code);
    virtual void pauseTimers();
    virtual void unPauseTimers();
    void showAlert(const std::string& text);
    void showSupervisor(const std::string& mood, const std::string& text) override;
    int& taxiRequestsShown() override;
    std::unique_ptr<FlightRoute> makeRoute(int code) override;
    std::unique_ptr<FlightPanel> makePanel(const Aircraft& aircraft) override;
    virtual void nextTimer();
    virtual void activate0612arr();
    virtual void activate36arr();
    virtual void endLevelTimerFunction();
    void addSnow();
    void aSnow();
    void removeSnow();
    void rSnow();
    void addNight();
    void aNight();
    void removeNight();
    void rNight();
    // Fog, used by the parallel-runway airport; nothing here.
    virtual void aClouds() {}
    virtual void rClouds() {}
    // Called by the tornado's path at its damage frame (emergency shift only).
    virtual void activateDamagedRunway() {}
    virtual void checkForConflicts();
    void updateTraffic();
    void clickBg();

    // Spawns `code` on the head of the free list; nullptr when it is empty.
    Aircraft* spawn(int code);
    // Continuous play (modes 10 and 12, counted on to 11 and 13): played until
    // the player quits, its timers never run out.
    virtual bool continuousPlay() const { return timerInstance >= 10; }
    // True once endLevel has run: nothing of the shift acts any more.
    bool ended() const { return ended_; }

  protected:
    // A shift of the flow and mode of `table`, which names its stands.
    Level1(const RunState& run, const ShiftTable& table);
    // An aircraft of this airport flow and mode, for the pool.
    std::unique_ptr<Aircraft> createAircraft();
    // The tables of this airport flow and mode.
    virtual const ShiftTable& table() const { return level1Table(); }
    // Starts the explosion of a colliding pair (both within 16 px, inside the box).
    virtual void collide(Aircraft* a, Aircraft* b);
    // Runs one schedule action.
    void runStageAction(const StageAction& action);
    // Replaces the main timer with a fresh one and starts it.
    void makeMainTimer(double delayMs, int ticks);
    void showLevel();
    void showSalary();
    // The info bar shows "-" for the salary and the stage.
    virtual bool hidesSalaryAndStage() const { return continuousPlay(); }
    void announceWeather(::Weather w);
    // The supervisor's warnings on the first three mishaps; off in continuous play.
    virtual bool warnsOnMishaps() const { return !continuousPlay(); }
    virtual const char* thirdStrikeText() const {
        return "That's three strikes, and you are out!  Gotta keep 'em separated!";
    }
    // Starts the end-of-shift countdown unless it already runs.
    void startEndTimer();
    // The screen the shift's end leads to, once its countdown completes.
    virtual int endScreen() const;
    // The field's mask, added on top of what is there now; mask1 covers the
    // weather while it lasts.
    plat::ArtItem* makeMask();
    void putMask1();
    void removeMask1();

  private:
    void runPendingWeather();
    void setShadowFrames();
    std::unique_ptr<InfoBar> pendingInfoBar_;
    std::function<void()> pendingWeather_;
    ConflictCheck conflicts_;
    int frameListener_ = 0;
    bool setUpDone_ = false;
    bool ended_ = false;
    // Which arrival timers the player's pause stopped, so a resume restarts
    // only those (a completed timer stays completed).
    bool mainWasRunning_ = false, lightWasRunning_ = false;
};
