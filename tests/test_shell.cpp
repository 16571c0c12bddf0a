// The run state, the screen switch, the sound player's voice queue and the
// shared aircraft helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "common/delegate.h"
#include "common/sounds.h"
#include "platform/app.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/sound.h"
#include "shell/main.h"
#include "shell/results.h"
#include "shell/scoreboard.h"
#include "shell/screens.h"
#include "shell/settings.h"
#include "shift/level1.h"

namespace {

namespace fs = std::filesystem;

// Silent 16-bit mono WAV of exactly `ms` milliseconds.
void writeWav(const fs::path& file, int ms) {
    // At 8000 samples a second a millisecond is exactly 8 samples, so no length is rounded: 1000
    // ms gives 8000 samples and 16000 data bytes. The product rate * ms must fit in 32 bits, which
    // the longest clip here, 5000 ms, does with ease.
    const std::uint32_t rate = 8000;
    const std::uint32_t samples = rate * ms / 1000;
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    // Both helpers write the integer's bytes as they lie in memory. WAV fields are little-endian,
    // so the header comes out right on a little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the fmt chunk with
    // its header, 8 for the data chunk's header, then the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Byte rate, bytes per frame and bits per sample must agree with each other: one 16-bit
    // channel makes 2 bytes a frame, hence 16000 bytes a second.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    std::vector<char> zeros(dataBytes, 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

// Clip lengths chosen so every start time in the queue is easy to check by hand.
// The pilots of STB734, SLJ776 and BLU477 speak in voices 1, 3 and 4; the same
// runway lasts longer in one voice than in another.
const std::map<std::string, int>& clipLengths() {
    // The keys double as file names without their extension. A clip that a test expects to hear
    // needs an entry here, because SetUp writes one file per entry and nothing else.
    static const std::map<std::string, int> lengths = {
        {"S_stb734_v1", 1000},
        {"S_slj776_v3", 1000},
        {"S_blue477_v4", 1000},
        {"S_lineUp_v1", 800},
        {"S_willHoldShort_v3", 800},
        {"S_willHoldShort_v4", 800},
        {"S_runway06_v1", 600},
        {"S_runway06_v3", 500},
        {"S_runway06_v4", 600},
        {"S_runway12_v1", 300},
        {"S_gap", 500},
        {"MainSong", 5000},
        {"Crash", 1500},
        {"TakeOff1", 1000},
        {"TakeOff2", 1100},
        {"TakeOff3", 1200},
        {"Landing1", 1300},
        {"Landing2", 1400},
        {"Landing3", 1500},
    };
    return lengths;
}

// One start noted by runQueue. The time is the engine clock's reading; tests subtract their own
// start time before comparing with a hand-made table.
struct Started {
    plat::Ms at;
    std::string clip;
    bool operator==(const Started&) const = default;
};

// Lets GoogleTest print a mismatch as, say, "S_gap@1275". It stands in the same namespace as
// Started so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Started& s) {
    return os << s.clip << "@" << s.at;
}

// Gives each test a fresh engine and a sound system that reads the generated clips. The engine,
// the stage, the sound system and the shift factory are reached through static access, so whatever
// a test changes in them has to be undone between tests.
class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::Engine::get().resetForTests();
        // The process id keeps test processes running at the same time out of each other's
        // directory. Tests within one process share the path in turn.
        dir_ = fs::temp_directory_path() / ("nuvo_shell_sounds_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        for (const auto& [name, ms] : clipLengths())
            writeWav(dir_ / (name + ".wav"), ms);
        // The clips must be on disk before this call names their directory. A failed assertion in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(plat::SoundSystem::init(dir_.string(), false));
        Main::shiftFactory() = nullptr;
    }
    void TearDown() override {
        // A test may install a factory that captures its local variables by reference. Those
        // locals are gone once the test body has returned, so the factory is dropped before
        // anything else is torn down.
        Main::shiftFactory() = nullptr;
        plat::Engine::get().resetForTests();
        plat::SoundSystem::shutdown();
        // With an error code remove_all reports a failure there instead of throwing, so a leftover
        // file cannot fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Main on the stage, as the app starts it.
    Main* startMain() { return plat::Stage::get().addChild(std::make_unique<Main>()); }

    // Runs the clock 1 ms at a time and notes every clip the queue starts.
    std::vector<Started> runQueue(Sounds* s, plat::Ms ms) {
        // A clip leaves the front of the queue when it starts.
        std::vector<Started> started;
        // Starts are deduced by comparing the queue with its copy from one millisecond earlier. A
        // clip started before this call is not in the copy and so is not reported; callers that
        // need it add it themselves.
        std::deque<std::string> before = s->voiceArray;
        for (plat::Ms i = 0; i < ms; ++i) {
            plat::Engine::get().advance(1);
            // This holds only while the queue does nothing but shrink. A clip added during the run
            // could make the unsigned difference wrap, and clearing the queue would count as
            // starting its clips.
            const size_t gone = before.size() - s->voiceArray.size();
            // Several clips may leave within one millisecond, when a clip is shorter than the
            // overlap. They are noted in queue order with the same time.
            for (size_t k = 0; k < gone; ++k)
                started.push_back({plat::now(), before[k]});
            before = s->voiceArray;
        }
        return started;
    }

    fs::path dir_;
};

// --- voice queue ---

TEST_F(ShellTest, TwoReadBacksPlayInOrderEachStarting375msBeforeItsPredecessorEnds) {
    Main* m = startMain();
    Sounds* s = m->sounds;
    const plat::Ms t0 = plat::now();
    // This call sign starts inside the call, leaving three clips waiting; the second read-back
    // adds four. The run below therefore sees seven starts.
    s->pilotReply("STB734", "lineUp", "06");
    s->pilotReply("SLJ776", "holdShort", "06");
    EXPECT_FALSE(s->voiceArrayEmpty);
    ASSERT_TRUE(s->voiceSoundChannel);  // the first clip starts at once

    std::vector<Started> got = runQueue(s, 6000);
    // Puts back the start that happened before runQueue took its first copy, which makes eight.
    got.insert(got.begin(), Started{t0, "S_stb734_v1"});
    for (Started& g : got)
        g.at -= t0;
    // Each start = previous start + the length of the clip played before - 375.
    const std::vector<Started> want = {
        {0, "S_stb734_v1"},      {625, "S_lineUp_v1"},  {1050, "S_runway06_v1"},
        {1275, "S_gap"},         {1400, "S_slj776_v3"}, {2025, "S_willHoldShort_v3"},
        {2450, "S_runway06_v3"}, {2575, "S_gap"},
    };
    // Traced: 0 + 1000 - 375 = 625, then + 800 - 375 = 1050, + 600 - 375 = 1275, + 500 - 375 =
    // 1400. The second runway clip lasts 500 ms in voice 3, so its gap follows after 125 ms
    // instead of 225.
    EXPECT_EQ(got, want);
    EXPECT_TRUE(s->voiceArrayEmpty);  // the last gap's timer found nothing waiting
}

TEST_F(ShellTest, QueueGoesIdleWhenTheLastTimerFindsNothingWaiting) {
    Main* m = startMain();
    Sounds* s = m->sounds;
    s->pilotReply("STB734", std::nullopt, std::nullopt);  // continue taxiing: call sign + gap
    // The call sign has already left the queue to play, and the two absent parts added nothing.
    EXPECT_EQ(s->voiceArray, (std::deque<std::string>{"S_gap"}));
    plat::Engine::get().advance(625);
    EXPECT_TRUE(s->voiceArray.empty());
    // An empty voiceArray is not the same as an idle player: voiceArrayEmpty stays false until the
    // timer of the last clip has run out.
    EXPECT_FALSE(s->voiceArrayEmpty);  // the gap plays, its timer is pending
    plat::Engine::get().advance(124);
    EXPECT_FALSE(s->voiceArrayEmpty);
    plat::Engine::get().advance(1);  // 625 + 500 - 375
    EXPECT_TRUE(s->voiceArrayEmpty);
}

TEST_F(ShellTest, ShortClipLetsItsSuccessorStartAtOnce) {
    Main* m = startMain();
    Sounds* s = m->sounds;
    // The wait would be 300 - 375 = -75 ms, so there is nothing to wait for. This case guards
    // against a negative delay stalling the queue or being taken for a huge one.
    s->pilotReply("STB734", "lineUp", "12");  // S_runway12_v1 lasts 300 ms
    std::vector<Started> got = runQueue(s, 3000);
    // The call sign started before runQueue, so index 0 is S_lineUp_v1 and index 1 the short
    // runway clip.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].clip, "S_runway12_v1");
    EXPECT_EQ(got[2].clip, "S_gap");
    // One millisecond is allowed because a zero wait may be served on the clock's next step.
    EXPECT_LE(got[2].at - got[1].at, 1);
}

TEST_F(ShellTest, VoiceOffQueuesNothingNotEvenTheGap) {
    Main* m = startMain();
    // The switch is read from Main when a reply is made, so turning it off after start-up is
    // enough.
    m->voiceOn = false;
    m->sounds->pilotReply("STB734", "lineUp", "06");
    EXPECT_TRUE(m->sounds->voiceArray.empty());
    EXPECT_TRUE(m->sounds->voiceArrayEmpty);
    EXPECT_FALSE(m->sounds->voiceSoundChannel);
}

TEST_F(ShellTest, CollisionMidReadBackLetsTheClipEndAndTheNextReadBackPlayWhole) {
    Main* m = startMain();
    Sounds* s = m->sounds;
    const plat::Ms t0 = plat::now();
    s->pilotReply("STB734", "lineUp", "06");
    // The call sign starts the phrase at 1000 - 375 = 625, and the phrase's own timer is due at
    // 625 + 800 - 375 = 1050. The runway and the gap are still waiting.
    plat::Engine::get().advance(700);  // S_lineUp_v1 plays since 625; its timer is due at 1050
    plat::Channel playing = s->voiceSoundChannel;
    ASSERT_TRUE(playing && playing->playing());

    // Clearing the deque directly leaves the playing clip, its timer and voiceArrayEmpty as they
    // are. Since the flag still says busy, the next reply queues behind the timer instead of
    // talking over the clip.
    s->voiceArray.clear();                       // the shift empties the queue at a collision
    s->pilotReply("BLU477", "holdShort", "06");  // waits for the pending timer
    // The same channel means that the new reply did not start a clip of its own.
    EXPECT_EQ(s->voiceSoundChannel, playing);
    EXPECT_EQ(s->voiceArray.front(), "S_blue477_v4");

    std::vector<Started> got = runQueue(s, 4000);
    for (Started& g : got)
        g.at -= t0;
    // The old timer at 1050 picks up the new call sign; then 1050 + 625 = 1675, + 425 = 2100 and +
    // 225 = 2325. The cleared runway and gap of the first reply must not appear.
    const std::vector<Started> want = {{1050, "S_blue477_v4"},
                                       {1675, "S_willHoldShort_v4"},
                                       {2100, "S_runway06_v4"},
                                       {2325, "S_gap"}};
    // The sizes have to match before the loop indexes both vectors.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].clip, want[i].clip);
        EXPECT_NEAR(got[i].at, want[i].at, 1) << got[i];
    }
    EXPECT_TRUE(s->voiceArrayEmpty);
}

