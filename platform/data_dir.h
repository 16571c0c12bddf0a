// Where the game's data is (art/, sounds/, baked/): found once at start-up
// from where the running program lies, so the game runs from its build tree
// and from wherever it is installed, moved or not.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plat {

struct DataDirLookup {
    std::optional<std::string> dir;  // the folder holding art/, when one was found
    std::vector<std::string> tried;  // every folder looked at, in order
};

// Looks in $NUVO_DATA_DIR when it is set (and only there), else in
// <program's folder>/<fromProgram> (an install: "../share/nuvo"), then in
// <program's folder>/data (the build tree, which links its data there).
DataDirLookup findDataDir(const std::string& fromProgram);

// The same search from given starting points; empty `override` means unset.
DataDirLookup findDataDir(const std::string& override, const std::string& programDir,
                          const std::string& fromProgram);

// What to tell the player when no data folder was found.
std::string missingDataMessage(const DataDirLookup& lookup);

}  // namespace plat
