/*
 * Finds the folder that holds the game's art by trying a short list of candidate paths. The
 * one-argument search reads the environment and the program's folder, then hands both to the
 * three-argument one, which depends only on its arguments and the disk. The result carries every
 * path tried, which the message builder prints when no folder was found.
 */
#include "platform/data_dir.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace plat {

namespace {

namespace fs = std::filesystem;

// SDL reads /proc/self/exe, so links to the program and the folder it was
// started from do not matter.
std::string programDir() {
    // SDL allocates this string, so it is copied and freed; null becomes "", which later yields no
    // candidates.
    char* base = SDL_GetBasePath();
    if (!base) return "";
    std::string dir = base;
    SDL_free(base);
    return dir;
}

}  // namespace

DataDirLookup findDataDir(const std::string& override, const std::string& programDir,
                          const std::string& fromProgram) {
    DataDirLookup out;
    std::vector<fs::path> candidates;
    if (!override.empty()) {
        candidates.push_back(override);
    } else if (!programDir.empty()) {
        candidates.push_back(fs::path(programDir) / fromProgram);
        candidates.push_back(fs::path(programDir) / "data");
    }
    for (const fs::path& c : candidates) {
        std::error_code ec;
        // Resolves links and "..": /opt/nuvo/bin/ with ../share/nuvo becomes /opt/nuvo/share/nuvo,
        // even when the end does not exist.
        fs::path dir = fs::weakly_canonical(c, ec);
        if (ec) dir = c.lexically_normal();
        out.tried.push_back(dir.string());
        if (fs::is_directory(dir / "art", ec)) {
            out.dir = dir.string();
            break;
        }
    }
    return out;
}

DataDirLookup findDataDir(const std::string& fromProgram) {
    const char* env = std::getenv("NUVO_DATA_DIR");
    return findDataDir(env ? env : "", programDir(), fromProgram);
}

std::string missingDataMessage(const DataDirLookup& lookup) {
    std::string text = "nuvo: cannot find the game's data (a folder holding art/ and sounds/).";
    if (lookup.tried.empty()) {
        text += " The program's own folder is unknown.";
    } else {
        text += " Looked in:";
        for (const std::string& dir : lookup.tried)
            text += "\n  " + dir;
    }
    text += "\nReinstall the game, or set NUVO_DATA_DIR to its data folder.";
    return text;
}

}  // namespace plat