TEST_F(ShellTest, VoiceMuteStopsOnlyABusyQueue) {
    Main* m = startMain();
    Sounds* s = m->sounds;
    s->voiceMute();  // idle: nothing to stop
    EXPECT_TRUE(s->voiceArrayEmpty);
    EXPECT_FALSE(s->voiceSoundChannel);

    s->pilotReply("STB734", "lineUp", "06");
    // Keeps a handle on the first clip, so that its state can be checked whatever
    // voiceSoundChannel holds later.
    plat::Channel first = s->voiceSoundChannel;
    s->voiceMute();
    EXPECT_FALSE(first->playing());
    EXPECT_TRUE(s->voiceArray.empty());
    // Muting does not cancel the timer, so a reply made within these 625 ms would wait for it just
    // as after a collision.
    EXPECT_FALSE(s->voiceArrayEmpty);  // the clip's timer still runs out
    plat::Engine::get().advance(625);
    EXPECT_TRUE(s->voiceArrayEmpty);
}

TEST_F(ShellTest, PauseStopsEverySoundAndEmptiesTheQueue) {
    Main* m = startMain();
    Sounds* s = m->sounds;
    // Nothing here asked for music: Main starts it by itself, and the test needs it running to
    // show that pause stops it.
    ASSERT_TRUE(s->mainSongSoundChannel);
    s->pilotReply("STB734", "lineUp", "06");
    s->crashSound();
    s->pause();
    EXPECT_FALSE(s->mainSongSoundChannel->playing());
    EXPECT_FALSE(s->voiceSoundChannel->playing());
    EXPECT_FALSE(s->crashSoundChannel->playing());
    EXPECT_TRUE(s->voiceArray.empty());
}

