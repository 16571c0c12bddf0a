// One slot of a shift's aircraft pool, flown flight after flight. The base
// behaviour is the crossing-runway airport in east flow; the other airport
// flows and modes derive from it and override the few tables and rules that
// differ.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/sound.h"

class Sounds;
class Level1;
class RouteScript;
class ControlPanel;

class Aircraft : public plat::Sprite {
public:
    explicit Aircraft(Sounds* sounds);
    ~Aircraft() override;

    void onAddedToStage() override;
    Level1* shift() const { return p; }

    // --- state (names as the game's rules use them) ---
    Sounds* sounds;
    int aircraftColor = 0;
    std::string downwindState = "canExtend";
    bool soundOn = false;
    bool panelIsOpen = false;
    bool active = false;
    plat::Channel soundChannel;
    std::string referenceToRunway;
    std::string ident = "test";
    double thldX = 0, thldY = 0;
    RouteScript* flight = nullptr;
    double mathPiDiv180 = 0.017453292519943295;
    bool cantHoldShort = false;
    bool exploding = false;
    int arrayPos = 0;
    Level1* p = nullptr;
    double speed = 0;
    double normalSpeed = 0.02;
    double heading = 0;
    double headingAssigned = 0;
    double rememberHeadingAssigned = 0;
    double headingAssignedBeforeGivingWay = 0;
    bool storingHeadingAssignedBeforeGivingWay = false;
    int threeSixtyCounter = 0;
    std::string rememberFlightPlan, rememberFlightPhase;
    int rememberHitTestCounter = 0;
    std::string threeSixtyDirection;
    double rememberPosX = 0, rememberPosY = 0;
    double altitude = 0;
    int aircraftType = 2;
    plat::ArtItem* shadow = nullptr;
    plat::ArtItem* body = nullptr;
    ControlPanel* controlPanel = nullptr;
    double posX = 0, posY = 0;
    double shadowDist = 0.1;
    std::string flightPlan;
    std::string flightPhase;
    int hitTestCounter = 0;
    int apron = 1;
    int stopForTraffic = -1;
    bool stopForAtc = false;
    bool crossRunwayClearance = false;
    bool takeoffClearanceGiven = false;
    bool lineUpClearanceGiven = false;
    std::string changingRunwayStatus = "normal";
    bool altitudeChangeEnabled = false;
    std::string parkingSpot;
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

    // --- flight plans ---
    void setFlightPlan(int code);
    void changeFlightPlan(int code, double x, double y, double speed, const std::string& plan,
                          const std::string& phase, double heading, double altitude, double thldX,
                          double thldY);
    void implementFlightPlan(std::optional<int> index, std::optional<double> x,
                             std::optional<double> y, std::optional<double> speed,
                             std::optional<double> heading,
                             std::optional<std::string> phase);
    void setParams(double x, double y, double speed, const std::string& plan,
                   const std::string& phase, double heading, double altitude, double thldX,
                   double thldY);

    // --- instructions ---
    // runway: none, 6, 12 or 36 on this airport flow.
    virtual void commenceTaxi(std::optional<int> runway);
    void fauxBackup();
    virtual void lineUp();
    virtual void takeoff();
    virtual void holdShort();
    virtual void crossRunway();
    virtual void continueTaxiing();
    virtual void speedUp();
    virtual void slowDown();
    virtual void makeThreeSixty(const std::string& direction);
    void threeSixty();
    virtual void makeGoAround();
    virtual void turnOnDeparture(const std::string& direction);
    virtual void extendDownwindLeg();
    virtual void shortenDownwindLeg();
    virtual void turnBaseLeg();
    virtual void abortTakeOff();
    virtual void changeRunways();
    virtual void changeRunway();

    // --- panel, sounds, pay ---
    void showPanel();
    void showRequestingTaxiSymbol(const std::string& side);
    void startAircraftSound(const std::string& kind);  // "takeoff" or "landing"
    void stopAircraftSound();
    void cancelAircraftSound();
    virtual void setScore();

    // --- leaving play ---
    void checkStageBoundaries();
    virtual void explosionComplete();
    virtual void deletePlane();
    void cleanup();

protected:
    // The route script of a flight-plan code for this airport flow and mode.
    virtual std::unique_ptr<RouteScript> createRoute(int code);
    // The control panel class of this airport flow and mode.
    virtual std::unique_ptr<ControlPanel> createPanel();
};
