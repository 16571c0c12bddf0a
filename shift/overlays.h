// The supervisor's message and the stage banner: each plays its frames on the
// frame tick and removes itself at its last one.
#pragma once

#include <string>

#include "platform/display.h"

class Supervisor : public plat::ArtItem {
  public:
    static constexpr int kTextFrame = 10;
    static constexpr int kLastFrame = 123;

    Supervisor(std::string mood, std::string message);

    std::string mood;
    std::string message;
    plat::ArtItem* supervisorImage = nullptr;
    plat::TextField* supervisorText = nullptr;
    int frame() const { return frame_; }

  private:
    void step();
    int frame_ = 1;
};

class LevelCompleteIndicator : public plat::ArtItem {
  public:
    static constexpr int kLastFrame = 30;

    explicit LevelCompleteIndicator(std::string text);

    std::string text;
    plat::Sprite* wrapper = nullptr;
    plat::TextField* levelCompleteMessage = nullptr;
    int frame() const { return frame_; }

  private:
    void step();
    int frame_ = 1;
};