TEST_F(ShellTest, ClipNames) {
    struct Case {
        const char* callSign;
        const char* clip;
    };
    // The file name is not simply the call sign in lower case: BLU becomes "blue". The voice
    // number is part of the name, and the last three rows are call signs without a clip.
    const Case cases[] = {
        {"STB734", "S_stb734_v1"},
        {"SLJ776", "S_slj776_v3"},
        {"BLU477", "S_blue477_v4"},
        {"BLU654", "S_blue654_v3"},
        {"TUK151", "S_tuk151_v4"},
        {"BJT819", "S_bjt819_v1"},
        {"N65Y", "S_n65y_v3"},
        {"N322", "S_n322_v4"},
        {"test", ""},
        {"", ""},
        {"BLU999", ""},
    };
    // The call sign goes into the failure message, since the line number is the same for all rows.
    for (const Case& c : cases)
        EXPECT_EQ(Sounds::callSignClip(c.callSign), c.clip) << c.callSign;
    // Every call sign handed out has a clip.
    for (const char* c : DelegateClass::kSmallCallSigns)
        EXPECT_NE(Sounds::callSignClip(c), "");
    for (const char* c : DelegateClass::kLargeCallSigns)
        EXPECT_NE(Sounds::callSignClip(c), "");

    // Phrase keys and clip names differ in wording and in capitals, as commenceTaxi and
    // S_taxiingTo do, so a key cannot be turned into a file name by pasting. The voice is the
    // caller's choice here.
    EXPECT_EQ(Sounds::phraseClip("commenceTaxi", 1), "S_taxiingTo_v1");
    EXPECT_EQ(Sounds::phraseClip("clearedForTakeoff", 2), "S_clearedForTakeOff_v2");
    EXPECT_EQ(Sounds::phraseClip("extendDownwind", 3), "S_ExtendDownwind_v3");
    EXPECT_EQ(Sounds::phraseClip("requestingTaxi", 4), "S_requestingTaxi_v4");
    EXPECT_EQ(Sounds::phraseClip("nonsense", 1), "");
    EXPECT_EQ(Sounds::runwayClip("04l", 2), "S_runway04l_v2");
    EXPECT_EQ(Sounds::runwayClip("09", 4), "S_runway09_v4");
    // Runway names are case-sensitive: "04l" has a clip, "04L" has none.
    EXPECT_EQ(Sounds::runwayClip("04L", 1), "");
}

