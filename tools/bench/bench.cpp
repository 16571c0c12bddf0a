// Benchmark: one simulated hour of continuous play at the crossing-runway
// airport in east flow at the highest traffic intensity, headless, with a
// scripted controller that gives every instruction through the aircraft's
// control panel. Prints the wall time of the hour (update only), the time
// per frame of update plus drawing to an offscreen software canvas, and the
// peak memory of the process. Then the cost of one frame tick with 10, 30,
// 60, 90 and 120 aircraft in play, to show how it grows with the count.
//
//   bench [--minutes N] [--draw-frames N] [--ticks N] [--in-play N] [--device]
//
// --in-play N times the tick with N in play only.
// --device loads the sound data through the (dummy) audio driver as well.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "bench_shift.h"
#include "common/sounds.h"
#include "panel/control_panel.h"
#include "platform/app.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/offscreen.h"
#include "platform/sound.h"
#include "shell/main.h"
#include "shift/level1.h"
#include "shift/shift_factory.h"
#include "tools/proc_status.h"
#include "tools/replay/controller.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

int countPanels(const plat::DisplayObject* item) {
    int n = dynamic_cast<const ControlPanel*>(item) ? 1 : 0;
    for (int i = 0; i < item->numChildren(); ++i)
        n += countPanels(item->childAt(i));
    return n;
}

