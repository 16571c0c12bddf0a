/*
 * Converts between WAV bytes and mono float samples, working on the whole file in memory. Reading
 * walks the chunk list, taking the format from "fmt " and returning at the first "data" chunk, so
 * the format has to come first. Writing builds a fixed header plus samples in a string, then puts
 * it on disk. Both directions assemble integers byte by byte, low byte first, so the host's byte
 * order doesn't matter.
 */
#include "tools/soundgen/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace soundgen {

namespace {

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 0xff));
}
void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}

}  // namespace

bool readWav(const std::string& path, Audio& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
        std::string(d.begin() + 8, d.begin() + 12) != "WAVE") {
        error = path + " is not a WAV file";
        return false;
    }
    int channels = 0, bits = 0;
    size_t pos = 12;
    // Eight bytes must remain for a chunk's id and size; this also keeps body within d.size(), so
    // the subtraction below can't wrap.
    while (pos + 8 <= d.size()) {
        std::string id(d.begin() + long(pos), d.begin() + long(pos) + 4);
        size_t size = le32(&d[pos + 4]);
        size_t body = pos + 8;
        // A streamed header may carry a placeholder size; clamp to the file.
        size = std::min(size, d.size() - body);
        if (id == "fmt " && size >= 16) {
            if (le16(&d[body]) != 1) {
                error = path + " is not PCM";
                return false;
            }
            channels = le16(&d[body + 2]);
            out.rate = int(le32(&d[body + 4]));
            bits = le16(&d[body + 14]);
        } else if (id == "data") {
            if (channels < 1 || (bits != 16 && bits != 8)) {
                error = path + ": unsupported format";
                return false;
            }
            size_t frameBytes = size_t(channels) * size_t(bits / 8);
            // Integer division drops a trailing partial frame: 10 bytes of 16-bit stereo, at 4
            // bytes a frame, give 2 frames.
            size_t frames = size / frameBytes;
            out.samples.assign(frames, 0.0f);
            for (size_t f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const unsigned char* p = &d[body + f * frameBytes + size_t(c) * (bits / 8)];
                    // 16-bit samples are signed, so -32768 becomes -1.0; 8-bit ones are unsigned
                    // around 128, so 128 becomes 0 and 0 becomes -1.0.
                    sum += bits == 16 ? float(int16_t(le16(p))) / 32768.0f
                                      : (float(*p) - 128.0f) / 128.0f;
                }
                out.samples[f] = sum / float(channels);
            }
            return true;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: size 5 advances
        // 6.
        pos = body + size + (size & 1);
    }
    error = path + " has no data";
    return false;
}

bool writeWav(const std::string& path, const Audio& audio, std::string& error) {
    std::string s;
    uint32_t dataBytes = uint32_t(audio.samples.size() * 2);
    s += "RIFF";
    // The RIFF size excludes its own 8 bytes: 44 header bytes - 8 = 36.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, 1);  // mono
    put32(s, uint32_t(audio.rate));
    put32(s, uint32_t(audio.rate) * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    for (float x : audio.samples) {
        float c = std::clamp(x, -1.0f, 1.0f);
        // Scaling by 32767 keeps +1.0 within int16_t; -1.0 becomes -32767.
        put16(s, uint16_t(int16_t(std::lround(c * 32767.0f))));
    }
    std::string tmp = path + ".part";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        if (!o.write(s.data(), long(s.size()))) {
            error = "cannot write " + tmp;
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + tmp;
        return false;
    }
    return true;
}

}  // namespace soundgen