// Each call sign has one pilot: the whole read-back is in that pilot's voice,
// and no call sign shares its voice with the three before it in its list.
TEST_F(ShellTest, AWholeReadBackIsOnePilotsVoiceAndNeighbouringCallSignsDiffer) {
    Main* m = startMain();
    Sounds* s = m->sounds;
    // A generic lambda, so that both call sign lists can be passed whatever their exact types.
    auto checkList = [&](const auto& list) {
        std::set<int> used;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string callSign = list[i];
            const int voice = Sounds::pilotVoice(callSign);
            ASSERT_GE(voice, 1);
            ASSERT_LE(voice, Sounds::kPilotVoices);
            used.insert(voice);
            // Looks back over at most kPilotVoices - 1 entries, and over fewer near the start of
            // the list, where i - back would otherwise wrap below zero.
            for (std::size_t back = 1; back < Sounds::kPilotVoices && back <= i; ++back)
                EXPECT_NE(Sounds::pilotVoice(list[i - back]), voice) << callSign;

            s->voiceArray.clear();
            // Pretends that a clip's timer is pending. Otherwise the call sign would start at once
            // and leave the queue, and only three of the four clips could be inspected.
            s->voiceArrayEmpty = false;  // hold the queue
            s->pilotReply(callSign, "clearedForTakeoff", "22l");
            const std::string suffix = "_v" + std::to_string(voice);
            ASSERT_EQ(s->voiceArray.size(), 4u) << callSign;
            // The first three clips carry the pilot's voice suffix. The gap has none, so it is
            // checked separately.
            for (std::size_t k = 0; k < 3; ++k) {
                const std::string& clip = s->voiceArray[k];
                EXPECT_EQ(clip.substr(clip.size() - suffix.size()), suffix) << clip;
            }
            EXPECT_EQ(s->voiceArray[3], "S_gap");
        }
        // Together with the check on neighbours this shows that no voice goes unused in either
        // list.
        EXPECT_EQ(used.size(), static_cast<std::size_t>(Sounds::kPilotVoices));
    };
    checkList(DelegateClass::kSmallCallSigns);
    checkList(DelegateClass::kLargeCallSigns);
}

TEST_F(ShellTest, UnknownKeyAndRunwayAddNothingButTheGapStays) {
    Main* m = startMain();
    Sounds* s = m->sounds;
    // None of the three parts finds a clip, yet the call does not fail. The gap becomes the first
    // clip, starts at once and keeps the queue busy until its timer ends.
    s->pilotReply("nobody", "nonsense", "99");
    // Only the gap was queued, and it is already playing.
    EXPECT_TRUE(s->voiceArray.empty());
    EXPECT_FALSE(s->voiceArrayEmpty);
}

// --- crash sound ---

TEST_F(ShellTest, CrashSoundFollowsTheSoundSwitch) {
    Main* m = startMain();
    Sounds* s = m->sounds;
    m->soundOn = false;
    // With sound off neither the flag nor a channel is set, so the cancel below has to cope with
    // an empty channel.
    s->crashSound();
    EXPECT_FALSE(s->crashSoundOn);
    EXPECT_FALSE(s->crashSoundChannel);
    s->cancelCrashSound();  // nothing to cancel
    EXPECT_FALSE(s->crashSoundOn);

    m->soundOn = true;
    s->crashSound();
    EXPECT_TRUE(s->crashSoundOn);
    // The crash clip lasts 1500 ms: the flag must hold at 1499 and be gone at 1501.
    plat::Engine::get().advance(1499);
    EXPECT_TRUE(s->crashSoundOn);
    plat::Engine::get().advance(2);
    EXPECT_FALSE(s->crashSoundOn);  // cleared when the playback completes

    s->crashSound();
    // The handle is taken before the cancel, so the check does not depend on what
    // crashSoundChannel holds afterwards.
    plat::Channel c = s->crashSoundChannel;
    s->cancelCrashSound();
    EXPECT_FALSE(s->crashSoundOn);
    EXPECT_FALSE(c->playing());
}

