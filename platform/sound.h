// Sound playback of named sound items (assets generated into the build tree).
// Channels complete on the game clock, after the item's length times its
// plays, so completion events are deterministic and also come with no device.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine.h"

namespace plat {

class SoundChannel {
  public:
    ~SoundChannel();
    void stop();  // no completion event after a stop
    bool playing() const { return playing_; }
    std::function<void()> onComplete;

  private:
    friend struct SoundSystem;
    friend struct SoundAccess;
    bool playing_ = true;
    int mixChannel_ = -1;
    std::unique_ptr<Timer> end_;
};

using Channel = std::shared_ptr<SoundChannel>;

struct SoundSystem {
    // Finds every .wav of `dir` as a sound item named after the file (without
    // extension), and those of `dir`/music as items streamed from their file
    // (one plays at a time). Nothing is read yet: an item's header is read
    // when its length is first asked for, its samples when first played. With
    // `withDevice` false (tests, or no audio device) nothing is heard, but
    // lengths and completions behave the same.
    static bool init(const std::string& dir, bool withDevice);
    static void shutdown();
    static bool audible();
    // Bytes of samples loaded now; the player keeps them within a few MB by
    // freeing the least recently played items that are not playing.
    static std::size_t loadedSampleBytes();
};

// Plays a named item `plays` times in a row (1 = once); nullptr when the item
// does not exist (traced once per name).
Channel playSound(const std::string& name, int plays = 1);
double soundLengthMs(const std::string& name);  // 0 when unknown
bool soundExists(const std::string& name);
// How many channels play now, of every item (tests check loops are not doubled).
std::size_t playingSounds();
// Stops every playing channel at once (no completion events).
void stopAllSounds();

}  // namespace plat
