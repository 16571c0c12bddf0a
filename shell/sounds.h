// The one sound player: music, aircraft and crash sounds, and the queue of
// spoken read-back clips, each started 375 ms before the previous one ends.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/sound.h"

class Aircraft;

class Sounds : public plat::Sprite {
  public:
    Sounds();
    ~Sounds() override;

    // Queue of clip names waiting to play; shifts empty it with voiceArray.clear().
    std::deque<std::string> voiceArray;
    bool voiceArrayEmpty = true;
    double gapAdjust = 375;
    plat::Channel voiceSoundChannel;
    plat::Channel mainSongSoundChannel;
    plat::Channel crashSoundChannel;
    bool crashSoundOn = false;

    void pilotReply(const std::string& callSign, const std::optional<std::string>& voiceKey,
                    const std::optional<std::string>& runway);
    void landingSound(Aircraft* aircraft);
    void takeOffSound(Aircraft* aircraft);
    void crashSound();
    void stopCrashSound();
    void cancelCrashSound();
    void music();
    // Plays the music when `on` (one loop, started afresh only when none
    // plays), else stops and drops it.
    void musicFollows(bool on);
    void pause();
    void voiceMute();

    // Clip names, as the queue uses them (empty when there is none).
    static std::string callSignClip(const std::string& callSign);
    static std::string phraseClip(const std::string& voiceKey);
    static std::string runwayClip(const std::string& runway);

  private:
    void startVoiceArray();
    void continueVoiceArray();
    void playNextClip();
    std::unique_ptr<plat::Timer> timer_;
};