TEST_F(ShellTest, AnEarlierCrashEndingDoesNotClearTheFlagOfTheLastOne) {
    Main* m = startMain();
    Sounds* s = m->sounds;
    s->crashSound();
    plat::Engine::get().advance(1000);
    s->crashSound();
    // The first clip ends at 1500 and the second runs from 1000 to 2500. At 1600 the first
    // completion has come and must not have cleared a flag that now belongs to the second.
    plat::Engine::get().advance(600);  // the first one has ended
    EXPECT_TRUE(s->crashSoundOn);
    s->cancelCrashSound();
    EXPECT_FALSE(s->crashSoundChannel->playing());
}

// --- helpers ---

TEST(DelegateTest, FixDegrees) {
    // The turn is corrected by 360 once, not until it fits: 722 gives 362. Zero becomes 360 and
    // 0.5 becomes 360.5, while 1, 90 and 360 stay as they are.
    const std::pair<double, double> cases[] = {{361, 1},  {360, 360}, {0, 360},     {1, 1},
                                               {-2, 358}, {722, 362}, {0.5, 360.5}, {90, 90}};
    for (auto [in, out] : cases)
        EXPECT_DOUBLE_EQ(DelegateClass::FixDegrees(in), out) << in;
}

TEST(DelegateTest, DirectPoint) {
    plat::Sprite obj;
    obj.x = 100;
    obj.y = 100;
    struct Case {
        double x, y;
        int bearing;
    };
    // Bearings are whole degrees clockwise from the top of the screen, where y grows downwards, so
    // a smaller y means 360. North is given as 360, not 0. The point itself has no direction and
    // yields 90. For (101, 0) the angle is about 0.57 degrees, which rounds to 1.
    const Case cases[] = {
        {100, 50, 360},   {150, 100, 90},  {100, 150, 180}, {50, 100, 270},
        {50, 50, 315},    {100, 100, 90},  {150, 50, 45},   {150, 150, 135},
        {50, 150, 225},   {99.99, 0, 360},  // -0.0057 rounds to 0, which becomes 360
        {100.01, 0, 360},                   // 0.0057 rounds to 0, which becomes 360
        {101, 0, 1},      {99, 0, 359},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DelegateClass::directPoint(&obj, c.x, c.y), c.bearing) << c.x << "," << c.y;
}

TEST(DelegateTest, CallSignsInTurnWithWrapAround) {
    // The counters belong to the caller, start at 1 and are advanced by reference.
    int small = 1, large = 1;
    EXPECT_EQ(DelegateClass::nextCallSign(2, small, large), "STB734");
    EXPECT_EQ(DelegateClass::nextCallSign(9, small, large), "SLJ819");  // one shared list
    EXPECT_EQ(DelegateClass::nextCallSign(2, small, large), "BLU511");
    // Types 2 and 9 draw on the same list, so three calls move this counter from 1 to 4 and leave
    // the other alone.
    EXPECT_EQ(large, 4);
    EXPECT_EQ(small, 1);

    std::vector<std::string> all;
    large = 1;
    // The list has 30 entries, so 31 calls go round once and one further. The counter then stands
    // at 2, not 32.
    for (int i = 0; i < 31; ++i)
        all.push_back(DelegateClass::nextCallSign(2, small, large));
    EXPECT_EQ(all[26], "BLU654");
    EXPECT_EQ(all[27], "TUK861");
    EXPECT_EQ(all[28], "BJT819");
    EXPECT_EQ(all[29], "SLJ452");
    EXPECT_EQ(all[30], "STB734");  // the 31st starts the list again
    EXPECT_EQ(large, 2);

    std::vector<std::string> smalls;
    // The small list has 8 entries, so the ninth call gives the first one again.
    for (int i = 0; i < 9; ++i)
        smalls.push_back(DelegateClass::nextCallSign(16, small, large));
    EXPECT_EQ(smalls.front(), "N991");
    EXPECT_EQ(smalls[7], "N322");
    EXPECT_EQ(smalls[8], "N991");

    small = 3;
    large = 5;
    // Type 5 belongs to neither list. It gets no call sign and must not use up a turn in either.
    EXPECT_EQ(DelegateClass::nextCallSign(5, small, large), "");
    EXPECT_EQ(small, 3);
    EXPECT_EQ(large, 5);
}

TEST_F(ShellTest, SetIdentAdvancesTheShiftsCounters) {
    Level1 shift{RunState{}};
    EXPECT_EQ(DelegateClass::setIdent(2, &shift), "STB734");
    EXPECT_EQ(DelegateClass::setIdent(9, &shift), "SLJ819");
    EXPECT_EQ(DelegateClass::setIdent(16, &shift), "N991");
    EXPECT_EQ(DelegateClass::setIdent(5, &shift), "");
    // Both counters began at 1; two large aircraft and one small one were named, and the type
    // without a list changed neither.
    EXPECT_EQ(shift.largeAircraftIdentCounter, 3);
    EXPECT_EQ(shift.smallAircraftIdentCounter, 2);
    // A new shift starts both lists from the top.
    Level1 next{RunState{}};
    // The counters live in the shift object, not in static storage, so the first shift's progress
    // does not carry over.
    EXPECT_EQ(DelegateClass::setIdent(2, &next), "STB734");
}

