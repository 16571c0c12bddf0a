// Every challenge mode, each one named record: the screen-code argument that
// starts it, its stages, its own rule, what its end counts, the result screen
// that shows it and the store key of its best. The challenge shift, the
// options and result screens, the tools and the tests find a mode here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Level1_Challenges;

// One stage: its main arrival timer (none with 0 ticks) and whether the
// mode's opening comes with it.
struct ChallengeStage {
    double delayMs = 0;
    int ticks = 0;
    bool opens = false;
};

struct ChallengeMode {
    const char* name;  // "how-long", "how-many", "ground-stop", "separation"
    // The argument of screen::kChallenge that starts it; while its later
    // stages run, the shift's timerInstance counts on from it.
    int number;
    // Its box on the options screen, and the screen PLAY shows first when it
    // is briefed before it starts.
    const char* optionBox;
    std::optional<int> briefing;
    // One after another as each main timer runs out; the last one runs again
    // whenever its own timer runs out.
    std::vector<ChallengeStage> stages;
    int pool = 30;              // aircraft in the pool
    bool arrivalsOnly = false;  // opens with its two arrivals: no departures parked
    // Its rule: what its opening switches on (besides the supervisor's word),
    // and the supervisor's word at the mishap that ends it; either may be none.
    const char* openingMood;
    const char* openingText;
    void (*open)(Level1_Challenges& shift);
    std::string (*mishapText)(Level1_Challenges& shift);
    // What it counts, taken at the mishap and again at its end; none: no
    // result, the options screen follows.
    int (*result)(Level1_Challenges& shift);
    int resultScreen;         // the screen that shows the result
    const char* resultLabel;  // what that screen calls the result
    const char* bestKey;      // the store key of its best; "" none kept
};

// In the options screen's order.
const std::vector<ChallengeMode>& challengeModes();
// nullptr for a name no mode has.
const ChallengeMode* challengeModeNamed(std::string_view name);
// The mode that the screen-code argument starts; nullptr for none.
const ChallengeMode* challengeModeOf(int number);
// The mode whose result `resultScreen` shows after mode `challenge` ended:
// that mode if it ends there, else the only mode that ends there; nullptr
// when none does.
const ChallengeMode* challengeModeShownOn(int resultScreen, int challenge);
