// One slot of a shift's aircraft pool, flown flight after flight. Every flow
// and mode flies it by its own AircraftTables; the few that change a rule
// derive from it and override only that rule.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "aircraft/aircraft_type.h"
#include "aircraft/flight_state.h"
#include "platform/display.h"
#include "platform/sound.h"

class Sounds;
class Airfield;
class StandBoard;
class FlightRoute;
class FlightPanel;

// How a flight-plan code starts a flight on a slot.
struct SpawnRow {
    int code = 0;
    double x = 0, y = 0;
    std::optional<double> speed = std::nullopt;  // none: the cruise speed of the type drawn
    Plan plan = Plan::none;
    Phase phase = Phase::none;
    double heading = 0;
    double altitude = 0;
    double thldX = 0, thldY = 0;
    int apron = 0;                 // 0 keeps it, -1 draws 1 or 2 at even odds
    const char* runway = nullptr;  // nullptr keeps the runway reference
    bool active = true;
    bool glidePath = false;
    bool startClock = false;
    bool smallAircraft = false;      // the small-aircraft type
    bool downwind = false;           // downwindState "canExtend"
    const char* taxiSide = nullptr;  // departures: side of the taxi request
};

// One step of a runway change: flown while `state` is current, taken once the
// bearing from the body to (px, py) is above (`above`) or below `bound`.
struct RunwayChangeRow {
    enum Kind { Switch, Base, Final };
    RunwayChangeStatus state;
    double px, py;
    bool above;
    double bound;
    Kind kind;
    RunwayChangeStatus next;
    // Switch: the other runway's route.
    int code = 0;
    Plan plan = Plan::none;
    double thldX = 0, thldY = 0;
    // Base and Final: the heading to fly.
    double heading = 0;
};

// Start of a runway change from the plan's own runway.
struct BreakOffRow {
    Plan plan;
    double px, py;  // break-off point the aircraft turns toward
    RunwayChangeStatus state;
};

// An aborted take-off becomes an arrival of its own runway.
struct AbortRow {
    Plan plan;
    int code;
    Plan arrivalPlan;
    double speed;
    int checkpoint;
    double thldX, thldY;
    // The runway heading it turns onto, for a roll aborted while still
    // turning onto the runway; none where the runway exits keep it.
    std::optional<double> runwayHeading = std::nullopt;
};

// Reference time of a finished flight, by plan and stand.
struct PayRow {
    Plan plan;
    const char* stand;
    double ms;
};

// What one airport flow and mode gives its aircraft: the tables of its
// flights and the few numbers its rules read.
struct AircraftTables {
    std::vector<SpawnRow> spawns;
    // The runway reference a route switch to a flight-plan code sets; codes
    // not listed keep it.
    std::vector<std::pair<int, const char*>> routeRunways;
    std::vector<RunwayChangeRow> runwayChanges;
    std::vector<BreakOffRow> breakOffs;
    std::vector<AbortRow> aborts;
    std::vector<PayRow> pay;
    // Arrivals whose slow jets earn 13 s more; plans that climb.
    std::vector<Plan> slowJetPlans;
    std::vector<Plan> climbPlans;
    // Glide path: altitude per pixel from the threshold, and plans that
    // descend at their own rate.
    double glideFactor = 1.5;
    std::vector<std::pair<Plan, double>> planGlideFactors;
    // The count of taxi requests above which the repeat form is shown and spoken.
    int taxiRepeatAfter = 3;
    // Panel placement bands: x from 300 / mid / 700, y from 160 / mid / 571.
    double panelBandMidX = 500;
    double panelBandMidY = 362.5;
    double stageTopY = 30;
    double baseLegHeading = 270;
    double shadowDist = 0.1;
};

// The crossing-runway airport in east flow, the tables every other flow starts from.
const AircraftTables& crossingEastAircraft();

// How an aircraft is set off: whether the crash is heard, and whether its own
// take-off or landing sound stops at once.
struct SetOff {
    bool crashSound = true;
    bool stopOwnSound = true;
};

class Aircraft : public plat::Sprite {
  public:
    explicit Aircraft(Sounds* sounds, const AircraftTables& tables = crossingEastAircraft());
    ~Aircraft() override;

