// The status strip of a shift: stage, salary, mishaps, landings and
// take-offs, and the pause, music, sound, voice and menu buttons.
#pragma once

#include <array>
#include <string>

#include "platform/display.h"

class Level1;
class Run;

class InfoBar : public plat::ArtItem {
  public:
    InfoBar();
    void onAddedToStage() override;

    Level1* p = nullptr;
    Run* gp = nullptr;
    double pauseStartTime = 0;
    double pauseElapsedTime = 0;

    plat::TextField* levelText = nullptr;
    plat::TextField* salaryText = nullptr;
    plat::TextField* livesText = nullptr;
    plat::TextField* landingsText = nullptr;
    plat::TextField* takeoffsText = nullptr;
    plat::ArtItem* pauseButton = nullptr;
    plat::ArtItem* musicButton = nullptr;
    plat::ArtItem* soundButton = nullptr;
    plat::ArtItem* voiceButton = nullptr;
    plat::ArtItem* menuButton = nullptr;

    void pauseFunction();
    void musicFunction();
    void soundFunction();
    void voiceFunction();
    void menuButtonDown();
    void menuButtonUp();

    // A count as the bar shows it: whole numbers without a fraction.
    static std::string number(double value);

    // Shrinks each value that has grown too long for its field; runs before
    // every drawing of the bar, since the shift writes the values.
    void fitValues() const;
    void drawSelf(plat::Canvas& canvas, const plat::Matrix& m, double alpha) const override;

  private:
    int aircraftWithTimers() const;
    void pauseShift();
    void resumeShift();
    bool setUpDone_ = false;
    mutable std::array<std::string, 5> fitted_;  // the values as last fitted
};
