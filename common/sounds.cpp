/*
 * Turns pilot replies into a queue of voice clips and plays them in a chain, beside the aircraft,
 * crash and music sounds. A reply is queued as call sign, phrase, runway and a gap, and starts the
 * chain if it is idle. From then on a timer made for each clip fetches the next one, until it
 * finds the queue empty. voiceArrayEmpty therefore tells that the chain is idle, which is not the
 * same as an empty queue.
 */
#include "common/sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "common/delegate.h"
#include "platform/engine.h"

namespace {

const std::map<std::string, std::string>& phraseClips() {
    static const std::map<std::string, std::string> clips = {
        {"commenceTaxi", "S_taxiingTo"},
        {"lineUp", "S_lineUp"},
        {"clearedForTakeoff", "S_clearedForTakeOff"},
        {"holdShort", "S_willHoldShort"},
        {"willLand", "S_willLand"},
        {"crossRunway", "S_taxiAcross"},
        {"goingAround", "S_goingAround"},
        {"threeSixtyLeft", "S_threeSixtyLeft"},
        {"threeSixtyRight", "S_threeSixtyRight"},
        {"reducingSpeed", "S_reducingSpeed"},
        {"increasingSpeed", "S_increasingSpeed"},
        {"leftTurn", "S_leftTurn"},
        {"rightTurn", "S_rightTurn"},
        {"extendDownwind", "S_ExtendDownwind"},
        {"shortenDownwind", "S_ShortenDownwind"},
        {"turnBase", "S_TurnBase"},
        {"requestingTaxi", "S_requestingTaxi"},
    };
    return clips;
}

const std::map<std::string, std::string>& runwayClips() {
    static const std::map<std::string, std::string> clips = {
        {"06", "S_runway06"},   {"12", "S_runway12"},   {"36", "S_runway36"},
        {"24", "S_runway24"},   {"30", "S_runway30"},   {"18", "S_runway18"},
        {"04l", "S_runway04l"}, {"04r", "S_runway04r"}, {"22l", "S_runway22l"},
        {"22r", "S_runway22r"}, {"09", "S_runway09"},   {"27", "S_runway27"},
    };
    return clips;
}

// One of three numbered sounds, with equal chance.
std::string oneOfThree(const std::string& stem) {
    // The clamp covers a random value of exactly 1, which would otherwise give sound 4.
    int n = static_cast<int>(std::floor(plat::random() * 3)) + 1;
    n = std::clamp(n, 1, 3);
    return stem + std::to_string(n);
}

}  // namespace

Sounds::Sounds(const Switches* owner) : owner_(owner) {}

Sounds::~Sounds() {
    // Channels may outlive us inside the sound system: no callback may reach back.
    if (crashSoundChannel) crashSoundChannel->onComplete = nullptr;
}

namespace {

// A known call sign's voice, from its place in its list; 0 for an unknown one.
int knownVoice(const std::string& callSign) {
    // The place in the list picks the voice: STB734 at index 0 gets voice 1, BLU511 at index 2
    // voice 3, and BJT713 at index 4 voice 1 again.
    auto voiceIn = [&](const auto& list) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (callSign == list[i]) return static_cast<int>(i % Sounds::kPilotVoices) + 1;
        return 0;
    };
    if (int v = voiceIn(DelegateClass::kLargeCallSigns)) return v;
    return voiceIn(DelegateClass::kSmallCallSigns);
}

}  // namespace

int Sounds::pilotVoice(const std::string& callSign) {
    const int v = knownVoice(callSign);
    // An unknown call sign has no clip of its own, but its phrase and runway still need a voice,
    // so they fall back to voice 1.
    return v ? v : 1;
}

std::string Sounds::inVoice(const std::string& clip, int voice) {
    return clip + "_v" + std::to_string(std::clamp(voice, 1, kPilotVoices));
}

