// soundgen: builds every sound item of the game from the manifest.
//
//   soundgen <manifest.json> <out dir> <espeak-ng> [--report]
//
// Speech goes through espeak-ng and then a radio voice chain (band limit,
// compression, trim, normalise); every speech item is spoken once by each
// pilot voice of the manifest, as <name>_<voice>. Effects and music come from
// our own synthesiser; items marked "stream" go to <out dir>/music, which the
// player streams instead of loading whole. Items are built in parallel; all
// output is deterministic.

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/soundgen/dsp.h"
#include "tools/soundgen/synth.h"
#include "tools/soundgen/wav.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace soundgen {
namespace {

struct SpeechSettings {
    std::string voice = "en-us";
    int rate = 175;
    int pitch = 45;
    // The radio band, in Hz: where a pilot's set cuts off gives the voice its colour.
    double bandLow = 300, bandHigh = 3400;
    double leadMs = 15;
    double tailMs = 425;
    double peak = 0.89;
};

struct Job {
    std::string name;
    json item;
    SpeechSettings speech;
    fs::path dir;
};

struct Result {
    std::string error;
    double seconds = 0;
    double rmsDb = -120;
};

// Runs espeak-ng without a shell, so the text needs no quoting.
bool runEspeak(const std::string& espeak, const SpeechSettings& sp, const std::string& text,
               const std::string& wavPath, std::string& error) {
    std::vector<std::string> args = {
        espeak, "-v",    sp.voice, "-s", std::to_string(sp.rate), "-p", std::to_string(sp.pitch),
        "-w",   wavPath, text};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, espeak.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        error = "cannot run " + espeak;
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "espeak-ng failed on \"" + text + "\"";
        return false;
    }
    return true;
}

uint64_t nameSeed(const std::string& name) {
    uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : name)
        h = (h ^ c) * 1099511628211ULL;
    return h;
}

Result build(const Job& job, const std::string& espeak, double rate) {
    Result r;
    const SpeechSettings& sp = job.speech;
    const fs::path& outDir = job.dir;
    const json& it = job.item;
    std::string kind = it.value("kind", "");
    Audio audio;
    audio.rate = int(rate);
    if (kind == "speech") {
        std::string text = it.value("text", "");
        if (text.empty()) {
            r.error = "speech without text";
            return r;
        }
        fs::path tmp = outDir / (".espeak-" + job.name + ".wav");
        if (!runEspeak(espeak, sp, text, tmp.string(), r.error)) return r;
        Audio raw;
        bool ok = readWav(tmp.string(), raw, r.error);
        std::error_code ec;
        fs::remove(tmp, ec);
        if (!ok) return r;
        if (raw.rate != int(rate)) {
            r.error = "espeak-ng wrote " + std::to_string(raw.rate) + " Hz, expected " +
                      std::to_string(int(rate));
            return r;
        }
        Samples& s = raw.samples;
        bandLimit(s, rate, sp.bandLow, sp.bandHigh);
        compress(s, rate, -14, 3);
        trimSilence(s, rate, -38, sp.leadMs, sp.tailMs);
        normalise(s, sp.peak);
        audio.samples = std::move(s);
    } else if (kind == "silence") {
        audio.samples =
            gapClip(rate, it.value("ms", 600.0), it.value("click", false), nameSeed(job.name));
    } else if (kind == "synth") {
        SynthParams p;
        p.recipe = it.value("recipe", "");
        p.seed = it.value("seed", uint64_t(1));
        p.seconds = it.value("seconds", 0.0);
        for (auto& [key, value] : it.items())
            if (value.is_number()) p.extra[key] = value.get<double>();
        audio.samples = synthesize(p, rate, r.error);
        if (!r.error.empty()) return r;
        normalise(audio.samples, it.value("peak", 0.8));
    } else {
        r.error = "unknown kind \"" + kind + "\"";
        return r;
    }
    if (audio.samples.empty()) {
        r.error = "produced no sound";
        return r;
    }
    if (!writeWav((outDir / (job.name + ".wav")).string(), audio, r.error)) return r;
    r.seconds = double(audio.samples.size()) / rate;
    double level = rms(audio.samples);
    r.rmsDb = level > 0 ? 20 * std::log10(level) : -120;
    return r;
}

using Pilots = std::vector<std::pair<std::string, SpeechSettings>>;

// "band": [low, high] in Hz; absent keeps the band given.
void readBand(const json& j, SpeechSettings& sp) {
    if (!j.contains("band")) return;
    const json& b = j["band"];
    if (!b.is_array() || b.size() != 2 || !b[0].is_number() || !b[1].is_number() ||
        !(b[0].get<double>() < b[1].get<double>()))
        throw std::runtime_error("\"band\" wants [low, high] in Hz");
    sp.bandLow = b[0].get<double>();
    sp.bandHigh = b[1].get<double>();
}

SpeechSettings readSpeech(const json& manifest) {
    SpeechSettings sp;
    if (manifest.contains("speech")) {
        const json& s = manifest["speech"];
        sp.voice = s.value("voice", sp.voice);
        sp.rate = s.value("rate", sp.rate);
        sp.pitch = s.value("pitch", sp.pitch);
        readBand(s, sp);
        sp.leadMs = s.value("leadMs", sp.leadMs);
        sp.tailMs = s.value("tailMs", sp.tailMs);
        sp.peak = s.value("peak", sp.peak);
    }
    return sp;
}

