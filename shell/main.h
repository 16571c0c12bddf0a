// The run state that outlives screens and shifts, and the screen switch.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "shift/run_state.h"

class Sounds;

// Screen codes passed to Main::nextEvent.
namespace screen {
constexpr int kScoreBoards = -2;
constexpr int kInstructions = -1;
constexpr int kIntro = 0;
constexpr int kOptions = 1;
constexpr int kLevel1 = 2;
constexpr int kIntermission1 = 3;
constexpr int kLevel2 = 4;
constexpr int kLevel3 = 6;
constexpr int kIntermission3 = 7;
constexpr int kLevel4 = 8;
constexpr int kGameOver = 9;
constexpr int kEmergency = 10;
constexpr int kChallenge = 11;
constexpr int kChallengeTime = 12;
constexpr int kChallengeCount = 13;
constexpr int kSepInstructions = 15;
}  // namespace screen

// Traffic intensity the options screen's slider starts at; Main's
// continuousPlayIntensity starts at its interval.
constexpr int kStartTrafficIntensity = 5;

class Main : public plat::Sprite {
  public:
    Main();
    ~Main() override;

    bool soundOn = true;
    bool musicOn = true;
    bool voiceOn = true;
    int score = 30000;
    double lives = 0;
    int level = 1;
    int landings = 0;
    int departures = 0;
    std::optional<double> continuousPlayIntensity;
    int challenge = 0;
    int numTimesTaxiSymbolShown = 0;
    bool paused = false;
    std::optional<int> versionNum;
    Sounds* sounds = nullptr;  // owned as a display child once on stage

    // Creates the screen or shift of `code` on top of everything; the caller
    // removes itself afterwards.
    void nextEvent(int code, int arg);
    void resetGameParameters();
    // What a shift of this run starts from, with its schedule or mode selector.
    RunState runState(int timerInstance);

    void onAddedToStage() override;

    // The screen or shift shown now (top child above Sounds), for tests.
    plat::DisplayObject* current() const;

    // Makes the shifts of codes 2, 4, 6, 8, 10 and 11; tests may replace it
    // (empty: the game's own makeShift). A factory that makes nothing leaves
    // the screen as it is.
    using ShiftFactory =
        std::function<std::unique_ptr<plat::DisplayObject>(int code, const RunState& run)>;
    static ShiftFactory& shiftFactory();

  private:
    std::unique_ptr<Sounds> pendingSounds_;
    bool started_ = false;
};

// Root item of the app: creates Main and, on handheld platforms, turns the
// app's lifecycle and key presses into Main::paused.
class NUVO : public plat::Sprite {
  public:
    // `platform` stands in for the platform's name (tests).
    explicit NUVO(std::optional<std::string> platform = std::nullopt);
    Main* main = nullptr;
    void onAddedToStage() override;

  private:
    std::optional<std::string> platform_;
};
