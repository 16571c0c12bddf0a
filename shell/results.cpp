/*
 * Shows how a shift or challenge ended and leads on to the next screen. The rating functions turn
 * salary and mishaps into a phrase, raiseBest keeps the stored challenge record, and each build()
 * adds its lines at y 0, shrinks the wide ones and then lets centreInPanel place them. That order
 * matters, because the placement uses the final heights. The challenge base class does the layout
 * and the store update, while its two subclasses supply the store key, the number format and the
 * caption.
 */
#include "shell/results.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/store.h"
#include "platform/text.h"
#include "shell/main.h"
#include "shell/scoreboard.h"

namespace {
constexpr double kW = plat::Stage::kWidth;

std::string twoDigits(long long v) {
    std::string s = std::to_string(v);
    // Pads but does not cut: 5 gives "05" and 100 stays "100". Values are expected to be 0 or
    // more.
    if (v < 10) s.insert(0, "0");
    return s;
}

std::string wholeNumber(double v) {
    return std::to_string(static_cast<long long>(std::floor(v + 0.5)));
}

// Every result screen shows its lines in one panel of this box.
constexpr double kPanelX = 200, kPanelW = 600;
// Room kept clear at each side of a line inside the panel.
constexpr double kMargin = 36;
constexpr double kLineW = kPanelW - 2 * kMargin;

// One line of a result panel: shrinks to keep the panel's margins.
void fitLine(plat::TextField* tf, double minSize) {
    plat::fitToWidth(*tf, kLineW, minSize);
    // The height is taken after the shrink, because centreInPanel adds up these heights.
    tf->height = tf->textSize().y + 4;
}

// Stacks the lines, each `gap` below the one before, midway in the panel.
void centreInPanel(const std::vector<std::pair<plat::TextField*, double>>& lines, double top,
                   double height) {
    // Gaps count towards the total, the first one included. With top 190, height 300 and lines of
    // 60 and 40 with gaps 0 and 34, the total is 134, so the first line starts at 190 + 83 = 273
    // and the second at 273 + 60 + 34 = 367.
    double total = 0;
    for (const auto& [tf, gap] : lines)
        total += gap + tf->height;
    double y = top + std::floor((height - total) / 2);
    for (const auto& [tf, gap] : lines) {
        y += gap;
        tf->y = y;
        y += tf->height;
    }
}
}  // namespace

// The order of the tests decides. At 195000, no mishaps give "PERFECT!", one gives "TERRIFIC!" and
// exactly two give "YOU CAN DO BETTER", which overrides every salary step below it. The limits are
// exclusive, so 185000 itself reads "GOOD JOB".
std::string intermissionRating(int salary, double mishaps) {
    if (salary > 190000 && mishaps == 0) return "PERFECT!";
    if (mishaps == 2) return "YOU CAN DO BETTER";
    if (salary > 185000) return "TERRIFIC!";
    if (salary > 175000) return "GOOD JOB";
    if (salary > 165000) return "NICE JOB";
    return "NOT BAD";
}

// Mishaps only bar the top phrase: 430000 with one mishap falls to "EXCELLENT JOB!". Limits are
// exclusive here too, so exactly 400000 reads "GOOD JOB!".
std::string gameOverRating(int salary, double mishaps) {
    if (salary > 420000 && mishaps == 0) return "PERFECT JOB!";
    if (salary > 400000) return "EXCELLENT JOB!";
    if (salary > 375000) return "GOOD JOB!";
    if (salary > 325000) return "NICE JOB";
    return "A REASONABLE EFFORT";
}

std::string formatMinutesSeconds(double ms) {
    // A clock never runs backwards; anything below zero (or not a number) reads 00:00.
    if (!(ms > 0)) ms = 0;
    // Part seconds are dropped and minutes do not roll over into hours: 125999 ms gives 125 s and
    // "02:05", and 3600000 ms gives "60:00".
    const long long seconds = static_cast<long long>(std::floor(ms / 1000));
    return twoDigits(seconds / 60) + ":" + twoDigits(seconds % 60);
}

