// Effects drawn over a shift: drifting snow, fog clouds, smoke puffs, the
// spinning tornado and its path. Each moves itself on the frame tick.
#pragma once

#include <string>
#include <vector>

#include "platform/display.h"

class Snow : public plat::Sprite {
  public:
    static constexpr int kFlakes = 30;

    explicit Snow(std::string direction);
    void onAddedToStage() override;
    void moveSnow();

    std::string direction;  // "west" or "east"
    std::vector<plat::ArtItem*> flakes;
    bool pause = false;

  private:
    void placeAnew(plat::ArtItem* flake);
};

class Clouds : public plat::Sprite {
  public:
    static constexpr int kClouds = 6;

    explicit Clouds(double unused = 0);
    void moveClouds();

    std::vector<plat::ArtItem*> cumulusArray;
};

class Smoke : public plat::ArtItem {
  public:
    static constexpr int kLastFrame = 200;
    Smoke();
    int frame() const { return frame_; }

  private:
    void step();
    int frame_ = 1;
};

class TornadoContainer : public plat::ArtItem {
  public:
    TornadoContainer();
    void spin();

    plat::ArtItem* tornado = nullptr;
    plat::ArtItem* target = nullptr;
};

class TornadoDamage : public plat::ArtItem {
  public:
    static constexpr int kDamageFrame = 366;
    static constexpr int kLastFrame = 899;

    TornadoDamage();
    TornadoContainer* twister = nullptr;
    int frame() const { return frame_; }

  private:
    void step();
    void placeTwister();
    int frame_ = 1;
};