TEST_F(ShellTest, ParkingAvailableFreesOnlyTheNamedStand) {
    Level1 shift{RunState{}};
    Aircraft plane(nullptr);
    plane.p = &shift;
    const char* const names[] = {"apron1stand1", "apron1stand2", "apron1stand3", "apron1stand4",
                                 "apron2stand1", "apron2stand2", "apron2stand3", "apron2stand4",
                                 "apron3stand1", "apron3stand2"};
    // All ten stands are booked first, so that a stand freed by mistake shows up.
    for (const char* n : names)
        shift.stands.book(n);
    DelegateClass::parkingAvailable(&plane, "apron2stand3");
    for (const char* n : names)
        EXPECT_EQ(shift.stands.booked(n), std::string(n) != "apron2stand3") << n;
    // Names that match no stand, including one with a different capital, are passed over without
    // freeing anything.
    for (const char* other : {"", "apron2stand5", "Apron1stand1", "apron4stand1"})
        DelegateClass::parkingAvailable(&plane, other);
    int taken = 0;
    for (const char* n : names)
        taken += shift.stands.booked(n);
    EXPECT_EQ(taken, 9);
}

TEST_F(ShellTest, TakeOffAndLandingSoundsAreOneOfThree) {
    Main* m = startMain();
    Aircraft plane(m->sounds);
    // A fixed seed makes the draws repeatable, so the test cannot pass on one run and fail on the
    // next.
    plat::seedRandom(7);
    // Each of the six items has its own length, so a playback's length names it.
    std::map<plat::Ms, int> seen;
    for (int i = 0; i < 60; ++i) {
        // Both fields are cleared in each round, so the checks below see what this call set and
        // not a leftover from the round before.
        plane.soundOn = false;
        plane.soundChannel = nullptr;
        if (i % 2)
            m->sounds->landingSound(&plane);
        else
            m->sounds->takeOffSound(&plane);
        EXPECT_TRUE(plane.soundOn);
        ASSERT_TRUE(plane.soundChannel);  // nullptr: not one of the six items
        const plat::Ms t0 = plat::now();
        // Steps of 50 ms measure the clips exactly because their lengths are multiples of 50.
        // Waiting for the end also keeps playbacks from overlapping.
        while (plane.soundChannel->playing())
            plat::Engine::get().advance(50);
        ++seen[plat::now() - t0];
    }
    // How often each clip was drawn depends on the generator, so counts are reduced to 1 before
    // comparing. What matters is that all six lengths turned up and no other did.
    const std::map<plat::Ms, int> lengthsSeen = [&] {
        std::map<plat::Ms, int> out;
        for (auto [ms, n] : seen)
            out[ms] = n > 0;
        return out;
    }();
    EXPECT_EQ(lengthsSeen, (std::map<plat::Ms, int>{
                               {1000, 1}, {1100, 1}, {1200, 1}, {1300, 1}, {1400, 1}, {1500, 1}}));
}

// --- run state and screen switch ---

struct ShiftCall {
    // What the factory was called with. The run state is stored as a copy, so later changes to
    // Main do not alter what was recorded.
    int code;
    RunState run;
};

TEST_F(ShellTest, StartUpShowsTheTitleScreenWithMusicPlaying) {
    // NUVO is the root object and creates Main itself, unlike startMain, which puts Main straight
    // on the stage.
    auto* root = plat::Stage::get().addChild(std::make_unique<NUVO>());
    ASSERT_TRUE(root->main);
    Main* m = root->main;
    EXPECT_EQ(m->parent(), root);
    ASSERT_EQ(m->numChildren(), 2);
    EXPECT_EQ(m->childAt(0), m->sounds);  // Sounds first, it shows nothing
    EXPECT_NE(dynamic_cast<Intro*>(m->current()), nullptr);
    ASSERT_TRUE(m->sounds->mainSongSoundChannel);
    EXPECT_TRUE(m->sounds->mainSongSoundChannel->playing());
    EXPECT_EQ(m->sounds->parent(), m);
    // The start values of a run.
    EXPECT_EQ(m->score, 30000);
    EXPECT_EQ(m->lives, 0);
    EXPECT_EQ(m->level, 1);
    EXPECT_TRUE(m->soundOn && m->musicOn && m->voiceOn);
    EXPECT_FALSE(m->paused);
    EXPECT_FALSE(m->versionNum.has_value());
    EXPECT_EQ(m->continuousPlayIntensity, intensityInterval(kStartTrafficIntensity));
}

