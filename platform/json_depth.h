// A bound on how deeply JSON read from outside (score replies, the local
// store) may nest: deeper texts are refused before they are parsed, since
// parsing and writing them back costs stack and memory out of all proportion.
#pragma once

#include <string>

namespace plat {

constexpr int kMaxJsonDepth = 32;

// True when arrays and objects nest deeper than `maxDepth` (brackets inside
// strings do not count).
bool jsonTooDeep(const std::string& text, int maxDepth = kMaxJsonDepth);

}  // namespace plat
