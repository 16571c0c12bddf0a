/*
 * Builds a constant table of challenge modes on first use and looks modes up by name, by challenge
 * number or by result screen. The records hold plain functions that are handed the running shift,
 * so the table keeps no state of a shift and serves one after another. A mode takes as many
 * consecutive challenge numbers as it has stages, and both number-based lookups rest on that.
 */
#include "shift/challenge_modes.h"

#include <cmath>

#include "shift/level1_challenges.h"
#include "shift/run_state.h"

namespace {

// What a mode's end counts.
int timeWithoutAMishap(Level1_Challenges& s) {
    // Rounds down, so 83.9 counts as 83; with no count-up timer the result is 0.
    return s.countupTimer ? static_cast<int>(std::floor(s.countupTimer->timeElapsed)) : 0;
}
int aircraftMoved(Level1_Challenges& s) {
    return s.countMoved();
}
int aircraftLanded(Level1_Challenges& s) {
    // A null `p` gives 0. The ground-stop mishap text takes its number from here too, so text and
    // result are counted the same way.
    return s.p ? s.p->landings : 0;
}

std::vector<ChallengeMode> makeModes() {
    // Designated initializers have to follow the order of the members in ChallengeMode. Members
    // left out keep their defaults there: a pool of 30, and departures parked as usual.
    return {
        {
            .name = "how-long",
            .number = Level1_Challenges::kHowLong,
            .optionBox = "challenges_how_long",
            .briefing = std::nullopt,
            // Busier stage by stage; the sixth brings no main timer: the main
            // arrivals end there.
            .stages = {{12000, 6, true}, {11000, 6}, {10000, 6}, {9000, 7}, {8000, 24}, {}},
            .openingMood = "happy",
            .openingText = "\nHow long can you last without a mishap?  No go-arounds allowed!",
            .open =
                [](Level1_Challenges& s) {
                    s.noPullups = true;
                    s.showCountup();
                },
            .mishapText = [](Level1_Challenges& s) -> std::string {
                return "\nYour shift lasted exactly " + s.gameDurationText() +
                       ".  Can you beat that?";
            },
            .result = timeWithoutAMishap,
            .resultScreen = screen::kChallengeTime,
            .resultLabel = "TIME WITHOUT A MISHAP",
            .bestKey = "highScore1",
        },
        {
            .name = "how-many",
            .number = Level1_Challenges::kHowMany,
            .optionBox = "challenges_how_many",
            .briefing = std::nullopt,
            .stages = {{12000, 30, true}},
            .openingMood = "happy",
            .openingText =
                "\nHow many planes can you move in just five minutes?  \n\nNo mishaps allowed.",
            .open = [](Level1_Challenges& s) { s.showCountdown(); },
            .mishapText = [](Level1_Challenges&) -> std::string {
                return "\nYou might want to give it another try.";
            },
            .result = aircraftMoved,
            .resultScreen = screen::kChallengeCount,
            .resultLabel = "AIRCRAFT MOVED",
            .bestKey = "highScore2",
        },
        {
            .name = "ground-stop",
            .number = Level1_Challenges::kGroundStop,
            .optionBox = "challenges_ground_stop",
            .briefing = std::nullopt,
            .stages = {{10000, 60, true}},
            .pool = 60,
            .arrivalsOnly = true,
            .openingMood = "happy",
            .openingText = "There is a nation-wide ground stop.  How many planes can you park?",
            .open = [](Level1_Challenges& s) { s.groundStop = true; },
            .mishapText = [](Level1_Challenges& s) -> std::string {
                return "\nYou successfully parked " + std::to_string(aircraftLanded(s)) +
                       " aircraft before inevitably running out of room.";
            },
            .result = aircraftLanded,
            .resultScreen = screen::kChallengeCount,
            .resultLabel = "AIRCRAFT LANDED",
            .bestKey = "highScore3",
        },
        {
            .name = "separation",
            .number = Level1_Challenges::kSeparation,
            .optionBox = "challenges_separation",
            .briefing = screen::kSepInstructions,
            .stages = {{30000, 1000, true}},
            .openingMood = "neutral",
            .openingText = "Don't be in a hurry to move traffic.  Just stick to the rules and you "
                           "will be fine.",
            .open = [](Level1_Challenges& s) { s.separationRules = true; },
            .mishapText = [](Level1_Challenges&) -> std::string {
                return "\nTsk, tsk.  Now that's just plain unfortunate.";
            },
            .result = nullptr,
            .resultScreen = screen::kOptions,
            .resultLabel = "",
            .bestKey = "",
        },
    };
}

}  // namespace

const std::vector<ChallengeMode>& challengeModes() {
    // Never changed after it is built, so the pointers the lookups return into it stay valid.
    static const std::vector<ChallengeMode> modes = makeModes();
    return modes;
}

const ChallengeMode* challengeModeNamed(std::string_view name) {
    // Compares the characters, not the addresses; the match is exact, case included.
    for (const ChallengeMode& m : challengeModes())
        if (name == m.name) return &m;
    return nullptr;
}

const ChallengeMode* challengeModeOf(int number) {
    // The six stages of how-long cover `number` to `number` + 5, while a mode with one stage
    // matches its own number alone. Ranges must not overlap, or the earlier record wins.
    for (const ChallengeMode& m : challengeModes())
        if (number >= m.number && number < m.number + static_cast<int>(m.stages.size())) return &m;
    return nullptr;
}

const ChallengeMode* challengeModeShownOn(int resultScreen, int challenge) {
    // A number from a later stage finds its mode as well, so a shift that ended in the fourth
    // stage of how-long still counts as how-long.
    const ChallengeMode* played = challengeModeOf(challenge);
    if (played && played->resultScreen == resultScreen) return played;
    // Reached when the challenge played is unknown or ends on another screen. How-many and
    // ground-stop both name kChallengeCount, so that screen gives nullptr here.
    const ChallengeMode* only = nullptr;
    for (const ChallengeMode& m : challengeModes()) {
        if (m.resultScreen != resultScreen) continue;
        if (only) return nullptr;  // more than one: the played one tells them apart
        only = &m;
    }
    return only;
}
