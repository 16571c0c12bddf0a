// Writes or checks the replay logs of every shift kind.
//
//   replay --write DIR [RUN...]   plays the runs and writes DIR/RUN.log.gz
//   replay --check DIR [RUN...]   plays the runs and compares them with DIR
//   replay --list                 names the runs
//
// With no RUN, every run. The committed logs are in tools/replay/logs.
// --full (after DIR) writes every aircraft's state every 20 frames instead
// of the hash, to see what two builds do differently: write both, zdiff them.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/store.h"
#include "tools/replay/replay.h"

int main(int argc, char** argv) {
    if (argc >= 2 && !std::strcmp(argv[1], "--list")) {
        for (const replaylog::Run& r : replaylog::runs())
            std::printf("%s\n", r.name);
        return 0;
    }
    if (argc < 3 || (std::strcmp(argv[1], "--write") && std::strcmp(argv[1], "--check"))) {
        std::fprintf(stderr,
                     "usage: %s --write DIR [--full] [RUN...] | --check DIR [RUN...] | --list\n",
                     argv[0]);
        return 2;
    }
    const bool write = !std::strcmp(argv[1], "--write");
    const std::filesystem::path dir = argv[2];
    std::vector<const replaylog::Run*> chosen;
    bool full = false;
    for (int i = 3; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--full")) {
            full = true;
            continue;
        }
        const replaylog::Run* r = replaylog::findRun(argv[i]);
        if (!r) {
            std::fprintf(stderr, "replay: no run %s (see --list)\n", argv[i]);
            return 2;
        }
        chosen.push_back(r);
    }
    if (chosen.empty())
        for (const replaylog::Run& r : replaylog::runs())
            chosen.push_back(&r);

    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The result screens read and write best results: keep the player's own apart.
    const std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("nuvo-replay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(store);
    plat::LocalStore::setFolder(store.string());
    // The debug trace of a whole shift says nothing the log does not.
    plat::setTraceHook([](const std::string&) {});
    if (write) std::filesystem::create_directories(dir);

    int failed = 0;
    for (const replaylog::Run* r : chosen) {
        const std::vector<std::string> lines = replaylog::play(*r, full);
        const std::string path = (dir / replaylog::logFile(*r)).string();
        if (write) {
            if (!replaylog::writeLog(path, lines)) {
                std::fprintf(stderr, "replay: cannot write %s\n", path.c_str());
                ++failed;
            } else {
                std::printf("%s: %zu lines\n", path.c_str(), lines.size());
            }
            continue;
        }
        std::vector<std::string> committed;
        if (!replaylog::readLog(path, committed)) {
            std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
            ++failed;
            continue;
        }
        const std::string diff = replaylog::firstDifference(committed, lines);
        if (diff.empty()) {
            std::printf("%s: same\n", r->name);
        } else {
            std::printf("%s: %s\n", r->name, diff.c_str());
            ++failed;
        }
    }
    std::filesystem::remove_all(store);
    return failed ? 1 : 0;
}
