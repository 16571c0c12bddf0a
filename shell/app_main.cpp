// Entry point of the desktop game.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/app.h"
#include "platform/data_dir.h"
#include "platform/engine.h"
#include "shell/main.h"
#include "shell/settings.h"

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

    // NUVO_DATA_FROM_BIN: the install's data folder seen from its bin folder.
    const plat::DataDirLookup data = plat::findDataDir(NUVO_DATA_FROM_BIN);
    if (!data.dir) {
        std::cerr << plat::missingDataMessage(data) << "\n";
        return 1;
    }
    plat::trace("data: " + *data.dir);
    opts.assetsDir = *data.dir;
    opts.soundDir = *data.dir + "/sounds";
    opts.bakedArtDir = *data.dir + "/baked";

    return plat::runApp(opts, [] { return std::make_unique<NUVO>(); });
}
