// Drawing benchmark of the real game window (needs a display, e.g. Xvfb):
// the CPU the game takes per second of real time on the intro, in a running
// continuous-play shift (instructions given by the scripted controller of the
// replay logs) and paused; then a simulated hour of that shift as
// fast as it goes, timing update plus draw of every frame. It also writes
// the draw calls of one shift frame for bare_draw, the plain SDL2 replay the
// figures are compared with (tools/bench/render_bench.sh runs both).
//
//   render_bench [--seconds S] [--minutes M] [--drawlist FILE]
//
// --seconds 0 skips the real-time phases, --minutes 0 the hour. Frame times
// are best taken with SDL_RENDER_VSYNC=0, so that a present does not wait
// for the display. Prints "key value" lines (CPU seconds per second, ms).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "bench_shift.h"
#include "platform/app.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/sound.h"
#include "shell/main.h"
#include "shift/info_bar.h"
#include "shift/level1.h"
#include "tools/replay/controller.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds per real second while the window's own loop runs.
double cpuPerSecond(plat::AppWindow& win, double seconds) {
    const double c0 = cpuSeconds();
    const Clock::time_point t0 = Clock::now();
    win.run(seconds);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    return (cpuSeconds() - c0) / wall;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    int minutes = 60;
    std::string drawList = "render-drawlist.txt";
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--minutes"))
            minutes = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--drawlist"))
            drawList = argv[++i];
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<plat::AppWindow> win = plat::AppWindow::open("NUVO");
    if (!win) return 1;
    plat::setAssetsDir(std::string(NUVO_SOURCE_DIR) + "/assets");
    plat::loadArt(std::string(NUVO_SOURCE_DIR) + "/assets");
    plat::SoundSystem::init(NUVO_SOUND_DIR, false);
    plat::seedRandom(1);
    plat::Engine& engine = plat::Engine::get();

    Main* main = addBenchMain();
    // The art is rasterised ahead in idle time once; that is not what is measured.
    win->run(1);
    while (win->warmUp()) {
    }
    if (seconds > 0) std::printf("game_cpu_menu %.4f\n", cpuPerSecond(*win, seconds));

    Level1* shift = startBenchShift(main, "render_bench");
    if (!shift) return 1;
    ScriptedController controller(shift);
    engine.addFrameListener([&] { controller.everyFrame(); });
    win->run(5);  // traffic builds up
    if (seconds > 0) std::printf("game_cpu_shift %.4f\n", cpuPerSecond(*win, seconds));
    win->recordNextFrame(drawList);
    win->present(true);

    if (seconds > 0 && shift->infoBar) {
        shift->infoBar->pauseFunction();
        win->run(1);
        std::printf("game_cpu_paused %.4f\n", cpuPerSecond(*win, seconds));
        shift->infoBar->pauseFunction();
    }

    // The simulated hour: every tick at once, each frame drawn if it changed.
    const int frames = minutes * 60 * plat::kFrameRate;
    double total = 0, worst = 0, first = 0;
    int drawn = 0, slow = 0;
    std::vector<double> times;
    times.reserve(frames);
    for (int f = 0; f < frames; ++f) {
        const Clock::time_point t = Clock::now();
        engine.stepFrames(1);
        drawn += win->present();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        slow += f >= plat::kFrameRate && ms >= 8;
        times.push_back(ms);
        total += ms;
        if (f < plat::kFrameRate)
            first = std::max(first, ms);
        else
            worst = std::max(worst, ms);
        if (f % plat::kFrameRate == 0 && !win->handleEvents()) break;
        if (main->current() != shift) {
            std::fprintf(stderr, "render_bench: the shift ended after %d frames\n", f);
            break;
        }
    }
    int active = 0;
    for (Aircraft* a : shift->aircraftArray)
        active += a->active;
    if (frames > 0) {
        std::printf("hour_minutes %d\n", minutes);
        std::printf("hour_frames %d\n", frames);
        std::printf("hour_drawn %d\n", drawn);
        std::printf("hour_aircraft_at_end %d\n", active);
        std::printf("frame_ms_mean %.4f\n", total / frames);
        std::printf("frame_ms_worst_first_second %.3f\n", first);
        std::printf("frame_ms_worst_after_first_second %.3f\n", worst);
        std::printf("frames_8ms_or_more %d\n", slow);
        std::sort(times.begin(), times.end());
        std::printf("frame_ms_median %.3f\n", times[times.size() / 2]);
        std::printf("frame_ms_p99 %.3f\n", times[times.size() * 99 / 100]);
        std::printf("landings %d departures %d\n", main->landings, main->departures);
    }
    plat::SoundSystem::shutdown();
    win.reset();
    return 0;
}
