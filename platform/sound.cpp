// Named sound items over SDL_mixer. A channel's end is a game-clock timer of
// the item's length times its plays, so completions come at the same moment
// with a device, with the dummy driver and in tests.
#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "platform/sdl_handles.h"

namespace plat {

// The free functions below reach into channels through this friend.
struct SoundAccess {
    static bool& playing(SoundChannel& c) { return c.playing_; }
    static int& mix(SoundChannel& c) { return c.mixChannel_; }
    static std::unique_ptr<Timer>& end(SoundChannel& c) { return c.end_; }
};

namespace {

constexpr int kMixChannels = 32;
constexpr int kMusicChannel = kMixChannels;  // a channel's mixChannel_ while it plays music
// Samples kept loaded at most; the least recently played that are not
// playing go first. Every clip of every pilot would take about 20 MB, and
// loading one again costs a fraction of a millisecond.
constexpr std::size_t kLoadedBudgetBytes = 4u << 20;

// Items are found at start-up but read when first asked for: the header for
// the length, the samples when first played. The first frame waits for none
// of them, and only what a session plays lately takes memory.
struct SoundItem {
    std::string path;
    bool stream = false;   // streamed from its file as SDL_mixer music
    double lengthMs = -1;  // < 0: header not read yet
    bool loadTried = false;
    std::uint64_t lastPlayed = 0;
    UniqueChunk chunk;
    UniqueMusic music;
};

struct SoundState {
    std::map<std::string, SoundItem> items;
    bool deviceOpen = false;
    bool audible = false;
    std::vector<Channel> live;  // playing channels, kept until they end
    std::vector<SoundChannel*> mixOwner = std::vector<SoundChannel*>(kMixChannels, nullptr);
    SoundChannel* musicOwner = nullptr;
    std::set<std::string> toldMissing;
    std::size_t loadedBytes = 0;
    std::uint64_t plays = 0;
};

SoundState& state() {
    static auto* s = new SoundState;
    return *s;
}

std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Length of a RIFF/WAVE file from its header: data bytes over bytes per second.
double wavLengthMs(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char hdr[12];
    if (!in.read(reinterpret_cast<char*>(hdr), 12)) return 0;
    if (std::memcmp(hdr, "RIFF", 4) != 0 || std::memcmp(hdr + 8, "WAVE", 4) != 0) return 0;
    std::uint32_t byteRate = 0;
    unsigned char ch[8];
    while (in.read(reinterpret_cast<char*>(ch), 8)) {
        std::uint32_t size = le32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
            byteRate = le32(fmt + 8);
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(ch, "data", 4) == 0) {
            return byteRate ? size * 1000.0 / byteRate : 0;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

void openDevice(SoundState& s) {
    if (s.deviceOpen) return;
    auto tryOpen = [] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        // The generated items are 16-bit mono at 22050 Hz. Mixing in that
        // format loads them as they are, with no converted copy per chunk.
        if (Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 512) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    };
    if (tryOpen()) {
        s.deviceOpen = true;
        s.audible = true;
    } else {
        std::string why = SDL_GetError();
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        s.deviceOpen = tryOpen();
        std::fprintf(stderr, "NUVO: no sound device (%s); playing silently\n", why.c_str());
    }
    if (s.deviceOpen) Mix_AllocateChannels(kMixChannels);
}

void closeDevice(SoundState& s) {
    if (!s.deviceOpen) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.deviceOpen = false;
    s.audible = false;
}

void releaseMix(SoundChannel* ch, int mixChannel, bool halt) {
    SoundState& s = state();
    if (mixChannel == kMusicChannel) {
        if (s.musicOwner != ch) return;
        s.musicOwner = nullptr;
        if (halt && s.deviceOpen) Mix_HaltMusic();
        return;
    }
    if (mixChannel < 0 || mixChannel >= kMixChannels || s.mixOwner[mixChannel] != ch) return;
    s.mixOwner[mixChannel] = nullptr;
    if (halt && s.deviceOpen) Mix_HaltChannel(mixChannel);
}

// Takes the channel out of the live list; the caller keeps it alive meanwhile.
Channel unlist(SoundChannel* ch) {
    SoundState& s = state();
    auto it =
        std::find_if(s.live.begin(), s.live.end(), [&](const Channel& c) { return c.get() == ch; });
    if (it == s.live.end()) return nullptr;
    Channel keep = std::move(*it);
    s.live.erase(it);
    return keep;
}

double lengthOf(SoundItem& item) {
    if (item.lengthMs >= 0) return item.lengthMs;
    item.lengthMs = std::max(0.0, wavLengthMs(item.path));
    return item.lengthMs;
}

bool chunkPlaying(const Mix_Chunk* chunk) {
    for (int c = 0; c < kMixChannels; ++c)
        if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) return true;
    return false;
}

// Frees the least recently played chunks, none of them playing, until the
// loaded samples fit the budget again.
void keepWithinBudget(SoundState& s, const SoundItem& keep) {
    while (s.loadedBytes > kLoadedBudgetBytes) {
        SoundItem* oldest = nullptr;
        for (auto& [name, item] : s.items)
            if (item.chunk && &item != &keep && !chunkPlaying(item.chunk.get()) &&
                (!oldest || item.lastPlayed < oldest->lastPlayed))
                oldest = &item;
        if (!oldest) return;
        s.loadedBytes -= oldest->chunk->alen;
        oldest->chunk.reset();
        oldest->loadTried = false;
    }
}

// Loads the samples (or opens the stream) when played; false without them.
bool loadItem(SoundState& s, SoundItem& item) {
    if (!s.deviceOpen) return false;
    item.lastPlayed = ++s.plays;
    if (!item.loadTried) {
        item.loadTried = true;
        if (item.stream) {
            item.music.reset(Mix_LoadMUS(item.path.c_str()));
        } else {
            item.chunk.reset(Mix_LoadWAV(item.path.c_str()));
            if (item.chunk) {
                s.loadedBytes += item.chunk->alen;
                keepWithinBudget(s, item);
            }
        }
        if (!item.chunk && !item.music) warn("sound: cannot load " + item.path);
    }
    return item.chunk || item.music;
}

void listItems(SoundState& s, const std::filesystem::path& dir, bool stream) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".wav") continue;
        SoundItem item;
        item.path = entry.path().string();
        item.stream = stream;
        s.items[entry.path().stem().string()] = std::move(item);
    }
}

}  // namespace

