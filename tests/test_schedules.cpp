// Every supervisor message a shift's own timeline brings, with its time and
// the supervisor's mood: each campaign on both airports and flows,
// continuous play, every challenge mode and every emergency order. The
// traffic stands still (the app-level pause) and leaves every second, so no
// mishap adds a message and the pool never runs dry.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "platform/engine.h"
#include "shell/main.h"
#include "shift/level1.h"
#include "shift/level1_challenges.h"
#include "shift/level1_emr.h"
#include "shift/overlays.h"
#include "tests/shift_fixture.h"

namespace {

using shift_fixture::Said;

constexpr plat::Ms s(double seconds) {
    return static_cast<plat::Ms>(seconds * 1000);
}
constexpr plat::Ms ms(int minutes, int seconds) {
    return (minutes * 60 + seconds) * 1000;
}

// The continuous-play interval of these runs: main tick n at n x 24 s.
constexpr double kInterval = 24000;

const char* const kEastLightWarning =
    "Watch out for the light traffic entering at the top-right corner.  Departures WILL "
    "conflict.";
const char* const kEastSlowJets =
    "\nI'm going to toss in the occasional slow jet to see how you manage.";
const char* const kWestSlowJets =
    "\nI may throw in the odd slower jet to make things interesting for you.";
const char* const kParallelEastLightWarning =
    "Watch out for the light traffic entering from the right side.  Go-arounds WILL conflict.";
const char* const kParallelEastSlowJets =
    "\nI will occasionally toss in aircraft of different speeds and see how you manage.";
const char* const kParallelWestSlowJets =
    "I'm adding some slower jets to see how you handle speed differential.";
const char* const kShiftOver = "\nA job well done!  Your shift is over.";
const char* const kGroundStop =
    "There is a nation-wide ground stop.  How many planes can you park?";
const char* const kEngineFire =
    "\nWake up!  We have a 737 arriving with an engine fire!  Keep everyone clear.";
const char* const kStudent =
    "We have a confused student pilot inbound.  Watch him very closely.  Be ready for anything!";
const char* const kMedevac =
    "There is a flight with a medical emergency inbound for runway 12.  Try not to delay this "
    "traffic.";
const char* const kTornado =
    "Yikes!  There's a tornado on it's way in from the north.  Let's hope it misses us!";
const char* const kRunway12Closed = "Runway 12 is closed...\n\n...and so is the west apron!";
const char* const kEmergencyOver = "\n\nYour shift is over.";

// Main ticks of the emergency shift come every 21 s; the tornado's damage
// frame comes 365 frames of 50 ms after the tornado tick.
constexpr plat::Ms tick(int n) {
    return n * 21000;
}
constexpr plat::Ms kRunwayDamage = tick(44) + 365 * 50;

std::vector<Said> emergency(int engineFire, int student, int medevac) {
    std::vector<Said> out = {{tick(engineFire), "neutral", kEngineFire},
                             {tick(student), "neutral", kStudent},
                             {tick(medevac), "neutral", kMedevac}};
    std::sort(out.begin(), out.end(), [](const Said& a, const Said& b) { return a.at < b.at; });
    out.push_back({tick(44), "neutral", kTornado});
    out.push_back({kRunwayDamage, "neutral", kRunway12Closed});
    out.push_back({tick(58), "happy", kEmergencyOver});
    return out;
}

// Stages 2 and 7 choose their text by whether a mishap is counted.
std::vector<Said> crossingEastCampaign(bool mishap) {
    return {
        {0, "happy",
         "\nThis job is easy.  Keep the airplanes apart by clicking on them to give commands."},
        {s(90), "neutral", kEastLightWarning},
        {ms(4, 0), "happy",
         mishap ? "\nHang in there.  Things are about to get busier for you."
                : "\nSince you are doing so well, let's turn up the traffic rate!"},
        {ms(8, 10), "neutral",
         "Get your chair in the upright position.  A blizzard is rolling in!"},
        {ms(10, 40), "neutral", kEastSlowJets},
        {ms(11, 10), "happy",
         "Good news!  The weather man says this storm is going to blow off fast."},
        {ms(14, 30), "neutral",
         "Pour yourself some more coffee.  I need you to stick around for the night shift."},
        {ms(17, 10), "neutral", "Wake up!  Here comes the morning rush hour."},
        {ms(20, 55), "happy",
         mishap ? "\nA reasonable start.  Go take a coffee break!"
                : "\nA good start.  Go take a coffee break!"},
    };
}

struct Schedule {
    const char* name;
    int code, arg;
    double livesAtStart;     // mishaps counted before the shift
    int emergencyOrder;      // 0: not the emergency shift
    plat::Ms runFor;         // how long the run is watched
    std::vector<Said> said;  // every message, in order
};

const Schedule kSchedules[] = {
    {"CrossingEastCampaign", screen::kLevel1, 1, 0, 0, ms(22, 0), crossingEastCampaign(false)},
    {"CrossingEastCampaignAfterAMishap", screen::kLevel1, 1, 1, 0, ms(22, 0),
     crossingEastCampaign(true)},
    {"CrossingWestCampaign",
     screen::kLevel2,
     1,
     0,
     0,
     ms(18, 0),
     {{ms(2, 55), "happy", "\nTraffic intensity is about to increase a little."},
      {ms(5, 55), "neutral",
       "\nI hope you like working in the dark, because it's that time again."},
      {ms(8, 15), "neutral", "\nRise and shine!  Look alive, here comes a bunch more traffic."},
      {ms(8, 31), "neutral", kWestSlowJets},
      {ms(11, 11), "neutral",
       "More snow on the way.  Great if you are a skier, bad if you are a controller."},
      {ms(13, 41), "neutral",
       "The snow will be gone soon, thankfully.  We have a rush of traffic on the way."},
      {ms(17, 11), "happy", kShiftOver}}},
    {"ParallelEastCampaign",
     screen::kLevel3,
     1,
     0,
     0,
     ms(19, 0),
     {{0, "happy", "Tip:\n\nThe aircraft colors match their gates."},
      {s(70), "neutral", kParallelEastLightWarning},
      {s(315), "happy", "\nBumping up the traffic flow rate.  You're a machine!!"},
      {s(490), "neutral",
       "Here comes the night shift.  Remember, don't ever run squeeze plays after dark.  Too "
       "risky!"},
      {s(610), "neutral", "\nGood morning.  A new day approaches, bringing new challenges."},
      {s(639), "neutral", kParallelEastSlowJets},
      {s(726), "neutral", "\n\nWe've got fog rolling in!!"},
      {s(906), "happy", "\nNice work.  The fog has cleared."},
      {ms(18, 26), "happy", "\n\nGood work.  Go take a break!"}}},
    {"ParallelWestCampaign",
     screen::kLevel4,
     1,
     0,
     0,
     ms(19, 0),
     {{s(400), "happy", "\nLet's turn up the traffic thermostat just a tad."},
      {s(528), "neutral",
       "The dreaded night shift approaches.  Come on, it's easy.  It's nothing you haven't seen "
       "before."},
      {s(628), "neutral",
       "Morning is approaching, with the usual rush of traffic to keep you on your toes!"},
      {s(660), "neutral", kParallelWestSlowJets},
      {s(716), "angry", "\nMore fog.  Keep alert!  No mistakes!!"},
      {s(896), "neutral", "\nNow let's see you push tin!!"},
      {ms(18, 16), "happy", kShiftOver}}},
    // Continuous play: no stages, texts or banners, but the tick-numbered
    // messages still come (light traffic every 90, 80, 70 or 60 s).
    {"CrossingEastContinuousByDay",
     screen::kLevel1,
     10,
     0,
     0,
     ms(10, 0),
     {{s(90), "neutral", kEastLightWarning}, {s(23 * 24), "neutral", kEastSlowJets}}},
    {"CrossingEastContinuousByNight",
     screen::kLevel1,
     12,
     0,
     0,
     ms(10, 0),
     {{s(90), "neutral", kEastLightWarning}, {s(23 * 24), "neutral", kEastSlowJets}}},
    {"CrossingWestContinuous",
     screen::kLevel2,
     10,
     0,
     0,
     ms(10, 0),
     {{s(21 * 24), "neutral", kWestSlowJets}}},
    {"ParallelEastContinuousByNight",
     screen::kLevel3,
     12,
     0,
     0,
     ms(10, 0),
     {{s(70), "neutral", kParallelEastLightWarning},
      {s(15 * 24), "neutral", kParallelEastSlowJets}}},
    // The light-traffic tick at 420 s falls between main ticks 17 (408 s) and 18.
    {"ParallelWestContinuous",
     screen::kLevel4,
     10,
     0,
     0,
     ms(10, 0),
     {{s(420), "neutral", kParallelWestSlowJets}}},
    {"ChallengeHowLong",
     screen::kChallenge,
     Level1_Challenges::kHowLong,
     0,
     0,
     ms(10, 0),
     {{0, "happy", "\nHow long can you last without a mishap?  No go-arounds allowed!"}}},
    {"ChallengeHowMany",
     screen::kChallenge,
     Level1_Challenges::kHowMany,
     0,
     0,
     ms(6, 0),
     {{0, "happy", "\nHow many planes can you move in just five minutes?  \n\nNo mishaps allowed."},
      {s(299), "happy", "\nGreat work!  You moved a total of 0 aircraft in five minutes."}}},
    // Its one stage comes again after 60 ticks of 10 s, with its text.
    {"ChallengeGroundStop",
     screen::kChallenge,
     Level1_Challenges::kGroundStop,
     0,
     0,
     ms(11, 0),
     {{0, "happy", kGroundStop}, {ms(10, 0), "happy", kGroundStop}}},
    {"ChallengeSeparation",
     screen::kChallenge,
     Level1_Challenges::kSeparation,
     0,
     0,
     ms(10, 0),
     {{0, "neutral",
       "Don't be in a hurry to move traffic.  Just stick to the rules and you will be fine."}}},
    // Orders 1 to 4: engine fire on tick 2 or 22, student pilot and medical
    // emergency on 14 and 35; the wipeout has no message.
    {"EmergencyOrder1", screen::kEmergency, 1, 0, 1, ms(21, 0), emergency(2, 14, 35)},
    {"EmergencyOrder2", screen::kEmergency, 1, 0, 2, ms(21, 0), emergency(22, 14, 35)},
    {"EmergencyOrder3", screen::kEmergency, 1, 0, 3, ms(21, 0), emergency(2, 35, 14)},
    {"EmergencyOrder4", screen::kEmergency, 1, 0, 4, ms(21, 0), emergency(22, 35, 14)},
};

void PrintTo(const Schedule& schedule, std::ostream* os) {
    *os << schedule.name;
}

class ScheduleTest : public MainOnStage, public ::testing::WithParamInterface<Schedule> {
  protected:
    void SetUp() override { putMainOnStage(5); }