std::string Sounds::callSignClip(const std::string& callSign) {
    const int voice = knownVoice(callSign);
    if (!voice) return "";
    std::string clip = "S_";
    // BLU511 becomes S_blue511_v3, while N65Y takes the other branch and becomes S_n65y_v3.
    if (callSign.rfind("BLU", 0) == 0) {
        clip += "blue" + callSign.substr(3);
    } else {
        for (char ch : callSign)
            clip += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return inVoice(clip, voice);
}

std::string Sounds::phraseClip(const std::string& voiceKey, int voice) {
    auto it = phraseClips().find(voiceKey);
    return it == phraseClips().end() ? "" : inVoice(it->second, voice);
}

std::string Sounds::runwayClip(const std::string& runway, int voice) {
    auto it = runwayClips().find(runway);
    return it == runwayClips().end() ? "" : inVoice(it->second, voice);
}

void Sounds::pilotReply(const std::string& callSign, const std::optional<std::string>& voiceKey,
                        const std::optional<std::string>& runway) {
    // The switch is tested when a reply is queued; clips already waiting are not affected by it
    // here.
    if (owner_ && !owner_->voiceOn) return;

    const int voice = pilotVoice(callSign);
    if (std::string clip = callSignClip(callSign); !clip.empty()) voiceArray.push_back(clip);
    if (voiceKey) {
        if (std::string clip = phraseClip(*voiceKey, voice); !clip.empty())
            voiceArray.push_back(clip);
    }
    if (runway) {
        if (std::string clip = runwayClip(*runway, voice); !clip.empty())
            voiceArray.push_back(clip);
    }
    // Pushed even when no clip was found above, so playNextClip has something to take when the
    // chain starts.
    voiceArray.push_back("S_gap");

    // With the chain already running, its timer reaches the new clips by itself; a second start
    // would make two replies overlap.
    if (voiceArrayEmpty) startVoiceArray();
}

void Sounds::startVoiceArray() {
    voiceArrayEmpty = false;
    playNextClip();
}

void Sounds::continueVoiceArray() {
    // Here alone does the chain become idle again. If the queue was cleared from outside, that
    // happens when the pending timer fires, and a reply queued before then is simply picked up by
    // that timer.
    if (voiceArray.empty()) {
        voiceArrayEmpty = true;
        return;
    }
    playNextClip();
}

// Needs a queue that is not empty: front() on an empty deque is undefined. Both callers see to
// that.
void Sounds::playNextClip() {
    const std::string clip = voiceArray.front();
    voiceArray.pop_front();
    voiceSoundChannel = plat::playSound(clip);
    // The next clip starts gapAdjust ms before this one ends.
    const double delay = std::max(0.0, plat::soundLengthMs(clip) - gapAdjust);
    // Replacing the timer may destroy the one whose handler runs now; the
    // platform allows that.
    timer_ = std::make_unique<plat::Timer>(delay, 1);
    // The delay is 625 ms for a clip of 1000 ms and 0 for one shorter than gapAdjust.
    timer_->onComplete = [this] { continueVoiceArray(); };
    timer_->start();
}

void Sounds::playAircraftSound(const std::string& kind, plat::Channel& channel, bool& soundOn) {
    channel = plat::playSound(oneOfThree(kind));
    soundOn = true;
}

void Sounds::crashSound() {
    if (owner_ && !owner_->soundOn) return;
    // The earlier crash sound loses its handler before its channel is replaced, so its end cannot
    // clear the flag of the new one.
    if (crashSoundChannel) crashSoundChannel->onComplete = nullptr;
    crashSoundChannel = plat::playSound("Crash");
    crashSoundOn = crashSoundChannel != nullptr;
    if (crashSoundChannel) {
        // Only the crash sound started last clears the flag when it ends.
        plat::SoundChannel* mine = crashSoundChannel.get();
        crashSoundChannel->onComplete = [this, mine] {
            if (crashSoundChannel.get() == mine) stopCrashSound();
        };
    }
}

void Sounds::stopCrashSound() {
    crashSoundOn = false;
}

void Sounds::cancelCrashSound() {
    if (!crashSoundOn) return;
    if (crashSoundChannel) crashSoundChannel->stop();
    // Cleared here directly, so the flag does not depend on stop() reaching the handler.
    crashSoundOn = false;
}

void Sounds::music() {
    // Never two loops at once.
    if (mainSongSoundChannel) mainSongSoundChannel->stop();
    mainSongSoundChannel = plat::playSound("MainSong", 2147483647);
}

void Sounds::musicFollows(bool on) {
    if (!on) {
        if (mainSongSoundChannel) mainSongSoundChannel->stop();
        // Dropping the channel makes the next call with `on` start the song afresh.
        mainSongSoundChannel.reset();
    } else if (!(mainSongSoundChannel && mainSongSoundChannel->playing())) {
        music();
    }
}

void Sounds::pause() {
    plat::stopAllSounds();
    // The timer is left alone: when it next fires it finds the queue empty and marks the chain
    // idle.
    voiceArray.clear();
}

void Sounds::voiceMute() {
    if (!voiceArrayEmpty && voiceSoundChannel) voiceSoundChannel->stop();
    voiceArray.clear();
}
