// Entry point of the desktop game.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/app.h"
#include "platform/engine.h"
#include "shell/main.h"
#include "shell/settings.h"

namespace {

namespace fs = std::filesystem;

// The folder in the source tree, else the one of that name next to the binary.
std::string findDir(const std::string& preferred, const char* argv0, const char* leaf) {
    std::error_code ec;
    if (fs::is_directory(preferred, ec)) return preferred;
    fs::path exe = fs::absolute(argv0 ? argv0 : "", ec).parent_path();
    fs::path beside = exe / leaf;
    if (fs::is_directory(beside, ec)) return beside.string();
    return preferred;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures pass through buffers of megabytes on their way to textures.
    // glibc's moving mmap threshold would put them on the heap after the
    // first one is freed, and keep that memory; a fixed one hands it back.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    plat::AppOptions opts;
    if (const char* env = std::getenv("NUVO_SCORE_SERVER")) opts.scoreServer = env;
    bool debugFlag = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--debug") {
            debugFlag = true;
        } else if (arg == "--score-server") {
            if (i + 1 >= argc) {
                std::cerr << "nuvo: --score-server needs a URL\n";
                return 2;
            }
            opts.scoreServer = argv[++i];
        } else if (arg.rfind("--score-server=", 0) == 0) {
            opts.scoreServer = arg.substr(std::strlen("--score-server="));
        } else if (arg == "--exit-after-first-frame") {
            opts.exitAfterFirstFrame = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: nuvo [--score-server URL] [--debug] [--exit-after-first-frame]\n";
            return 0;
        } else {
            std::cerr << "nuvo: ignoring unknown option " << arg << "\n";
        }
    }
    setScoreServer(opts.scoreServer);
    plat::setDebugTrace(debugTraceAsked(std::getenv("NUVO_DEBUG"), debugFlag));

    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    opts.assetsDir = findDir(NUVO_SOURCE_DIR "/assets", argv0, "assets");
    opts.soundDir = findDir(NUVO_SOUND_DIR, argv0, "sounds");
    opts.bakedArtDir = findDir(NUVO_BAKED_ART_DIR, argv0, "art");

    return plat::runApp(opts, [] { return std::make_unique<NUVO>(); });
}
