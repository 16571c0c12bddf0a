// Shared by the benchmarks: the game's Main on the stage with a continuous-
// play shift at the crossing-runway airport, east flow, by day, at the
// highest traffic intensity.
#pragma once

#include <cstdio>
#include <memory>

#include "platform/display.h"
#include "platform/engine.h"
#include "shell/main.h"
#include "shift/level1.h"

// Adds Main to the stage (it shows the intro) and returns it.
inline Main* addBenchMain() {
    Main* main = plat::Stage::get().addChild(std::make_unique<Main>());
    main->continuousPlayIntensity = 10000;
    return main;
}

// Moves from the screen Main shows now into the shift; nullptr (with a
// message naming `tool`) when no shift came up.
inline Level1* startBenchShift(Main* main, const char* tool) {
    plat::DisplayObject* before = main->current();
    main->nextEvent(screen::kLevel1, 10);
    if (before) before->destroy();
    plat::Engine::get().collectGarbage();
    auto* shift = dynamic_cast<Level1*>(main->current());
    if (!shift) std::fprintf(stderr, "%s: no shift\n", tool);
    return shift;
}