double raiseBest(const std::string& key, double result) {
    // The comparison runs inside the store's update, on the value the store hands in. A stored 12
    // with a result of 9 stays 12; a stored -3 counts as 0, so a result of 5 replaces it.
    return plat::LocalStore("userData").updateNumber(key, [result](std::optional<double> stored) {
        // A shift's result is an int of 0 or more; anything else (a damaged or
        // hand-edited file) counts as no best.
        const bool fits = stored && *stored >= 0 && *stored <= std::numeric_limits<int>::max();
        const double best = fits ? *stored : 0;
        return best < result ? result : best;
    });
}

// ---------------------------------------------------------------------------

Intermission::Intermission(int n) : number(n) {
    name = "Intermission";
}

// Number 3 selects both the southerly wind text and level 4; any other number gets the other text
// and level 2. Keep the two choices in step, as the text announces the runways of the shift that
// the button starts.
void Intermission::build() {
    addBackground("ResultBg");
    Main* m = main();
    addText("SHIFT COMPLETE", 0, 120, kW, 30, palette::kHeading, plat::Font::SansBold,
            plat::Align::Center);
    constexpr double top = 190, height = 300;
    addPanel(kPanelX, top, kPanelW, height);
    feedback = addText(m ? intermissionRating(m->score, m->lives) : "", kPanelX, 0, kPanelW, 54,
                       palette::kTitle, plat::Font::SansBold, plat::Align::Center);
    feedback->name = "feedback";
    fitLine(feedback, 24);
    const std::string text =
        number == 3
            ? "The winds have swung around to the south.  We are now using runways 22 left, 22 "
              "right, and 27."
            : "The winds have changed, and thus we are now using runways 24, 30 and 18 to manage "
              "our traffic.";
    description = addText(text, kPanelX + kMargin, 0, kLineW, 20, palette::kText, plat::Font::Sans,
                          plat::Align::Center);
    description->name = "description";
    plat::balanceLines(*description);
    // Text, size and line breaks must be settled before this call, as later changes would not move
    // the lines.
    centreInPanel({{feedback, 0}, {description, 34}}, top, height);

    const int next = number == 3 ? screen::kLevel4 : screen::kLevel2;
    nextButton = addButton(
        "nextButton", "START NEXT SHIFT", (kW - 380) / 2, 540, [this, next] { leave(next, 1); },
        380, 70, "StartNextShift");
    // Clear of the aircraft at the left and the arrows at the right.
    nextButton->label->size = 24;
    nextButton->labelPad = 64;
    // Comes last so that the label is fitted with the new size and padding.
    nextButton->fitLabel();
}

// ---------------------------------------------------------------------------

GameOver::GameOver(int s) : score(s) {
    name = "GameOver";
}

// The phrase is rated from Main's score, while the number shown is the one given to the
// constructor, so whoever creates this screen has to pass the matching value. Without a Main the
// phrase stays empty.
void GameOver::build() {
    addBackground("ResultBg");
    Main* m = main();
    addText("GAME OVER", 0, 100, kW, 44, palette::kHeading, plat::Font::SansBold,
            plat::Align::Center);
    constexpr double top = 180, height = 320;
    addPanel(kPanelX, top, kPanelW, height);
    feedback = addText(m ? gameOverRating(m->score, m->lives) : "", kPanelX, 0, kPanelW, 48,
                       palette::kTitle, plat::Font::SansBold, plat::Align::Center);
    feedback->name = "feedback";
    fitLine(feedback, 24);
    auto* label = addText("YOUR SALARY", kPanelX, 0, kPanelW, 20, palette::kDim,
                          plat::Font::SansBold, plat::Align::Center);
    scoreText = addText(std::to_string(score), kPanelX, 0, kPanelW, 56, {0xFFFFFF, 1},
                        plat::Font::SansBold, plat::Align::Center);
    scoreText->name = "scoreText";
    fitLine(scoreText, 24);
    centreInPanel({{feedback, 0}, {label, 40}, {scoreText, 4}}, top, height);

    submitButton = addButton("submitButton", "SUBMIT SCORE", kW / 2 - Button::kWidth - 20, 560,
                             [this] { submit(); });
    playAgainButton = addButton("playAgainButton", "PLAY AGAIN", kW / 2 + 20, 560,
                                [this] { leave(screen::kIntro, 1); });
}