    // This flow's tables, as the aircraft reads them.
    const AircraftTables& tables() const { return tables_; }

    void onAddedToStage() override;
    Airfield* shift() const { return p; }
    // The stands of its shift; none off a shift.
    StandBoard* standBoard() const;

    // --- state (names as the game's rules use them) ---
    Sounds* sounds;
    // What the conflict check reads of every aircraft after every move, kept
    // together so that it reads one cache line.
    alignas(64) double posX = 0;
    double posY = 0;
    double speed = 0;
    double heading = 0;
    double altitude = 0;
    plat::ArtItem* body = nullptr;
    int arrayPos = 0;
    int stopForTraffic = -1;
    bool active = false;
    bool storingHeadingAssignedBeforeGivingWay = false;
    int aircraftColor = 0;
    DownwindState downwindState = DownwindState::canExtend;
    bool soundOn = false;
    // This aircraft's panel is the shift's open one.
    bool panelIsOpen() const;
    plat::Channel soundChannel;
    std::string referenceToRunway;
    std::string ident = "test";
    double thldX = 0, thldY = 0;
    FlightRoute* flight = nullptr;
    double mathPiDiv180 = 0.017453292519943295;
    bool cantHoldShort = false;
    bool exploding = false;
    Airfield* p = nullptr;
    double normalSpeed = 0.02;
    double headingAssigned = 0;
    double rememberHeadingAssigned = 0;
    double headingAssignedBeforeGivingWay = 0;
    int threeSixtyCounter = 0;
    Plan rememberFlightPlan = Plan::none;
    Phase rememberFlightPhase = Phase::none;
    int rememberHitTestCounter = 0;
    TurnDirection threeSixtyDirection = TurnDirection::right;
    double rememberPosX = 0, rememberPosY = 0;
    const AircraftType* aircraftType = &AircraftType::jet;
    plat::ArtItem* shadow = nullptr;
    // The panel of the latest showPanel, open or still shrinking away; none
    // once it is gone.
    FlightPanel* controlPanel() const;
    double shadowDist = 0.1;
    Plan flightPlan = Plan::none;
    Phase flightPhase = Phase::none;
    int hitTestCounter = 0;
    int apron = 1;
    bool stopForAtc = false;
    // Stopped lined up at the line-up point, not at a hold line on the way
    // (the runway-06 threshold lock stops even a lined-up departure there).
    bool waitsAtLineUpPoint = false;
    bool crossRunwayClearance = false;
    bool takeoffClearanceGiven = false;
    bool lineUpClearanceGiven = false;
    RunwayChangeStatus changingRunwayStatus = RunwayChangeStatus::normal;
    bool altitudeChangeEnabled = false;
    std::string parkingSpot;
    // The stand named by parkingSpot is booked for this flight, from its
    // booking until the route gives it back; a flight that ends any other way
    // gives it back when it ends.
    bool holdsStand = false;
    // Likewise the west-apron pushback area of its stand, during a pushback.
    bool holdsPushbackArea = false;
    double speedAdjusted = 1;
    double rememberSpeed = 0;
    double startTime = 0;
    double elapsedTime = 0;
    double maxAchieveablePoints = 2000;
    double lossPerSecond = 20;
    double shortestElapsedTime = 85000;
    double grossPoints = 0;
    plat::ArtItem* requestingTaxiSymbol = nullptr;
    double minimumPointsLost = 85000 * 0.02;
    plat::ArtItem* panelIndication = nullptr;
    bool backingUp = false;

    // --- motion, every frame ---
    void altitudeChange();
    void headingChange();
    void moveAircraft();

    // --- stands ---
    void bookStand(const std::string& stand);
    // Repaints the flight in livery `color` (0 or 3) at once.
    void wearLivery(int color);
    void freeStand();
    void freePushbackArea();

    // --- flight plans ---
    virtual void setFlightPlan(int code);
    void changeFlightPlan(int code, double x, double y, double speed, Plan plan, Phase phase,
                          double heading, double altitude, double thldX, double thldY);
    void implementFlightPlan(std::optional<int> index, std::optional<double> x,
                             std::optional<double> y, std::optional<double> speed,
                             std::optional<double> heading, std::optional<Phase> phase);
    void setParams(double x, double y, double speed, Plan plan, Phase phase, double heading,
                   double altitude, double thldX, double thldY);

