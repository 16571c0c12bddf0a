// Screens after a shift: the intermission, game over and the challenge results.
#pragma once

#include <string>

#include "platform/display.h"
#include "shell/button.h"
#include "shell/screen_base.h"

struct ChallengeMode;

class Intermission : public Screen {
  public:
    explicit Intermission(int number);
    int number;
    plat::TextField* feedback = nullptr;
    plat::TextField* description = nullptr;
    Button* nextButton = nullptr;  // face: the art item StartNextShift

  protected:
    void build() override;
};

class GameOver : public Screen {
  public:
    explicit GameOver(int score);
    int score;
    plat::TextField* feedback = nullptr;
    plat::TextField* scoreText = nullptr;
    Button* submitButton = nullptr;
    Button* playAgainButton = nullptr;
    plat::DisplayObject* highScore = nullptr;  // the open submission panel

    void submit();
    // Called by the submission panel when it closes: removes and forgets it.
    void removeHighScore();

  protected:
    void build() override;
};

// What both challenge results share: the result against the stored best.
class ChallengeOver : public Screen {
  public:
    int score;
    plat::TextField* scoreText = nullptr;
    plat::TextField* highScoreText = nullptr;
    Button* playAgainButton = nullptr;
    double best = 0;    // the stored best after the update
    bool saved = true;  // false: the result had to be stored and could not be
    plat::TextField* saveFailedText = nullptr;  // shown when it could not

  protected:
    // `mode`: the challenge whose result it shows; none: nothing to compare with.
    ChallengeOver(int score, const ChallengeMode* mode);
    void build() override;
    virtual std::string show(double value) const = 0;
    virtual std::string resultLabel() const = 0;
    const ChallengeMode* mode_;
    std::string key_;  // empty: nothing to compare with
};

class ChallengeOver_String : public ChallengeOver {
  public:
    explicit ChallengeOver_String(int score);

  protected:
    std::string show(double value) const override;
    std::string resultLabel() const override;
};

class ChallengeOver_Int : public ChallengeOver {
  public:
    // `challenge`: the counting challenge played (Main::challenge).
    ChallengeOver_Int(int score, int challenge);

  protected:
    std::string show(double value) const override;
    std::string resultLabel() const override;
};

std::string intermissionRating(int salary, double mishaps);
std::string gameOverRating(int salary, double mishaps);
// "mm:ss" of a time in milliseconds, as the challenge clock shows it.
std::string formatMinutesSeconds(double ms);
// A count rounded half up; past an int's range it reads as the nearest end,
// and not a number reads 0.
std::string wholeNumber(double v);
// Raises the stored best under `key` to `result` if higher (an absent best
// counts as 0 and is stored) and returns the stored best, in one locked
// change of the store. When that change cannot be saved, `saved` (if given)
// is set false and the best returned is the one the file still holds.
double raiseBest(const std::string& key, double result, bool* saved = nullptr);
