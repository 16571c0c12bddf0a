// The parallel-runway airport: Level3 in east flow (04L, 04R, light traffic
// on 09), Level4 in west flow (22L, 22R, light traffic on 27). The base shift
// with this airport's tables, fog instead of snow, arrivals spawned in pairs
// and collisions charged the moment they are seen.
#pragma once

#include "shift/level1.h"

class Clouds;

// What the two flows of this airport change of the shift.
struct ParallelShiftTable {
    ShiftTable base;
    bool infoBarToFrontOnMainTick = false;
    // Main-tick count that a light-traffic tick answers with the slow-jet
    // message; 0 none.
    int slowJetLightTick = 0;
    int endCodeBelowThreeMishaps = 0;
};

const ParallelShiftTable& level3Table();
const ParallelShiftTable& level4Table();

class Level3 : public Level1 {
  public:
    explicit Level3(const RunState& run);

    // --- fog ---
    bool cloudy = false;
    Clouds* clouds = nullptr;
    // Fog over everything, so only an aircraft raised above it afterwards shows.
    void putCloudsOnTop() override;
    void aClouds() override;
    void rClouds() override;

    void collision() override;
    void checkForConflicts() override;
    void activate36arr() override;
    void activate0612arr() override;

  protected:
    int endScreen() const override;
    Level3(const RunState& run, const ParallelShiftTable& flow);
    const ShiftTable& table() const override { return flow_.base; }
    void collide(Aircraft* a, Aircraft* b) override;
    // Spawns `code` on the pool head and raises it above everything.
    void spawnOnTop(int code);

    const ParallelShiftTable& flow_;
};

class Level4 : public Level3 {
  public:
    explicit Level4(const RunState& run);
};