// Version 7 submits to the crossing board and 8 to the parallel one. With any other version, or
// none set, the click does nothing.
void GameOver::submit() {
    if (highScore || left()) return;  // one submission panel at a time
    Main* m = main();
    if (!m || !m->versionNum) return;
    if (*m->versionNum == 7)
        highScore = openHighScore(this, "crossing");
    else if (*m->versionNum == 8)
        highScore = openHighScore(this, "parallel");
}

// The panel's close() comes back here. Clearing the pointer is what lets submit() open a panel
// again.
void GameOver::removeHighScore() {
    if (!highScore) return;
    if (!highScore->destroyed()) highScore->destroy();
    highScore = nullptr;
}

// ---------------------------------------------------------------------------

ChallengeOver::ChallengeOver(int s, std::string key) : score(s), key_(std::move(key)) {
    // The store is read and raised as the screen is created.
    best = key_.empty() ? score : raiseBest(key_, score);
}

// The subclass formats both numbers and names the result. Those functions are pure virtual, so
// they can be called here but not from the constructor, where the subclass part does not exist
// yet.
void ChallengeOver::build() {
    addBackground("ResultBg");
    addText("CHALLENGE OVER", 0, 100, kW, 44, palette::kHeading, plat::Font::SansBold,
            plat::Align::Center);
    constexpr double top = 180, height = 320;
    addPanel(kPanelX, top, kPanelW, height);
    auto* resultText = addText(resultLabel(), kPanelX, 0, kPanelW, 20, palette::kDim,
                               plat::Font::SansBold, plat::Align::Center);
    scoreText = addText(show(score), kPanelX, 0, kPanelW, 60, {0xFFFFFF, 1}, plat::Font::SansBold,
                        plat::Align::Center);
    scoreText->name = "scoreText";
    fitLine(scoreText, 24);
    auto* bestText = addText("BEST ON THIS COMPUTER", kPanelX, 0, kPanelW, 20, palette::kDim,
                             plat::Font::SansBold, plat::Align::Center);
    highScoreText = addText(show(best), kPanelX, 0, kPanelW, 60, palette::kTitle,
                            plat::Font::SansBold, plat::Align::Center);
    highScoreText->name = "highScoreText";
    fitLine(highScoreText, 24);
    centreInPanel({{resultText, 0}, {scoreText, 4}, {bestText, 36}, {highScoreText, 4}}, top,
                  height);
    playAgainButton = addButton("playAgainButton", "PLAY AGAIN", (kW - Button::kWidth) / 2, 560,
                                [this] { leave(screen::kOptions, 1); });
}

ChallengeOver_String::ChallengeOver_String(int s) : ChallengeOver(s, "highScore1") {
    name = "ChallengeOver_String";
}

// The value is in milliseconds, and so is the stored best. Two results of 83200 and 83900 both
// read "01:23", yet the second still raises the best.
std::string ChallengeOver_String::show(double value) const {
    return formatMinutesSeconds(value);
}

std::string ChallengeOver_String::resultLabel() const {
    return "TIME WITHOUT A MISHAP";
}

namespace {
// These names identify the records in the user's store; renaming one would make the best saved
// under it unreachable.
std::string countKey(int challenge) {
    if (challenge == 7) return "highScore2";
    if (challenge == 8) return "highScore3";
    return "";  // no counting challenge: nothing stored to compare with
}
}  // namespace

ChallengeOver_Int::ChallengeOver_Int(int s, int challenge) : ChallengeOver(s, countKey(challenge)) {
    name = "ChallengeOver_Int";
}

std::string ChallengeOver_Int::show(double value) const {
    return wholeNumber(value);
}

std::string ChallengeOver_Int::resultLabel() const {
    // The caption follows the key rather than the challenge number, so a challenge without a key
    // also reads "AIRCRAFT MOVED".
    return key_ == "highScore3" ? "AIRCRAFT LANDED" : "AIRCRAFT MOVED";
}
