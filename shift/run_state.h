// What a shift starts from and reports to. Main holds the run's values
// between shifts and hands a shift its start whole (Main::runState); the
// shift reaches Main only through Run.
#pragma once

#include <optional>

#include "common/sounds.h"

// Screen codes passed to Run::nextEvent.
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

// The run-wide values a shift reads and counts on, and the screen switch.
class Run : public Switches {
  public:
    virtual ~Run() = default;

    int score = 30000;
    double lives = 0;
    int level = 1;
    int landings = 0;
    int departures = 0;
    std::optional<double> continuousPlayIntensity;
    int challenge = 0;
    int numTimesTaxiSymbolShown = 0;
    bool paused = false;

    // Creates the screen or shift of `code` on top of everything; the caller
    // removes itself afterwards.
    virtual void nextEvent(int code, int arg) = 0;
};

struct RunState {
    // The player's switches as the shift starts.
    bool soundOn{}, musicOn{}, voiceOn{};
    // Salary and mishaps carried over from the shifts before.
    int score{};
    double lives{};
    // The shift's schedule or mode selector.
    int timerInstance{};
    Sounds* sounds{};
    // The run the shift reports its counts to and hands back at its end; none
    // for a shift run on its own.
    Run* main{};
};
