// The desktop app: window, renderer, audio, the main loop that moves the game
// clock on from real time, and the app lifecycle events.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "display.h"

namespace plat {

struct AppOptions {
    std::string title = "NUVO";
    std::string assetsDir;    // source assets (art, fonts)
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

// Lifecycle: the app gains or loses the foreground. Listeners tied to an owner.
int addActivateListener(std::function<void()> fn, DisplayObject* owner);
int addDeactivateListener(std::function<void()> fn, DisplayObject* owner);
void fireActivate();  // for tests and the backend
void fireDeactivate();

// "ARM" on ARM processors, else a short name such as "x86".
std::string processorArchitecture();
void setKeepAwake(bool on);

// Where the source assets are (fonts, art); set by the app or the tests.
void setAssetsDir(const std::string& dir);
const std::string& assetsDir();

}  // namespace plat
