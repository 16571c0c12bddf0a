// The challenge shift: the crossing-runway airport in east flow running one
// challenge mode until its first mishap (or the how-many challenge's five
// minutes), then handing its result to Main. Each mode's stages, rule and
// result are its record (challenge_modes.h).
#pragma once

#include <string>

#include "aircraft/aircraft_challenges.h"
#include "platform/display.h"
#include "shift/level1.h"

class Aircraft;
class Level1_Challenges;
struct ChallengeMode;

// "mm:ss" of a millisecond count; minutes run past 99, up to the longest
// time a result can hold (35791:23).
std::string challengeClockText(double ms);

// How long the player has lasted; counts from when it is added.
class CountupTimer : public plat::ArtItem {
  public:
    CountupTimer();
    void onAddedToStage() override;
    void pause();
    void unPause();
    // Stops for good: later unPause calls leave it stopped.
    void stopForGood();

    plat::TextField* time_txt = nullptr;
    double startTime = 0;
    double timeElapsed = 0;
    std::string counter = "00:00";

  private:
    void update();
    int listener_ = 0;
    bool started_ = false, running_ = false, stopped_ = false;
};

// Five minutes counting down; tells its shift once when they are up.
class CountdownTimer : public plat::ArtItem {
  public:
    static constexpr double kDurationMs = 300000;

    explicit CountdownTimer(Level1_Challenges* shift);
    void onAddedToStage() override;
    void pause();
    void unPause();
    bool complete() const { return complete_; }

    plat::TextField* time_txt = nullptr;
    double targetTime = 0;
    double timeLeft = kDurationMs;
    double rememberTimeLeft = kDurationMs;

  private:
    void update();
    Level1_Challenges* shift_;
    int listener_ = 0;
    bool started_ = false, running_ = false, complete_ = false;
};

// The table of the challenge shift; the ground stop opens with arrivals only.
const ShiftTable& level1ChallengesTable(bool groundStop);

class Level1_Challenges : public Level1, public ChallengeField {
  public:
    // The modes' numbers: the screen-code arguments that start them.
    static constexpr int kHowLong = 1;
    static constexpr int kHowMany = 7;
    static constexpr int kGroundStop = 8;
    static constexpr int kSeparation = 9;
    static constexpr double kBreachCharge = -2000;

    explicit Level1_Challenges(const RunState& run);

    void onAddedToStage() override;

    // The challenge mode: 1 (how long, whatever stage), 7, 8 or 9.
    int mode() const { return mode_; }
    // Its record; nullptr for a number no mode has (it runs no stage).
    const ChallengeMode* modeRecord() const { return record_; }

    int totalPlanesMoved = 0;
    CountupTimer* countupTimer = nullptr;
    CountdownTimer* countdownTimer = nullptr;

    void occupancyTest(const Aircraft& a, int runway, bool landing) override;

    void updateSalary(double amount) override;
    void collision() override;
    void incrementMishaps() override;
    void countdownTimerComplete();
    void pauseTimers() override;
    void unPauseTimers() override;
    void endLevel(int code) override;
    void nextTimer() override;
    void activate36arr() override;

    // What the modes' rules do: put their clock on the display (the
    // countdown, when there already, comes to the front), count the aircraft
    // moved so far, and tell how long the shift lasted at the mishap.
    void showCountup();
    void showCountdown();
    int countMoved();
    const std::string& gameDurationText() const { return gameDuration; }

    // For tests: the how-long clock's running time and text at the mishap.
    double gameDurationMs() const { return gameDurationInSeconds; }

  protected:
    const ShiftTable& table() const override;

  private:
    Level1_Challenges(const RunState& run, const ChallengeMode* record);
    void startEndTimer();
    const ChallengeMode* record_;
    int mode_;
    int stage_ = 0;  // the stage running, from 1
    std::string gameDuration;
    double gameDurationInSeconds = 0;
    // The clock belongs to the shift from its construction; only the mode's
    // clock is ever put on the display.
    std::unique_ptr<CountupTimer> pendingCountup_;
    std::unique_ptr<CountdownTimer> pendingCountdown_;
};