    // The messages the shift put on the field since the last frame tick: a
    // message shows its first frame until the next tick.
    void noteNewMessages(const Level1* shift) {
        for (const Supervisor* m : shift_fixture::childrenOf<Supervisor>(shift))
            if (m->frame() == 1)
                said_.push_back({plat::Engine::get().clock(), m->mood, m->message});
    }
    std::vector<Said> said_;
};

TEST_P(ScheduleTest, EveryMessageComesAtItsTimeWithItsMood) {
    const Schedule& c = GetParam();
    main_->lives = c.livesAtStart;
    main_->continuousPlayIntensity = kInterval;
    main_->nextEvent(c.code, c.arg);
    shift_fixture::Held<Level1> shift(dynamic_cast<Level1*>(main_->current()));
    ASSERT_TRUE(shift.running());
    if (c.emergencyOrder) {
        auto* emr = dynamic_cast<Level1_Emr*>(shift.get());
        ASSERT_NE(emr, nullptr);
        emr->setEmergencyOrder(c.emergencyOrder);
    }
    main_->paused = true;  // timers run on, nothing moves
    noteNewMessages(shift);
    for (plat::Ms t = 0; t < c.runFor && shift.running(); t += plat::kFrameMs) {
        plat::Engine::get().stepFrames(1);
        if (!shift.running()) break;
        noteNewMessages(shift);
        // A main tick that finds the pool empty skips its emergency: keep it full.
        if (t % 1000 == 0)
            for (Aircraft* a : shift->aircraftArray)
                if (a->active) a->deletePlane();
    }
    EXPECT_EQ(said_, c.said);
}

INSTANTIATE_TEST_SUITE_P(AllShifts, ScheduleTest, ::testing::ValuesIn(kSchedules),
                         [](const ::testing::TestParamInfo<Schedule>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
