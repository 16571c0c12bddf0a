// The generated sound items: every clip the player asks for exists in the
// manifest and as a real, audible WAV in the build tree, each spoken one in
// every pilot's voice, and the pilots sound apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "common/sounds.h"

namespace {

struct Wav {
    int rate = 0, channels = 0, bits = 0;
    std::vector<float> samples;
};

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

bool readWav(const std::string& path, Wav& w) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    if (d.size() < 44 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
        std::string(d.begin() + 8, d.begin() + 12) != "WAVE")
        return false;
    for (size_t pos = 12; pos + 8 <= d.size();) {
        std::string id(d.begin() + long(pos), d.begin() + long(pos) + 4);
        size_t size = le32(&d[pos + 4]), body = pos + 8;
        if (body + size > d.size()) return false;
        if (id == "fmt " && size >= 16 && le16(&d[body]) == 1) {
            w.channels = le16(&d[body + 2]);
            w.rate = int(le32(&d[body + 4]));
            w.bits = le16(&d[body + 14]);
        } else if (id == "data") {
            if (w.channels != 1 || w.bits != 16) return false;
            for (size_t i = 0; i + 1 < size; i += 2)
                w.samples.push_back(float(int16_t(le16(&d[body + i]))) / 32768.0f);
            return true;
        }
        pos = body + size + (size & 1);
    }
    return false;
}

float peak(const std::vector<float>& s, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        p = std::max(p, std::abs(s[i]));
    return p;
}

