// The one sound player: music, aircraft and crash sounds, and the queue of
// spoken read-back clips, each started 375 ms before the previous one ends.
// Every spoken clip exists once per pilot voice; a whole read-back is in the
// voice of its call sign's pilot.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/sound.h"

// The player's switches, read by the sound player at each call.
struct Switches {
    bool soundOn = true;
    bool musicOn = true;
    bool voiceOn = true;
};

class Sounds : public plat::Sprite {
  public:
    // `owner` holds the switches read at the moment of each call; none: all on.
    explicit Sounds(const Switches* owner);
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
    // On the aircraft's own channel (any aircraft with soundChannel and soundOn).
    template <class A>
    void landingSound(A* aircraft) {
        if (aircraft) playAircraftSound("Landing", aircraft->soundChannel, aircraft->soundOn);
    }
    template <class A>
    void takeOffSound(A* aircraft) {
        if (aircraft) playAircraftSound("TakeOff", aircraft->soundChannel, aircraft->soundOn);
    }
    void crashSound();
    void stopCrashSound();
    void cancelCrashSound();
    void music();
    // Plays the music when `on` (one loop, started afresh only when none
    // plays), else stops and drops it.
    void musicFollows(bool on);
    void pause();
    void voiceMute();

    static constexpr int kPilotVoices = 4;
    // The voice (1 to kPilotVoices) of a call sign's pilot; call signs next to
    // each other in the lists, so aircraft in play together, get different ones.
    static int pilotVoice(const std::string& callSign);
    // Clip names, as the queue uses them (empty when there is none).
    static std::string callSignClip(const std::string& callSign);  // in its pilot's voice
    static std::string phraseClip(const std::string& voiceKey, int voice);
    static std::string runwayClip(const std::string& runway, int voice);
    // A spoken clip in a voice: ("S_lineUp", 2) gives "S_lineUp_v2".
    static std::string inVoice(const std::string& clip, int voice);

  private:
    void playAircraftSound(const std::string& kind, plat::Channel& channel, bool& soundOn);
    void startVoiceArray();
    void continueVoiceArray();
    void playNextClip();
    const Switches* owner_;
    std::unique_ptr<plat::Timer> timer_;
};