    // --- instructions ---
    // runway: none, 6, 12 or 36 on this airport flow.
    virtual void commenceTaxi(std::optional<int> runway);
    void fauxBackup();
    void lineUp();
    void takeoff();
    virtual void holdShort();
    virtual void crossRunway();
    virtual void continueTaxiing();
    // Rolls on with the heading it had before it gave way.
    void stopGivingWay();
    void speedUp();
    void slowDown();
    void makeThreeSixty(TurnDirection direction);
    void threeSixty();
    virtual void makeGoAround();
    void turnOnDeparture(TurnDirection direction);
    void extendDownwindLeg();
    void shortenDownwindLeg();
    void turnBaseLeg();
    void abortTakeOff();
    virtual void changeRunways();
    virtual void changeRunway();
    // Crossing hand-over of the parallel-runway airport: the arrival route of
    // the runway beside `apron` takes the aircraft on. Nothing elsewhere.
    virtual void changeApron(int /*apron*/) {}

    // --- panel, sounds, pay ---
    void showPanel();
    virtual void showRequestingTaxiSymbol(const std::string& side);
    void startAircraftSound(const std::string& kind);  // "takeoff" or "landing"
    void stopAircraftSound();
    void cancelAircraftSound();
    void setScore();

    // --- leaving play ---
    // Sets the aircraft off: it explodes from now on, and the explosion plays
    // on its body (explosionComplete at its end).
    void setOff(SetOff how = {});
    void checkStageBoundaries();
    // Every move: a departure outside the playfield box leaves play, on
    // whatever path it got there (the boundary rows of the routes, a little
    // inside the box, end the departures that keep to them).
    void leaveIfDepartedOffField();
    // Outside the playfield box, with its top edge at `top`.
    bool offField(double top) const;
    virtual void explosionComplete();
    virtual void deletePlane();
    void cleanup();

    // Frames of the explosion animation that follows the body's "explode" label.
    static constexpr int kExplosionFrames = 57;

  protected:
    // The route script of a flight-plan code, and the control panel, of the
    // airfield's flow and mode; none off an airfield.
    std::unique_ptr<FlightRoute> createRoute(int code);
    std::unique_ptr<FlightPanel> createPanel();

    // --- read from this flow's tables ---
    const SpawnRow* spawnRow(int code) const;
    // Runway reference set by changeFlightPlan; none keeps it.
    const char* routeRunway(int code) const;
    bool slowJetBonus(Plan plan) const;
    bool isClimbPlan(Plan plan) const;
    double glideFactor() const;

    // --- the rules a flow or mode changes ---
    // Touchdown on the glide path (altitude below 10).
    virtual void touchDown();
    // Runs right after a new panel is added, before the aircraft is raised.
    virtual void afterPanelAdded() {}
    // Runs after a take-off roll started at once on clearance.
    virtual void onRollStartedAtOnce() {}
    // Run while moving: after the body is placed, after the marker is placed.
    virtual void afterBodyPlaced() {}
    virtual void afterMarkerPlaced() {}

    // Helpers.
    // The taxi start every flow shares: jets on aprons 1 and 2 push back
    // slowly, the light traffic rolls forward.
    void startTaxiing();
    // Hold short, for the flows whose taxi-out crosses a runway: a crossing
    // aircraft holds before `crossedRunway` (none keeps the reference), any
    // other goes on taxiing. All runway clearances are withdrawn.
    void holdShortOfCrossing(const char* crossedRunway);
    void withdrawRunwayClearances();
    // Cleared to cross a runway, going on in `phase`.
    void clearedToCross(Phase phase);
    void refreshOpenPanel();
    void removeRoute();
    void addRoute(std::unique_ptr<FlightRoute> route);
    void showBodyFrame(Bank bank);
    int drawOneOrTwo() const;
    void hideRequestingTaxiSymbol();
    plat::Ms clockNow() const;

  private:
    const AircraftTables& tables_;
    void explosionFrame();
    // The steps of setFlightPlan, in their order.
    void endPreviousFlight();
    void drawTypeAndLivery();
    void applySpawnRow(const SpawnRow& row);
    void showNewFlight();
    void forgetPreviousFlight();
    bool setUpDone_ = false;
};
