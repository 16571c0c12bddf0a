// The emergency shift: the crossing-runway airport in east flow on a fixed
// timeline of main ticks instead of schedule stages. Four ticks bring scripted
// emergencies (engine fire, wipeout, student pilot, medical emergency), tick
// 44 the tornado and tick 58 the end. It also runs the services those flights
// use: the crash-proof window and the south-apron closure after the wipeout,
// the fire rescue and its smoke, and the tornado's damaged runway, which
// closes the west apron.
#pragma once

#include <deque>

#include "aircraft/aircraft_emr.h"
#include "shift/level1.h"

class TornadoDamage;

// The table of this shift.
const ShiftTable& level1EmrTable();

class Level1_Emr : public Level1, public EmergencyField {
  public:
    static constexpr double kMainTickMs = 21000;
    static constexpr int kMainTicks = 60;
    static constexpr int kTornadoTick = 44;
    static constexpr int kEndTick = 58;
    static constexpr double kCrashProofMs = 10000;
    static constexpr double kSouthClosureMs = 180000;
    static constexpr double kGuardMs = 100;
    static constexpr plat::Point kDamagedPoint{525, 288};

    explicit Level1_Emr(const RunState& run);

    void onAddedToStage() override;

    // --- the emergency order ---
    int randomEmergency = 0;
    int wipeOut = 0;
    int engineFire = 0;
    int studentPilot = 0;
    int medevac = 0;
    // Sets the order's four ticks (1 to 4).
    void setEmergencyOrder(int order);

    // --- closures, rescue, tornado ---
    bool crashProof = false;
    plat::Timer* crashProofTimer = nullptr;
    plat::Timer* resetLevelRestartTimer = nullptr;
    plat::ArtItem* smashedTerminalGraphic = nullptr;
    plat::Timer* smashedTerminalTimer = nullptr;
    TornadoDamage* tornadoDamage = nullptr;
    plat::ArtItem* rescue = nullptr;
    bool damagedRunwayCheckOn() const { return damagedCheck_ != 0; }

    void startCrashProof() override;
    void stopCrashProof();
    void fixSmashedTerminal();
    void smoke(double x, double y) override;
    void callFireRescue() override;
    void rescueComplete() override;
    void rescueCancelled() override;
    void activateDamagedRunway() override;
    void tornadoStart();
    void checkForDamagedRunway();

    // --- differences from the base shift ---
    void activate0612arr() override;
    void activate36arr() override;
    void collision() override;
    void endLevel(int code) override;
    void nextTimer() override;
    // Its mode (10) is no continuous play: its light traffic runs out and its
    // third mishap ends it. Salary and stage still show "-" throughout.
    bool continuousPlay() const override { return false; }

  protected:
    const ShiftTable& table() const override { return level1EmrTable(); }
    // The wipeout on its way to the terminal sets no one off.
    void collide(Aircraft* a, Aircraft* b) override;
    int endScreen() const override;
    bool hidesSalaryAndStage() const override { return true; }
    // The third strike in the emergency's own words.
    const char* thirdStrikeText() const override {
        return "That's three strikes, you are out!  Gotta keep 'em separated!";
    }

  private:
    void spawnForTick(int tick);
    int damagedCheck_ = 0;
};