// The pilots: each speaks every speech item, with its own voice, pitch, speed
// and radio band.
Pilots readPilots(const json& manifest, const SpeechSettings& sp) {
    Pilots pilots;
    for (const json& v : manifest.value("voices", json::array())) {
        SpeechSettings p = sp;
        p.voice = v.value("voice", sp.voice);
        p.rate = v.value("rate", sp.rate);
        p.pitch = v.value("pitch", sp.pitch);
        readBand(v, p);
        pilots.emplace_back(v.value("name", ""), p);
    }
    if (pilots.empty()) pilots.emplace_back("", sp);
    return pilots;
}

// One job per item, a speech item once per pilot; false on a name that would
// leave its folder or that appears twice.
bool listJobs(const json& manifest, const Pilots& pilots, const SpeechSettings& sp,
              const fs::path& outDir, const fs::path& musicDir, std::vector<Job>& jobs) {
    std::set<std::string> names;
    for (const json& it : manifest.value("items", json::array())) {
        std::string name = it.value("name", "");
        std::vector<Job> expanded;
        if (it.value("kind", "") == "speech") {
            for (const auto& [pilot, settings] : pilots)
                expanded.push_back(
                    {pilot.empty() ? name : name + "_" + pilot, it, settings, outDir});
        } else {
            expanded.push_back({name, it, sp, it.value("stream", false) ? musicDir : outDir});
        }
        for (Job& job : expanded) {
            if (name.empty() || job.name.find_first_of("/\\.") != std::string::npos) {
                std::fprintf(stderr, "soundgen: bad item name \"%s\"\n", job.name.c_str());
                return false;
            }
            if (!names.insert(job.name).second) {
                std::fprintf(stderr, "soundgen: item \"%s\" appears twice\n", job.name.c_str());
                return false;
            }
            jobs.push_back(std::move(job));
        }
    }
    return true;
}

// Builds on a pool of threads; `jobs` is reordered, the results follow it.
std::vector<Result> buildAll(std::vector<Job>& jobs, const std::string& espeak, double rate) {
    // Longest items first so the pool finishes evenly.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return (a.item.value("kind", "") == "synth") > (b.item.value("kind", "") == "synth");
    });
    std::vector<Result> results(jobs.size());
    std::atomic<size_t> next{0};
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < jobs.size();)
                results[i] = build(jobs[i], espeak, rate);
        });
    for (auto& t : pool)
        t.join();
    return results;
}

// Prints every failure (and, asked for, every item's length and level);
// returns the count of failures.
int report(const std::vector<Job>& jobs, const std::vector<Result>& results, bool levels) {
    int failures = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!results[i].error.empty()) {
            std::fprintf(stderr, "soundgen: %s: %s\n", jobs[i].name.c_str(),
                         results[i].error.c_str());
            ++failures;
        } else if (levels) {
            std::printf("%-22s %6.2f s  rms %6.1f dBFS\n", jobs[i].name.c_str(), results[i].seconds,
                        results[i].rmsDb);
        }
    }
    return failures;
}

// The player finds every .wav of both folders: drop items no longer listed,
// or listed in the other folder.
void dropUnlisted(const std::vector<Job>& jobs, const fs::path& outDir, const fs::path& musicDir) {
    std::error_code ec;
    std::set<fs::path> built;
    for (const Job& job : jobs)
        built.insert(job.dir / (job.name + ".wav"));
    for (const fs::path& dir : {outDir, musicDir})
        for (const auto& entry : fs::directory_iterator(dir)) {
            const fs::path& f = entry.path();
            if (f.extension() == ".wav" && !built.count(f)) fs::remove(f, ec);
        }
}

int run(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: soundgen <manifest.json> <out dir> <espeak-ng> [--report]\n");
        return 2;
    }
    fs::path manifestPath = argv[1], outDir = argv[2];
    std::string espeak = argv[3];
    bool levels = argc > 4 && std::string(argv[4]) == "--report";

    json manifest;
    SpeechSettings sp;
    Pilots pilots;
    try {
        std::ifstream in(manifestPath);
        if (!in) throw std::runtime_error("cannot open file");
        manifest = json::parse(in);
        sp = readSpeech(manifest);
        pilots = readPilots(manifest, sp);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundgen: %s: %s\n", manifestPath.c_str(), e.what());
        return 1;
    }
    double rate = manifest.value("sampleRate", 22050.0);
    const fs::path musicDir = outDir / "music";
    std::vector<Job> jobs;
    if (!listJobs(manifest, pilots, sp, outDir, musicDir, jobs)) return 1;

    std::error_code ec;
    fs::create_directories(musicDir, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s\n", outDir.c_str());
        return 1;
    }

    const std::vector<Result> results = buildAll(jobs, espeak, rate);
    if (report(jobs, results, levels)) return 1;
    dropUnlisted(jobs, outDir, musicDir);
    std::printf("soundgen: %zu sound items in %s\n", jobs.size(), outDir.c_str());
    return 0;
}

}  // namespace
}  // namespace soundgen

int main(int argc, char** argv) {
    return soundgen::run(argc, argv);
}
