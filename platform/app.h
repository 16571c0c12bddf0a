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
