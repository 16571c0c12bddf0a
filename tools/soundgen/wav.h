// Minimal mono 16-bit PCM WAV reading and writing.
#pragma once

#include <string>
#include <vector>

namespace soundgen {

struct Audio {
    int rate = 22050;
    std::vector<float> samples;  // mono, -1..1
};

// Reads a PCM WAV (8/16-bit, any channel count; channels are mixed down).
// Returns false and fills `error` when the file is not one.
bool readWav(const std::string& path, Audio& out, std::string& error);

// Writes 16-bit mono PCM via a temporary file and a rename, so a reader never
// sees half a file.
bool writeWav(const std::string& path, const Audio& audio, std::string& error);

}  // namespace soundgen
