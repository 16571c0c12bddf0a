// Our synthesiser for the effects, the music loop and the gap click.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tools/soundgen/dsp.h"

namespace soundgen {

struct SynthParams {
    std::string recipe;  // "takeoff", "landing", "crash", "music"
    uint64_t seed = 1;
    double seconds = 0;                   // 0: the recipe's own length
    std::map<std::string, double> extra;  // recipe-specific knobs (whine, chirps)
    double get(const std::string& key, double fallback) const;
};

// Empty samples and a message in `error` for an unknown recipe.
Samples synthesize(const SynthParams& p, double rate, std::string& error);

// A radio gap: silence, optionally starting with a faint squelch click.
Samples gapClip(double rate, double ms, bool click, uint64_t seed);

}  // namespace soundgen