// Median wall time of a frame tick (update only, the controller included) with
// about `inPlay` aircraft in play: continuous play at the crossing-runway
// airport with a pool of 70 (10 more than in play beyond 60), its own arrival
// timers stopped, topped up with one arrival (of codes 1, 2 and 6 in turn)
// every 10 frames between ticks. The runways take no more than about 80 at
// that rate, so beyond 60 a departure (codes 3, 4, 5 and 7 in turn) comes
// in between.
// The mean count in play is returned through `meanInPlay`.
double tickMicros(int inPlay, int ticks, double* meanInPlay) {
    plat::Engine& engine = plat::Engine::get();
    engine.resetForTests();
    plat::seedRandom(1);
    const int pool = std::max(70, inPlay + 10);
    Main::shiftFactory() = [pool](int code, const RunState& run) {
        std::unique_ptr<plat::DisplayObject> s = makeShift(code, run);
        if (auto* l = dynamic_cast<Level1*>(s.get())) l->numPlanesAtStart = pool;
        return s;
    };
    Main* main = plat::Stage::get().addChild(std::make_unique<Main>());
    plat::DisplayObject* intro = main->current();
    main->nextEvent(screen::kLevel1, 10);
    if (intro) intro->destroy();
    engine.collectGarbage();
    auto* shift = dynamic_cast<Level1*>(main->current());
    Main::shiftFactory() = nullptr;
    if (!shift) return -1;
    shift->timer0612->stop();
    shift->timer36->stop();
    ScriptedController controller(shift);
    engine.addFrameListener([&] { controller.everyFrame(); }, shift);

    const int codes[] = {1, 2, 6};
    int nextCode = 0;
    auto count = [&] {
        int n = 0;
        for (Aircraft* a : shift->aircraftArray)
            n += a->active;
        return n;
    };
    const int deps[] = {3, 4, 5, 7};
    int nextDep = 0;
    auto topUp = [&](int frame) {
        if (frame % 10 == 0 && count() < inPlay) shift->spawn(codes[nextCode++ % 3]);
        if (inPlay > 60 && frame % 10 == 5 && count() < inPlay) shift->spawn(deps[nextDep++ % 4]);
    };
    // Spread them out along the approaches first.
    int frame = 0;
    for (; frame < inPlay * 10 + 2000 && main->current() == shift; ++frame) {
        topUp(frame);
        engine.stepFrames(1);
    }
    std::vector<double> us;
    long counted = 0;
    for (int t = 0; t < ticks && main->current() == shift; ++t, ++frame) {
        topUp(frame);
        counted += count();
        const Clock::time_point t0 = Clock::now();
        engine.stepFrames(1);
        us.push_back(msSince(t0) * 1000);
    }
    *meanInPlay = static_cast<double>(counted) / ticks;
    engine.resetForTests();
    // The median: this machine is shared, and the mean takes every hiccup.
    std::nth_element(us.begin(), us.begin() + us.size() / 2, us.end());
    return us.empty() ? -1 : us[us.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int minutes = 60;
    int drawFrames = 1201;
    int ticks = 2000;
    bool device = false;
    std::vector<int> inPlayCounts{10, 30, 60, 90, 120};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--minutes") && i + 1 < argc)
            minutes = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--draw-frames") && i + 1 < argc)
            drawFrames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--ticks") && i + 1 < argc)
            ticks = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--in-play") && i + 1 < argc)
            inPlayCounts = {std::atoi(argv[++i])};
        else if (!std::strcmp(argv[i], "--device"))
            device = true;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);

    plat::setAssetsDir(std::string(NUVO_SOURCE_DIR) + "/assets");
    plat::loadArt(std::string(NUVO_SOURCE_DIR) + "/assets");
    plat::SoundSystem::init(NUVO_SOUND_DIR, device);
    plat::seedRandom(1);

    plat::Engine& engine = plat::Engine::get();
    Main* main = addBenchMain();
    Level1* shift = startBenchShift(main, "bench");
    if (!shift) return 1;
    ScriptedController controller(shift);
    engine.addFrameListener([&] { controller.everyFrame(); });

    // The hour, update only.
    const int frames = minutes * 60 * plat::kFrameRate;
    int maxActive = 0;
    const Clock::time_point t0 = Clock::now();
    for (int f = 0; f < frames; ++f) {
        engine.stepFrames(1);
        if (f % 200 == 0) {
            int active = 0;
            for (Aircraft* a : shift->aircraftArray)
                active += a->active;
            maxActive = std::max(maxActive, active);
        }
        if (main->current() != shift) {
            std::fprintf(stderr, "bench: the shift ended after %d frames\n", f);
            return 1;
        }
    }
    const double hourMs = msSince(t0);

    // Update plus drawing, frame by frame.
    std::unique_ptr<plat::Canvas> canvas = plat::makeSoftwareCanvas(1000, 725);
    double drawMs = 0, worstMs = 0, firstMs = 0;
    if (canvas) {
        for (int f = 0; f < drawFrames; ++f) {
            const Clock::time_point t = Clock::now();
            engine.stepFrames(1);
            plat::renderStage(*canvas);
            const double ms = msSince(t);
            // The first frame rasterises the art; it is reported on its own.
            if (f == 0) {
                firstMs = ms;
                continue;
            }
            drawMs += ms;
            worstMs = std::max(worstMs, ms);
        }
    }

    std::printf("simulated:        %d min (%d frames), intensity 10000 ms\n", minutes, frames);
    std::printf(
        "traffic:          %d landings, %d departures, %.0f mishaps, %d instructions, "
        "up to %d aircraft at once, %d panels alive at the end\n",
        main->landings, main->departures, shift->_lives, controller.given, maxActive,
        countPanels(shift));
    std::printf("update only:      %.0f ms wall for the simulated time (%.3f ms/frame)\n", hourMs,
                hourMs / frames);
    if (canvas)
        std::printf(
            "update + draw:    %.2f ms/frame average, %.2f ms worst, over %d frames "
            "(1000 x 725 software canvas; the first, which rasterises the art, %.1f ms)\n",
            drawMs / (drawFrames - 1), worstMs, drawFrames - 1, firstMs);
    else
        std::printf("update + draw:    no software canvas\n");
    std::printf("peak memory:      %.1f MB (VmHWM), sounds %s\n", procStatusKb("VmHWM") / 1024.0,
                device ? "loaded through the dummy audio device" : "indexed without a device");

    // The frame tick by the count of aircraft in play.
    for (int inPlay : inPlayCounts) {
        if (ticks <= 0) break;
        double mean = 0;
        const double us = tickMicros(inPlay, ticks, &mean);
        std::printf(
            "tick, %3d in play: %.1f us/tick (median, update only, mean %.1f in play, %d ticks)\n",
            inPlay, us, mean, ticks);
    }
    return 0;
}