TEST_F(ShellTest, NextEventCarriesTheRunStateFromScreenToScreen) {
    Main* m = startMain();
    std::vector<ShiftCall> calls;
    Main::shiftFactory() = [&](int code,
                               const RunState& run) -> std::unique_ptr<plat::DisplayObject> {
        // Recording the call and returning null lets the test examine the hand-over without
        // building a real shift.
        calls.push_back({code, run});
        return nullptr;
    };

    // A run in progress.
    m->soundOn = m->musicOn = m->voiceOn = false;
    m->score = 12345;
    m->lives = 2;
    m->level = 4;
    m->landings = 5;
    m->departures = 6;
    m->challenge = 7;
    m->numTimesTaxiSymbolShown = 3;
    m->continuousPlayIntensity = 14000;
    m->versionNum = 8;

    m->nextEvent(screen::kLevel2, 1);
    // The timer instance passed here is 1, but the recorded state must hold 10. The other shifts
    // receive the number they were given.
    m->nextEvent(screen::kEmergency, 1);  // always 10
    m->nextEvent(screen::kChallenge, 9);
    m->nextEvent(screen::kLevel4, 12);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].code, 4);
    EXPECT_EQ(calls[0].run.timerInstance, 1);
    EXPECT_FALSE(calls[0].run.soundOn || calls[0].run.musicOn || calls[0].run.voiceOn);
    EXPECT_EQ(calls[0].run.score, 12345);
    EXPECT_EQ(calls[0].run.lives, 2);
    EXPECT_EQ(calls[0].run.sounds, m->sounds);
    EXPECT_EQ(calls[0].run.main, m);
    EXPECT_EQ(calls[1].code, 10);
    EXPECT_EQ(calls[1].run.timerInstance, 10);
    EXPECT_EQ(calls[2].run.timerInstance, 9);
    EXPECT_EQ(calls[3].run.timerInstance, 12);
    // No shift made: what was shown stays on top, nothing is added.
    EXPECT_NE(dynamic_cast<Intro*>(m->current()), nullptr);
    EXPECT_EQ(m->numChildren(), 2);

    // These screens are made by Main, not by the factory, and each one is found as current right
    // after the switch, even though the earlier screens have not removed themselves.
    m->nextEvent(screen::kGameOver, 1);
    auto* go = dynamic_cast<GameOver*>(m->current());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->score, 12345);
    m->nextEvent(screen::kChallengeCount, 1);
    ASSERT_NE(dynamic_cast<ChallengeOver_Int*>(m->current()), nullptr);
    EXPECT_EQ(dynamic_cast<ChallengeOver_Int*>(m->current())->score, 12345);
    m->nextEvent(screen::kIntermission3, 1);
    ASSERT_NE(dynamic_cast<Intermission*>(m->current()), nullptr);
    EXPECT_EQ(dynamic_cast<Intermission*>(m->current())->number, 3);

    // Codes outside the table create nothing.
    const int before = m->numChildren();
    // The codes lie below, between and above those in use, so gaps in the numbering are covered as
    // well as its ends.
    for (int code : {-3, 5, 14, 16, 99})
        m->nextEvent(code, 1);
    EXPECT_EQ(m->numChildren(), before);

    // The options screen starts a fresh run and keeps what outlives runs.
    m->nextEvent(screen::kOptions, 1);
    EXPECT_NE(dynamic_cast<Options*>(m->current()), nullptr);
    EXPECT_TRUE(m->soundOn && m->musicOn && m->voiceOn);
    EXPECT_EQ(m->score, 30000);
    EXPECT_EQ(m->lives, 0);
    EXPECT_EQ(m->level, 1);
    EXPECT_EQ(m->landings, 0);
    EXPECT_EQ(m->departures, 0);
    // The challenge number, the taxi symbol count, the traffic intensity and the version number
    // survive, while score, lives, level, the counts and the switches go back to their start
    // values.
    EXPECT_EQ(m->challenge, 7);
    EXPECT_EQ(m->numTimesTaxiSymbolShown, 3);
    EXPECT_EQ(m->continuousPlayIntensity, 14000);
    EXPECT_EQ(m->versionNum, 8);
}

