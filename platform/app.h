// The desktop app: window, renderer, audio, the main loop that moves the game
// clock on from real time, and the app lifecycle events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "display.h"

namespace plat {

struct AppOptions {
    std::string title = "NUVO";
    std::string assetsDir;    // the data folder (art/, fonts/); see data_dir.h
    std::string soundDir;     // generated sounds
    std::string bakedArtDir;  // art frames the build rasterised
    std::string scoreServer;
    // Start-up benchmark: print the wall-clock time of the first presented
    // frame and leave the loop.
    bool exitAfterFirstFrame = false;
};

// Runs the game: creates the window (1000 x 725) and audio, loads art and
// sounds, adds the root item to the stage and loops until the window closes.
// Returns the process exit status.
int runApp(const AppOptions& opts, std::function<std::unique_ptr<DisplayObject>()> makeRoot);

// The game's window: the stage scaled to fit it (letterboxed where the aspect
// differs, mouse mapped back to field pixels), drawn only when the picture
// changed. runApp drives it; benchmarks may drive it themselves.
class AppWindow {
  public:
    // Opens the window and its renderer, sized for the desktop's scale and
    // kept on the screen; nullptr (with a message on stderr) without a display.
    static std::unique_ptr<AppWindow> open(const std::string& title);
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // The real-time loop: sleeps until a tick, a timer or input is due, runs
    // the ticks that fell due (a bounded number after a stall) and draws a
    // frame only when the picture changed. Returns when the window is closed,
    // or after `seconds` when that is above 0.
    void run(double seconds = 0);
    // Handles the waiting window and input events; false once asked to close.
    bool handleEvents();
    // Draws and shows the stage if the picture changed since the last frame
    // shown (always when forced). True when it drew.
    bool present(bool force = false);
    // Rasterises one art frame ahead of need; false when all are ready.
    bool warmUp();
    void toggleFullscreen();

    std::uint64_t framesDrawn() const;
    // Writes the draw calls of the next drawn frame to `path` (benchmarks).
    void recordNextFrame(const std::string& path);

  private:
    struct Impl;
    explicit AppWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Lifecycle: the app gains or loses the foreground. Listeners tied to an owner.
int addActivateListener(std::function<void()> fn, DisplayObject* owner);
int addDeactivateListener(std::function<void()> fn, DisplayObject* owner);
void fireActivate();  // for tests and the backend
void fireDeactivate();

// The platform as SDL names it: "Linux", "Windows", "Mac OS X", "Android", "iOS", ...
std::string platformName();
// Whether the app-level pause is on: only on handheld platforms, where the app
// is sent to the background (Android and iOS), never on a desktop, whatever
// its processor.
bool offersAppPause(const std::string& platform);
void setKeepAwake(bool on);

// Where the source assets are (fonts, art); set by the app or the tests.
void setAssetsDir(const std::string& dir);
const std::string& assetsDir();

}  // namespace plat