SoundChannel::~SoundChannel() {
    releaseMix(this, mixChannel_, true);
}

void SoundChannel::stop() {
    if (!playing_) return;
    playing_ = false;
    if (end_) end_->stop();
    releaseMix(this, mixChannel_, true);
    Channel keep = unlist(this);  // destroyed, if last, after this returns
}

bool SoundSystem::init(const std::string& dir, bool withDevice) {
    namespace fs = std::filesystem;
    SoundState& s = state();
    shutdown();
    if (withDevice)
        openDevice(s);
    else
        closeDevice(s);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        warn("sound: no folder " + dir + "; every sound is missing");
        return false;
    }
    listItems(s, dir, false);
    // Long items (the music) wait in their own folder to be streamed.
    listItems(s, fs::path(dir) / "music", true);
    return true;
}

void SoundSystem::shutdown() {
    SoundState& s = state();
    stopAllSounds();
    s.items.clear();
    s.loadedBytes = 0;
}

std::size_t SoundSystem::loadedSampleBytes() {
    return state().loadedBytes;
}

bool SoundSystem::audible() {
    return state().audible;
}

Channel playSound(const std::string& name, int plays) {
    SoundState& s = state();
    auto it = s.items.find(name);
    if (it == s.items.end()) {
        if (s.toldMissing.insert(name).second) trace("sound: no item " + name);
        return nullptr;
    }
    plays = std::max(plays, 1);
    SoundItem& item = it->second;
    auto ch = std::make_shared<SoundChannel>();
    if (loadItem(s, item)) {
        if (item.music) {
            // Mix_PlayMusic counts plays, not repeats.
            if (Mix_PlayMusic(item.music.get(), plays) == 0) {
                if (s.musicOwner) SoundAccess::mix(*s.musicOwner) = -1;  // replaced
                SoundAccess::mix(*ch) = kMusicChannel;
                s.musicOwner = ch.get();
            }
        } else {
            int mc = Mix_PlayChannel(-1, item.chunk.get(), plays - 1);
            if (mc >= 0 && mc < kMixChannels) {
                SoundAccess::mix(*ch) = mc;
                s.mixOwner[mc] = ch.get();
            }
        }
    }
    auto& end = SoundAccess::end(*ch);
    end = std::make_unique<Timer>(lengthOf(item) * plays, 1);
    SoundChannel* raw = ch.get();
    end->onComplete = [raw] {
        Channel keep = unlist(raw);
        if (!keep) return;
        SoundAccess::playing(*raw) = false;
        releaseMix(raw, SoundAccess::mix(*raw), false);
        if (raw->onComplete) {
            auto fn = raw->onComplete;
            fn();
        }
    };
    end->start();
    s.live.push_back(ch);
    return ch;
}

double soundLengthMs(const std::string& name) {
    auto it = state().items.find(name);
    return it == state().items.end() ? 0 : lengthOf(it->second);
}

bool soundExists(const std::string& name) {
    return state().items.count(name) > 0;
}

std::size_t playingSounds() {
    return state().live.size();
}

void stopAllSounds() {
    SoundState& s = state();
    if (s.deviceOpen) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    std::fill(s.mixOwner.begin(), s.mixOwner.end(), nullptr);
    s.musicOwner = nullptr;
    std::vector<Channel> all = std::move(s.live);
    s.live.clear();
    for (auto& ch : all) {
        SoundAccess::playing(*ch) = false;
        if (auto& end = SoundAccess::end(*ch)) end->stop();
    }
}

}  // namespace plat