TEST_F(ShellTest, AScreenRemovesItselfInsideItsOwnHandler) {
    Main* m = startMain();
    plat::DisplayObject* intro = m->current();
    m->nextEvent(screen::kScoreBoards, 1);
    // nextEvent adds the new screen but does not remove the old one; the screen that asked for the
    // switch has to destroy itself.
    intro->destroy();  // the caller leaves
    auto* boards = dynamic_cast<ChooseHighScores*>(m->current());
    ASSERT_NE(boards, nullptr);
    EXPECT_EQ(m->numChildren(), 2);

    // The click takes stage coordinates, so a point 10 pixels inside the button is converted
    // first.
    const plat::Point c = boards->backToMainMenu->localToGlobal({10, 10});
    plat::Stage::get().click(c.x, c.y);
    // The button's handler has returned by now, so the departed screen can be collected before the
    // children are counted.
    plat::Engine::get().collectGarbage();
    ASSERT_EQ(m->numChildren(), 2);  // Sounds and the new title screen only
    EXPECT_NE(dynamic_cast<Intro*>(m->current()), nullptr);

    // Time goes on with nothing left of the screen that left.
    plat::Engine::get().stepFrames(5);
    // Clicks where the old button was. There is no expectation to check: a handler or timer still
    // tied to the removed screen would have to misbehave here to be noticed.
    plat::Stage::get().click(c.x, c.y);
}

}  // namespace

namespace {

TEST_F(ShellTest, OnAHandheldAKeyPressOrDeactivationPausesAndActivationResumes) {
    // The platform name is passed in, so handheld behaviour can be tested on a desktop machine.
    auto* root = plat::Stage::get().addChild(std::make_unique<NUVO>("Android"));
    Main* m = root->main;
    Sounds* s = m->sounds;
    s->pilotReply("STB734", "lineUp", "06");
    plat::Channel song = s->mainSongSoundChannel;
    ASSERT_TRUE(song && song->playing());

    plat::Stage::get().keyDown(65);
    EXPECT_TRUE(m->paused);
    EXPECT_FALSE(song->playing());
    EXPECT_FALSE(s->voiceSoundChannel->playing());
    // The voice queue is not emptied: its next clip starts on time.
    EXPECT_EQ(s->voiceArray.size(), 3u);
    plat::Engine::get().advance(625);
    EXPECT_EQ(s->voiceArray.size(), 2u);
    EXPECT_TRUE(m->paused);  // only an activation ends it

    plat::fireActivate();
    EXPECT_FALSE(m->paused);
    // The channel is read from Sounds again, because the handle kept in song belongs to the
    // playback that was stopped.
    ASSERT_TRUE(s->mainSongSoundChannel);
    EXPECT_TRUE(s->mainSongSoundChannel->playing());  // the music comes back

    plat::fireDeactivate();
    EXPECT_TRUE(m->paused);
    EXPECT_FALSE(s->mainSongSoundChannel->playing());
    plat::fireActivate();
    EXPECT_FALSE(m->paused);
}

TEST(Settings, TheDebugTraceIsAskedForByTheEnvironmentOrTheFlag) {
    struct Case {
        const char* nuvoDebug;
        bool flag, asked;
    };
    // The flag alone is enough, even against a "0" in the environment. Without it, an unset, empty
    // or "0" variable means no, and other text such as "yes" means yes.
    const Case cases[] = {{nullptr, false, false}, {"", false, false},   {"0", false, false},
                          {"1", false, true},      {"yes", false, true}, {nullptr, true, true},
                          {"0", true, true}};
    // The message replaces a null pointer by a text, since a null char pointer must not be
    // streamed.
    for (const Case& c : cases)
        EXPECT_EQ(debugTraceAsked(c.nuvoDebug, c.flag), c.asked)
            << (c.nuvoDebug ? c.nuvoDebug : "(unset)") << " " << c.flag;
}

// Only where the app is sent to the background does a key press or losing
// the focus pause it; never on a desktop, whatever its processor.
TEST_F(ShellTest, TheAppPausesOnHandheldPlatformsOnly) {
    struct Case {
        std::optional<std::string> platform;  // none: the platform the tests run on
        bool pauses;
    };
    // "ARM" names a processor, not a platform, and so does not pause. The last row expects no
    // pause on the machine running the tests, so it holds only when that is not a handheld.
    const Case cases[] = {{"Android", true},  {"iOS", true},       {"Linux", false},
                          {"Windows", false}, {"Mac OS X", false}, {"FreeBSD", false},
                          {"ARM", false},     {"", false},         {std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform.value_or("this platform: " + plat::platformName()));
        // Clears away the previous row's root, so that the key press and the activation events act
        // on the one under test.
        plat::Engine::get().resetForTests();
        auto* root = plat::Stage::get().addChild(std::make_unique<NUVO>(c.platform));
        EXPECT_EQ(plat::offersAppPause(c.platform.value_or(plat::platformName())), c.pauses);
        Main* m = root->main;
        plat::Stage::get().keyDown(65);
        EXPECT_EQ(m->paused, c.pauses);
        // Activation must also be harmless when nothing was paused, as on the desktop rows. It
        // resets the handheld rows, so the deactivation below is tested by itself and not masked
        // by the key press.
        plat::fireActivate();
        EXPECT_FALSE(m->paused);
        plat::fireDeactivate();
        EXPECT_EQ(m->paused, c.pauses);
        EXPECT_EQ(m->sounds->mainSongSoundChannel->playing(), !c.pauses);
    }
}

}  // namespace