// The speaker's pitch over the voiced frames of a clip, in Hz, one value per
// frame: the period at which a 40 ms frame best matches itself (normalised
// autocorrelation), at half the clip's rate, which is plenty for 60 to 400 Hz.
void framePitches(const Wav& w, std::vector<double>& out) {
    std::vector<float> x;
    for (size_t i = 0; i + 1 < w.samples.size(); i += 2)
        x.push_back(0.5f * (w.samples[i] + w.samples[i + 1]));
    const double rate = w.rate / 2.0;
    const size_t n = size_t(0.04 * rate), hop = size_t(0.02 * rate);
    const size_t lo = size_t(rate / 400), hi = size_t(rate / 60);
    const float loud = 0.1f * peak(x, 0, x.size());
    for (size_t i = 0; i + n + hi < x.size(); i += hop) {
        double e0 = 0;
        for (size_t j = 0; j < n; ++j)
            e0 += double(x[i + j]) * x[i + j];
        if (std::sqrt(e0 / double(n)) < loud) continue;
        std::vector<double> c;
        double e = 0;
        for (size_t j = 0; j < n; ++j)
            e += double(x[i + lo + j]) * x[i + lo + j];
        for (size_t k = lo; k <= hi; ++k) {
            double dot = 0;
            for (size_t j = 0; j < n; ++j)
                dot += double(x[i + j]) * x[i + k + j];
            c.push_back(dot / std::sqrt(e0 * e + 1e-12));
            e += double(x[i + k + n]) * x[i + k + n] - double(x[i + k]) * x[i + k];
        }
        const double best = *std::max_element(c.begin(), c.end());
        if (best < 0.6) continue;  // unvoiced
        // The first peak near the best: a multiple of the period matches as well.
        for (size_t j = 1; j + 1 < c.size(); ++j)
            if (c[j] >= 0.9 * best && c[j] >= c[j - 1] && c[j] >= c[j + 1]) {
                out.push_back(rate / double(lo + j));
                break;
            }
    }
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

nlohmann::json loadManifest() {
    std::ifstream in(std::string(NUVO_SOURCE_DIR) + "/assets/sounds/manifest.json");
    return nlohmann::json::parse(in);
}

// Every item the sound player plays: music, effects, gap, one clip per call
// sign, the read-back phrases and the runways (the spoken ones in each voice).
// clang-format off
const std::vector<std::string> kRequired = {
    "MainSong", "Crash", "TakeOff1", "TakeOff2", "TakeOff3", "Landing1", "Landing2", "Landing3",
    "S_gap",
    "S_stb734", "S_stb589", "S_stb468", "S_stb266", "S_stb223", "S_stb114",
    "S_slj819", "S_slj776", "S_slj468", "S_slj322", "S_slj262", "S_slj452",
    "S_blue654", "S_blue511", "S_blue477", "S_blue239", "S_blue185", "S_blue156",
    "S_bjt819", "S_bjt713", "S_bjt462", "S_bjt411", "S_bjt362", "S_bjt245",
    "S_tuk861", "S_tuk841", "S_tuk551", "S_tuk525", "S_tuk489", "S_tuk151",
    "S_n991", "S_n778", "S_n65y", "S_n554", "S_n476", "S_n44y", "S_n32y", "S_n322",
    "S_taxiingTo", "S_lineUp", "S_clearedForTakeOff", "S_willHoldShort", "S_willLand",
    "S_taxiAcross", "S_goingAround", "S_threeSixtyLeft", "S_threeSixtyRight",
    "S_reducingSpeed", "S_increasingSpeed", "S_leftTurn", "S_rightTurn", "S_ExtendDownwind",
    "S_ShortenDownwind", "S_TurnBase", "S_requestingTaxi",
    "S_runway06", "S_runway12", "S_runway36", "S_runway24", "S_runway30", "S_runway18",
    "S_runway04l", "S_runway04r", "S_runway22l", "S_runway22r", "S_runway09", "S_runway27",
};
// clang-format on

bool spoken(const std::string& name) {
    return name.rfind("S_", 0) == 0 && name != "S_gap";
}

// Where the build put an item: streamed ones in their own folder.
std::string wavPath(const nlohmann::json& item, const std::string& name) {
    return std::string(NUVO_SOUND_DIR) + (item.value("stream", false) ? "/music/" : "/") + name +
           ".wav";
}

TEST(SoundItems, ManifestListsEveryItemThePlayerUsesInEveryPilotsVoice) {
    const nlohmann::json manifest = loadManifest();
    std::set<std::string> names;
    for (const auto& item : manifest.at("items"))
        names.insert(item.value("name", ""));
    for (const auto& name : kRequired) {
        EXPECT_TRUE(names.count(name)) << name;
        for (int v = 1; spoken(name) && v <= Sounds::kPilotVoices; ++v) {
            Wav w;
            EXPECT_TRUE(
                readWav(std::string(NUVO_SOUND_DIR) + "/" + Sounds::inVoice(name, v) + ".wav", w))
                << Sounds::inVoice(name, v);
        }
    }
    EXPECT_EQ(manifest.at("voices").size(), static_cast<size_t>(Sounds::kPilotVoices));
}

// Each generated item parses, is heard, and is of a sane length. Spoken clips
// start at once and end in at least the 375 ms of quiet that the voice queue
// overlaps with the next clip, so neighbouring clips never talk over each other.
TEST(SoundItems, EveryGeneratedItemIsARealSound) {
    const int kOverlapMs = 375;
    const nlohmann::json manifest = loadManifest();
    for (const auto& item : manifest.at("items")) {
        const std::string base = item.value("name", ""), kind = item.value("kind", "");
        std::vector<std::string> names = {base};
        if (kind == "speech") {
            names.clear();
            for (int v = 1; v <= Sounds::kPilotVoices; ++v)
                names.push_back(Sounds::inVoice(base, v));
        }
        std::vector<std::vector<float>> voices;
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            Wav w;
            ASSERT_TRUE(readWav(wavPath(item, name), w));
            ASSERT_GT(w.rate, 0);
            double seconds = double(w.samples.size()) / w.rate;
            float loudest = peak(w.samples, 0, w.samples.size());
            EXPECT_GT(loudest, kind == "silence" ? 0.0f : 0.3f);
            EXPECT_GT(seconds, kind == "speech" ? kOverlapMs / 1000.0 : 0.3);
            EXPECT_LT(seconds, name == "MainSong" ? 90.0 : kind == "speech" ? 4.0 : 10.0);
            if (kind == "speech") {
                size_t tail = size_t(w.rate) * kOverlapMs / 1000;
                EXPECT_LT(peak(w.samples, w.samples.size() - tail, w.samples.size()), 0.01f);
                EXPECT_GT(peak(w.samples, 0, size_t(w.rate) * 150 / 1000), 0.05f);
                for (const auto& other : voices)
                    EXPECT_NE(other, w.samples) << "two pilots speak " << base << " alike";
                voices.push_back(std::move(w.samples));
            }
        }
    }
}

// A read-back names its pilot by voice alone: over a few phrases, each
// pilot's median pitch lies at least four semitones from every other's.
TEST(SoundItems, ThePilotsSpeakAtClearlyDifferentPitches) {
    const char* phrases[] = {"S_lineUp", "S_willHoldShort", "S_goingAround", "S_reducingSpeed"};
    std::vector<double> pitch;
    for (int v = 1; v <= Sounds::kPilotVoices; ++v) {
        std::vector<double> frames;
        for (const char* phrase : phrases) {
            Wav w;
            ASSERT_TRUE(readWav(
                std::string(NUVO_SOUND_DIR) + "/" + Sounds::inVoice(phrase, v) + ".wav", w));
            framePitches(w, frames);
        }
        ASSERT_GT(frames.size(), 20u) << "voice " << v;
        pitch.push_back(median(frames));
    }
    for (size_t a = 0; a < pitch.size(); ++a)
        for (size_t b = a + 1; b < pitch.size(); ++b)
            EXPECT_GE(std::max(pitch[a], pitch[b]) / std::min(pitch[a], pitch[b]), 1.26)
                << "voices " << a + 1 << " and " << b + 1 << ": " << pitch[a] << " and " << pitch[b]
                << " Hz";
}

}  // namespace
