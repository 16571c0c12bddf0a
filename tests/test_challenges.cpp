// The challenge shift headless on the test clock: its modes, clocks, mishap
// and end rules on a real Main; the separation rules and the ground-stop
// parking driven end to end on a quiet field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "aircraft/aircraft_challenges.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "routes/challenges/routes_challenges.h"
#include "routes/scripts.h"
#include "shell/main.h"
#include "shell/results.h"
#include "shell/screens.h"
#include "shift/alert.h"
#include "shift/challenge_modes.h"
#include "shift/info_bar.h"
#include "shift/level1_challenges.h"
#include "shift/overlays.h"
#include "tests/shift_fixture.h"
#include "tests/test_support.h"
#include "tools/routemap/replay.h"

namespace {

using plat::Engine;

// Every supervisor text the shift showed, in order (the messages themselves
// leave after their frames).
class Recorded : public Level1_Challenges {
  public:
    using Level1_Challenges::Level1_Challenges;
    // Holds exact strings, leading newlines included. Both lists are filled only once the shift is
    // fully built, because virtual calls made inside the base constructor do not reach these
    // overrides.
    std::vector<std::string> shown;
    // Each amount handed to updateSalary, gains and losses alike. The ground-stop test compares
    // its size before and after a wait to show that nobody was paid.
    std::vector<double> pays;
    // Records before forwarding, so the text is in the list even while the base call runs, and the
    // shift still shows its message as usual.
    void showSupervisor(const std::string& mood, const std::string& text) override {
        shown.push_back(text);
        Level1_Challenges::showSupervisor(mood, text);
    }
    // Forwards after recording, so the score and the info bar change as they do in play.
    void updateSalary(double amount) override {
        pays.push_back(amount);
        Level1_Challenges::updateSalary(amount);
    }
};

// Casts by reference, so a shift that is not a Recorded throws std::bad_cast instead of giving an
// empty list. Every shift read through here must therefore come from a factory or field that
// builds a Recorded.
const std::vector<std::string>& texts(const Level1_Challenges* shift) {
    return dynamic_cast<const Recorded&>(*shift).shown;
}

// Matches whole strings only. A text shown twice counts twice, which is how the tests tell one
// mishap message from a repeated one.
int countText(const Level1_Challenges* shift, const std::string& text) {
    const auto& all = texts(shift);
    return static_cast<int>(std::count(all.begin(), all.end(), text));
}

// Gives an empty string when nothing was shown, so a comparison fails readably instead of reading
// past the end of the list.
std::string lastText(const Level1_Challenges* shift) {
    const auto& all = texts(shift);
    return all.empty() ? "" : all.back();
}

// Compared character by character with what the shift shows, so the double spaces and line breaks
// are part of the expectation.
const std::string kHowManyText =
    "\nHow many planes can you move in just five minutes?  \n\nNo mishaps allowed.";
const std::string kRefusal = "No sir, there will be no go arounds on THIS shift!\n\nHa ha!";

// --- on a real Main ---

class ChallengeTest : public ::testing::Test {
  protected:
    // The engine is reset before Main joins the stage, and the random seed is fixed so that each
    // test starts from the same sequence. The factory ignores the screen code it is given:
    // whatever shift Main asks for becomes a Recorded built from the run state.
    void SetUp() override {
        Engine::get().resetForTests();
        plat::seedRandom(3);
        plat::loadArt(std::string(NUVO_SOURCE_DIR) + "/assets");
        main_ = plat::Stage::get().addChild(std::make_unique<Main>());
        Main::shiftFactory() = [](int,
                                  const RunState& run) -> std::unique_ptr<plat::DisplayObject> {
            return std::make_unique<Recorded>(run);
        };
    }
    // The factory is static and would outlive the fixture. It is cleared before the engine reset
    // so that no later test builds its shift through a leftover lambda.
    void TearDown() override {
        Main::shiftFactory() = nullptr;
        Engine::get().resetForTests();
    }

    // Starts screen code 11 with the mode; the app-level pause keeps the
    // traffic still while timers and clocks run on.
    shift_fixture::Held<Level1_Challenges> start(int mode, bool still = true) {
        // The mode travels as the argument of the event. If another screen opened, the cast below
        // gives null and the running() check reports it here, near the cause.
        main_->nextEvent(screen::kChallenge, mode);
        shift_fixture::Held<Level1_Challenges> shift(
            dynamic_cast<Level1_Challenges*>(main_->current()));
        EXPECT_TRUE(shift.running());
        // Set on Main, not through the info bar's pause, which would also halt the countup and
        // countdown clocks these tests measure.
        main_->paused = still;
        // Taken once the shift exists, so times given to at() count from the start of this shift
        // even when a test starts several in a row.
        t0_ = Engine::get().clock();
        return shift;
    }
    // Moves the clock to `ms` after the latest start.
    void at(plat::Ms ms) { Engine::get().advance(t0_ + ms - Engine::get().clock()); }
    // Counts the aircraft in play. The array holds the whole pool, most of it idle at the start:
    // with a pool of 30, for example, 5 are active.
    int active(const Level1_Challenges* s) const {
        return static_cast<int>(std::count_if(s->aircraftArray.begin(), s->aircraftArray.end(),
                                              [](const Aircraft* a) { return a->active; }));
    }

    // A plain pointer, because the stage takes ownership when Main is added to it.
    Main* main_ = nullptr;
    // Engine clock at the latest start(). With t0_ at 2000, at(5000) moves the clock to 7000,
    // whatever was advanced in between.
    plat::Ms t0_ = 0;
};

// Part seconds are cut off, not rounded: 59999 ms still reads 00:59. Minutes simply grow a third
// digit after 99, and a negative time reads as zero.
TEST(ChallengeClock, MinutesAndSeconds) {
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"},      {999, "00:00"},    {59999, "00:59"},    {60000, "01:00"},
        {599000, "09:59"}, {600000, "10:00"}, {6000000, "100:00"}, {-5, "00:00"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(challengeClockText(ms), text) << ms;
}

// One row per mode, run one after the other on the same Main. The three rule flags are checked in
// every row, so a flag left on by a mode that should not have it fails as well.
TEST_F(ChallengeTest, EachModeSetsUpItsPoolFlightsClockAndText) {
    // The clock flags exclude each other: a row has a countup, a countdown or neither, and a clock
    // that is not expected has to be a null pointer.
    struct Case {
        int mode;
        std::size_t pool;
        int active;
        bool countup, countdown;
        std::string mood, text;
    };
    const Case cases[] = {
        {1, 30, 5, true, false, "happy",
         "\nHow long can you last without a mishap?  No go-arounds allowed!"},
        {7, 30, 5, false, true, "happy", kHowManyText},
        {8, 60, 2, false, false, "happy",
         "There is a nation-wide ground stop.  How many planes can you park?"},
        {9, 30, 5, false, false, "neutral",
         "Don't be in a hurry to move traffic.  Just stick to the rules and you will be fine."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        main_->score = 30000;
        auto s = start(c.mode);
        EXPECT_EQ(s->aircraftArray.size(), c.pool);
        EXPECT_EQ(active(s), c.active);
        EXPECT_EQ(dynamic_cast<Aircraft_Challenges*>(s->aircraftArray[0]) != nullptr, true);
        EXPECT_EQ(s->bg->itemName(), "Level1_Challenges_bg");
        EXPECT_EQ(s->countupTimer != nullptr, c.countup);
        EXPECT_EQ(s->countdownTimer != nullptr, c.countdown);
        EXPECT_EQ(s->noPullups, c.mode == 1);
        EXPECT_EQ(s->groundStop, c.mode == 8);
        EXPECT_EQ(s->separationRules, c.mode == 9);
        EXPECT_TRUE(s->bothRunwaysTurnedOn && s->smallJetsTurnedOn);
        ASSERT_EQ(texts(s).size(), 1u);
        EXPECT_EQ(lastText(s), c.text);
        // Ground stop: no stand is taken at the start.
        EXPECT_EQ(s->stands.booked("apron1stand3"), c.mode != 8);
        // The clock lies below the info bar.
        plat::DisplayObject* clock = s->countupTimer
                                         ? static_cast<plat::DisplayObject*>(s->countupTimer)
                                         : s->countdownTimer;
        // Modes 8 and 9 have no clock, so there is no layer order to test. A lower child index is
        // drawn beneath a higher one.
        if (clock) {
            EXPECT_LT(s->childIndex(clock), s->childIndex(s->infoBar));
        }
        // Salary and level read "-" whatever the salary does.
        s->updateSalary(-2000);
        EXPECT_EQ(s->infoBar->salaryText->text, "-");
        EXPECT_EQ(s->infoBar->levelText->text, "-");
        // Ends the shift and collects it before the next row starts, so that two shifts never run
        // on the same clock.
        s->endLevel(0);
        Engine::get().collectGarbage();
    }
}

// Walks the stage numbers along the clock: stage 2 begins at 72 s and stage 6 at 453 s, tested one
// millisecond before and exactly on the tick. After that the action counter has to stay at 49
// while only the light-traffic timer keeps going.
TEST_F(ChallengeTest, HowLongRunsFiveTimedStagesThenOnlyLightTraffic) {
    auto s = start(1);
    EXPECT_EQ(s->timerInstance, 1);
    at(72000);
    EXPECT_EQ(s->timerInstance, 2);
    at(452999);
    EXPECT_EQ(s->timerActionCounter, 48);
    at(453000);
    EXPECT_EQ(s->timerActionCounter, 49);
    EXPECT_EQ(s->timerInstance, 6);
    // Pausing and resuming in stage 6 starts no main timer.
    s->infoBar->pauseFunction();
    // pauseFunction toggles, so this second call resumes. Both calls fall on the same clock time,
    // so the pause costs nothing and 700000 ms later reads as the full 11:40.
    s->infoBar->pauseFunction();
    at(700000);
    EXPECT_EQ(s->timerActionCounter, 49);
    EXPECT_EQ(s->timerInstance, 6);
    EXPECT_TRUE(s->timer36->running());
    EXPECT_EQ(s->countupTimer->counter, "11:40");
}

// The final score is the clock's time in milliseconds. A mishap at 65000 ends the shift 5500 ms
// later, at 70500, yet 65000 is what the result screen receives.
TEST_F(ChallengeTest, HowLongMishapStopsTheClockForGoodAndEndsWithItsTime) {
    auto s = start(1);
    at(65000);
    s->collision();
    s->collision();  // absorbed by the collision guard
    EXPECT_EQ(countText(s, "\nYour shift lasted exactly 01:05.  Can you beat that?"), 1);
    EXPECT_EQ(s->_lives, 0);
    // The player's pause neither restarts the clock nor stops the end timer.
    s->infoBar->pauseFunction();
    at(67000);
    s->infoBar->pauseFunction();
    // The pause from 65 s to 67 s did not push the end back to 72500. One millisecond before 70500
    // the shift is still the current screen, with its clock frozen at 01:05.
    at(70499);
    EXPECT_EQ(main_->current(), s);
    EXPECT_EQ(s->countupTimer->counter, "01:05");
    at(70500);
    Engine::get().collectGarbage();
    EXPECT_NE(dynamic_cast<ChallengeOver_String*>(main_->current()), nullptr);
    EXPECT_EQ(main_->score, 65000);
}

// Quitting at 90 s after pausing at 30 s scores 30000: the time spent paused is left out, and
// quitting needs no resume first.
TEST_F(ChallengeTest, QuitHowLongWhilePausedKeepsTheTimeUpToThePause) {
    auto s = start(1);
    at(30000);
    s->infoBar->pauseFunction();
    at(90000);
    EXPECT_EQ(s->countupTimer->counter, "00:30");
    s->endLevel(0);
    Engine::get().collectGarbage();
    EXPECT_NE(dynamic_cast<ChallengeOver_String*>(main_->current()), nullptr);
    EXPECT_EQ(main_->score, 30000);
}

// The display counts down from 300 s although the clock completes after 299 s of running time.
// After 100 s it shows 300 - 100 = 200 s, which is 03:20, and it keeps that through the 60 s
// pause.
TEST_F(ChallengeTest, CountdownCompletesOnceAfter299sAndPausesKeepItsTime) {
    auto s = start(7);
    at(100000);
    s->infoBar->pauseFunction();
    at(160000);
    EXPECT_EQ(s->countdownTimer->time_txt->text, "03:20");
    s->infoBar->pauseFunction();
    // 60 s paused: the clock completes 299 s of running time after its start.
    at(358950);
    // Running time here is 358950 - 60000 = 298950 ms, 50 ms short of completion.
    EXPECT_FALSE(s->countdownTimer->complete());
    EXPECT_EQ(s->countdownTimer->time_txt->text, "00:01");
    // Set just before completion because the closing text adds up both counters at that moment: 4
    // + 3 = 7.
    main_->landings = 4;
    main_->departures = 3;
    at(359000);
    EXPECT_TRUE(s->countdownTimer->complete());
    const std::string great = "\nGreat work!  You moved a total of 7 aircraft in five minutes.";
    EXPECT_EQ(countText(s, great), 1);
    // A resume after the end shows nothing again and starts no clock.
    s->infoBar->pauseFunction();
    s->infoBar->pauseFunction();
    at(360000);
    EXPECT_EQ(countText(s, great), 1);
    // Moves during the 5.5 s still count.
    main_->departures = 5;
    // The end comes 5500 ms after completion at 359000. The score is summed again at that point,
    // so it is 4 + 5 = 9 while the text already shown said 7.
    at(364500);
    Engine::get().collectGarbage();
    EXPECT_NE(dynamic_cast<ChallengeOver_Int*>(main_->current()), nullptr);
    EXPECT_EQ(main_->score, 9);
    EXPECT_EQ(main_->challenge, 7);
}

// Covers two modes in turn. The ground stop starts its single stage again when its ticks run out,
// and the timed mode lets its countdown finish even though a mishap has already begun to end the
// shift.
TEST_F(ChallengeTest, OneStageModesRepeatTheirStageAndAMishapLeavesTheCountdownRunning) {
    const std::string groundStop =
        "There is a nation-wide ground stop.  How many planes can you park?";
    auto s = start(8);
    at(599999);
    EXPECT_EQ(countText(s, groundStop), 1);
    at(600000);  // the 60 ticks of 10 s are used up: the stage starts again
    EXPECT_EQ(countText(s, groundStop), 2);
    EXPECT_TRUE(s->timer0612->running());
    // The action counter runs on through the repeat instead of starting over: 60 ticks in the
    // first pass, then the first tick of the second pass makes 61.
    at(610000);
    EXPECT_EQ(s->timerActionCounter, 61);
    s->endLevel(0);
    Engine::get().collectGarbage();

    s = start(7);
    at(296000);
    // Departures are left at zero, so the total is the two landings. The score takes that value at
    // the mishap itself, before the end timer has run.
    main_->landings = 2;
    s->collision();
    EXPECT_EQ(lastText(s), "\nYou might want to give it another try.");
    EXPECT_EQ(s->_score, 2);
    at(299000);
    EXPECT_EQ(countText(s, "\nGreat work!  You moved a total of 2 aircraft in five minutes."), 1);
    // The end is counted from the mishap: 296000 + 5500 = 301500. Completing at 299000 adds its
    // text but does not move the end to 304500.
    at(301500);
    Engine::get().collectGarbage();
    EXPECT_NE(dynamic_cast<ChallengeOver_Int*>(main_->current()), nullptr);
    EXPECT_EQ(main_->score, 2);
}

// In the ground stop the landings alone make both the text and the score. The separation mode has
// no score screen and returns to the options.
TEST_F(ChallengeTest, GroundStopMishapQuotesTheLandingsAndSeparationEndsOnTheOptions) {
    auto s = start(8);
    main_->landings = 11;
    s->collision();
    EXPECT_EQ(lastText(s),
              "\nYou successfully parked 11 aircraft before inevitably running out "
              "of room.");
    at(5500);
    Engine::get().collectGarbage();
    EXPECT_NE(dynamic_cast<ChallengeOver_Int*>(main_->current()), nullptr);
    EXPECT_EQ(main_->score, 11);
    EXPECT_EQ(main_->challenge, 8);

    s = start(9);
    s->collision();
    EXPECT_EQ(lastText(s), "\nTsk, tsk.  Now that's just plain unfortunate.");
    s->endLevel(0);  // a quit ends it at once, the same way
    Engine::get().collectGarbage();
    EXPECT_NE(dynamic_cast<Options*>(main_->current()), nullptr);
}

// Started with traffic moving, so the mishap has to come from the aircraft's own conflict check
// and not from a direct call to collision(). The two aircraft must produce one text between them,
// not one each.
TEST_F(ChallengeTest, ARealCollisionIsOneMishapWithOneText) {
    auto s = start(8, false);
    // Takes the opening traffic out of play, so that only the pair set up below can collide.
    for (Aircraft* a : s->aircraftArray)
        a->active = false;
    Aircraft* a = s->aircraftArray[10];
    Aircraft* b = s->aircraftArray[11];
    // Both stand on the ground at x 400, only 10 apart in y. Position is written to the aircraft
    // and to its body together, because the two are separate values and must agree before the
    // first frame. Equal headings keep either from turning.
    for (auto [c, y, speed] : {std::tuple{a, 300.0, 0.0}, std::tuple{b, 310.0, 0.02}}) {
        c->active = true;
        c->altitude = 0;
        c->altitudeChangeEnabled = false;
        c->posX = c->body->x = 400;
        c->posY = c->body->y = y;
        c->heading = c->headingAssigned = 90;
        c->speed = speed;
    }
    Engine::get().stepFrames(80);
    EXPECT_FALSE(a->active || b->active);
    EXPECT_EQ(countText(s,
                        "\nYou successfully parked 0 aircraft before inevitably running out "
                        "of room."),
              1);
    EXPECT_EQ(s->_lives, 0);
}

// The timed mode is the control: by 185 s it has brought two light arrivals, so finding none in
// the separation mode at the same moment means they were withheld and not merely late.
TEST_F(ChallengeTest, SeparationBringsNoLightTraffic) {
    for (int mode : {7, 9}) {
        SCOPED_TRACE(mode);
        auto s = start(mode);
        at(185000);
        const int small = static_cast<int>(std::count_if(
            s->aircraftArray.begin(), s->aircraftArray.end(),
            [](const Aircraft* a) { return a->active && a->flightPlan == Plan::k36arrival; }));
        EXPECT_EQ(small, mode == 9 ? 0 : 2);
        s->endLevel(0);
        Engine::get().collectGarbage();
    }
}

// A refused go-around changes neither the plan nor the score, both high on the approach and just
// above the ground. The second half shows that the same call in another mode is accepted and costs
// 1000.
TEST_F(ChallengeTest, HowLongRefusesEveryGoAround) {
    auto s = start(1);
    Aircraft* a = s->aircraftArray[0];
    ASSERT_EQ(a->flightPlan, Plan::k06arrival);
    for (double altitude : {400.0, 12.0}) {
        a->altitude = altitude;
        a->makeGoAround();
        EXPECT_EQ(a->flightPlan, Plan::k06arrival);
        EXPECT_EQ(lastText(s), kRefusal);
        EXPECT_EQ(s->_score, 30000);
    }
    s->endLevel(0);
    Engine::get().collectGarbage();
    s = start(7);
    a = s->aircraftArray[0];
    a->altitude = 400;
    const int before = s->_score;
    a->makeGoAround();
    EXPECT_EQ(a->flightPlan, Plan::goAround);
    EXPECT_EQ(s->_score, before - 1000);
}

// Every challenge mode is started by its own box on the options screen, from
// its own record, and its result is shown on its own screen and kept under its
// own key.
class ChallengeModeRecords : public ChallengeTest {
  protected:
    // The base SetUp runs first because it installs its own factory, which this one then replaces.
    // The process number in the folder name keeps test processes running side by side apart, and
    // clearing the folder first means that no earlier best score can be compared against.
    void SetUp() override {
        ChallengeTest::SetUp();
        store_ =
            std::filesystem::temp_directory_path() / ("nuvo-modes-" + std::to_string(::getpid()));
        std::filesystem::remove_all(store_);
        std::filesystem::create_directories(store_);
        plat::LocalStore::setFolder(store_.string());
        Main::shiftFactory() = [this](int code,
                                      const RunState& run) -> std::unique_ptr<plat::DisplayObject> {
            started_.push_back({code, run.timerInstance});
            return std::make_unique<Recorded>(run);
        };
    }
    // The base TearDown goes first: it drops the factory, whose lambda holds this fixture's
    // pointer, and resets the engine. The store is pointed back at the shared test folder before
    // the temporary one is deleted.
    void TearDown() override {
        ChallengeTest::TearDown();
        plat::LocalStore::setFolder(testStoreFolder());
        std::filesystem::remove_all(store_);
    }
    // Clicks through the stage at the middle of the item's bounds, so an item covered by another
    // would not get the click. A failed ASSERT leaves only this helper, so the calling test
    // continues and must check the outcome itself.
    static void click(plat::DisplayObject* item) {
        ASSERT_NE(item, nullptr);
        const plat::Rect r = item->getBounds(nullptr);
        plat::Stage::get().click(r.x + r.w / 2, r.y + r.h / 2);
        Engine::get().stepFrames(1);
    }
    // Searches direct children only and returns the first with both the type and the name. It
    // gives null when there is none, which click() then reports as a failure.
    template <class T>
    static T* childNamed(const plat::DisplayObject* parent, const std::string& name) {
        for (int i = 0; i < parent->numChildren(); ++i)
            if (auto* c = dynamic_cast<T*>(parent->childAt(i)); c && c->name == name) return c;
        return nullptr;
    }
    // Needs the whole text of a direct child to be equal. A label that is part of a longer text,
    // or lies deeper in the tree, is not found.
    static bool showsText(const plat::DisplayObject* screen, const std::string& text) {
        for (int i = 0; i < screen->numChildren(); ++i)
            if (auto* t = dynamic_cast<const plat::TextField*>(screen->childAt(i));
                t && t->text == text)
                return true;
        return false;
    }

    std::filesystem::path store_;
    std::vector<std::pair<int, int>> started_;  // screen code and argument
};

// Runs every record of the mode table through the player's whole path: option box, play button,
// briefing if it has one, shift, mishap, result screen and stored best score. A mode added to the
// table is covered without a change here.
TEST_F(ChallengeModeRecords, EachBoxStartsItsModeAndItsResultIsKeptUnderItsKey) {
    std::set<std::string> names, keys;
    for (const ChallengeMode& m : challengeModes()) {
        SCOPED_TRACE(m.name);
        // insert reports false for a value already present, so two modes sharing a name fail here.
        // Lookups are compared by address: they have to return the table's own record, not an
        // equal copy.
        EXPECT_TRUE(names.insert(m.name).second);
        EXPECT_EQ(challengeModeNamed(m.name), &m);
        ASSERT_FALSE(m.stages.empty());
        EXPECT_TRUE(m.stages.front().opens);
        // Its later stages' numbers start it too, at its first stage.
        EXPECT_EQ(challengeModeOf(m.number), &m);
        // Stage numbers follow on from the mode's number. A mode numbered 1 with six stages, for
        // instance, owns 1 to 6, so the next mode can start no lower than 7.
        EXPECT_EQ(challengeModeOf(m.number + static_cast<int>(m.stages.size()) - 1), &m);
        // An empty key means the mode keeps no best score, so several modes may have one. Keys in
        // use must differ, or one mode would overwrite another's record.
        if (m.bestKey[0] != '\0') {
            EXPECT_TRUE(keys.insert(m.bestKey).second);
        }

        // Emptied for each mode, so that the size check below counts this mode's start alone.
        started_.clear();
        main_->nextEvent(screen::kOptions, 1);
        auto* options = dynamic_cast<Options*>(main_->current());
        ASSERT_NE(options, nullptr);
        click(childNamed<plat::CheckBox>(options, m.optionBox));
        click(options->playButton2);
        // With a briefing, the options' play button must not start a shift yet; it starts only
        // from the briefing's own button.
        if (m.briefing) {
            EXPECT_TRUE(started_.empty());
            auto* brief = dynamic_cast<SepInstructions*>(main_->current());
            ASSERT_NE(brief, nullptr);
            click(brief->playButton);
        }
        ASSERT_EQ(started_.size(), 1u);
        EXPECT_EQ(started_[0], std::make_pair(screen::kChallenge, m.number));
        Engine::get().collectGarbage();
        // Taken after the garbage collection, once the options and briefing screens are done with.
        // Its running() turns false when the shift has ended, which is checked after the mishap.
        shift_fixture::Held<Level1_Challenges> s(
            dynamic_cast<Level1_Challenges*>(main_->current()));
        ASSERT_TRUE(s.running());
        EXPECT_EQ(s->modeRecord(), &m);
        EXPECT_EQ(s->mode(), m.number);
        EXPECT_EQ(s->timerInstance, m.number);
        EXPECT_EQ(s->aircraftArray.size(), static_cast<std::size_t>(m.pool));
        EXPECT_EQ(lastText(s), m.openingText);

        // A mishap ends it on its result screen, 5.5 s later.
        main_->paused = true;
        // Unequal values, so that a result showing landings alone (3) differs from one showing the
        // sum (5).
        main_->landings = 3;
        main_->departures = 2;
        s->collision();
        Engine::get().advance(5500);
        Engine::get().collectGarbage();
        EXPECT_FALSE(s.running());
        plat::DisplayObject* shown = main_->current();
        ASSERT_NE(shown, nullptr);
        // A mode that ends on the options has no result to keep, so it must have no key either,
        // and the checks on labels and stored scores do not apply.
        if (m.resultScreen == screen::kOptions) {
            EXPECT_NE(dynamic_cast<Options*>(shown), nullptr);
            EXPECT_EQ(m.bestKey[0], '\0');
            continue;
        }
        if (m.resultScreen == screen::kChallengeTime) {
            EXPECT_NE(dynamic_cast<ChallengeOver_String*>(shown), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<ChallengeOver_Int*>(shown), nullptr);
        }
        auto* result = dynamic_cast<ChallengeOver*>(shown);
        ASSERT_NE(result, nullptr);
        // Modes can share a result screen, so the screen code alone does not identify one. The
        // challenge number that Main keeps decides whose label and key are used.
        EXPECT_EQ(challengeModeShownOn(m.resultScreen, main_->challenge), &m);
        EXPECT_TRUE(showsText(result, m.resultLabel));
        EXPECT_EQ(result->score, main_->score);
        // Opens the store anew and reads the value back. The folder began empty and each key is
        // used once, so the first score has to be the best one.
        EXPECT_EQ(plat::LocalStore("userData").getNumber(m.bestKey), main_->score);
    }
    EXPECT_EQ(challengeModeNamed("no-such-mode"), nullptr);
    // Numbers on either side of the table give null instead of the nearest mode.
    for (int number : {0, 10, 11, -1})
        EXPECT_EQ(challengeModeOf(number), nullptr) << number;
    // A counting screen after no counting mode compares with nothing.
    EXPECT_EQ(challengeModeShownOn(screen::kChallengeCount, 0), nullptr);
}

// --- on a quiet field ---

template <int Mode>
class ModeShift : public Recorded {
  public:
    // The mode is a template argument because the field builds its shift from a type and leaves no
    // place to pass a number.
    explicit ModeShift(const RunState& run) : Recorded(inMode(run)) {}

  private:
    // Static because it runs before the base is constructed. It takes the run state by value, so
    // the caller's copy keeps its own timerInstance.
    static RunState inMode(RunState run) {
        run.timerInstance = Mode;
        return run;
    }
};

using SepField = replay::Field<ModeShift<Level1_Challenges::kSeparation>>;

// Altitude 0 alone is not enough: the descent must also have been switched off.
bool touchedDown(const Aircraft* a) {
    return a->altitude == 0 && !a->altitudeChangeEnabled;
}

// Each segment field holds the array position of the aircraft claiming it, or -1 when free. A
// landing is tested against both segments of its own runway, but against the crossing runway only
// over its full length, because traffic east of the crossing is already past it.
TEST(ChallengeSeparation, TouchdownIsTestedAgainstTheSegments) {
    const std::string busy =
        "You cannot have an aircraft landing while another aircraft is still on the runway.";
    const std::string crossing =
        "You cannot have an aircraft landing while the crossing runway is in use.";
    struct Case {
        int code;
        // Pointer to the one field claimed before the landing. Null leaves every segment free,
        // which is the case without a breach.
        int Level1_Challenges::*segment;
        std::string text;  // "" no breach
    };
    const Case cases[] = {
        {1, nullptr, ""},
        {1, &Level1_Challenges::s06FullLengthInUse, busy},
        {1, &Level1_Challenges::s06EastOf12InUse, busy},
        {1, &Level1_Challenges::s12FullLengthInUse, crossing},
        {1, &Level1_Challenges::s12EastOf06InUse, ""},
        {2, &Level1_Challenges::s06EastOf12InUse, ""},
        {2, &Level1_Challenges::s06FullLengthInUse, crossing},
        {2, &Level1_Challenges::s12EastOf06InUse, busy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.text);
        SepField f;
        // 29 stands for some other aircraft's array position, so the arriving aircraft finds the
        // segment taken by a stranger.
        if (c.segment) f.shift->*c.segment = 29;
        Aircraft* a = f.spawn(c.code);
        a->apron = 1;
        ASSERT_TRUE(f.fly(
            a, [a] { return touchedDown(a); }, 3000, nullptr));
        // A breach costs 2000, so 30000 becomes 28000, and adds one text after the opening one.
        EXPECT_EQ(f.shift->_score, c.text.empty() ? 30000 : 28000);
        EXPECT_EQ(texts(f.shift).size(), c.text.empty() ? 1u : 2u);
        if (!c.text.empty()) {
            EXPECT_EQ(lastText(f.shift), c.text);
        }
        // The landing takes the full length even when the test failed: the stranger's 29 is
        // replaced by its own position.
        EXPECT_EQ(c.code == 1 ? f.shift->s06FullLengthInUse : f.shift->s12FullLengthInUse,
                  a->arrayPos);
    }
}

// Follows the claim through the hit-test counter: at 5 the full length is free again and the part
// east of the crossing is held, at 6 that is freed too and the landing is counted.
TEST(ChallengeSeparation, ALandingMovesItsClaimPastTheCrossingAndFreesItAtTheExit) {
    for (int code : {1, 2}) {
        SCOPED_TRACE(code);
        SepField f;
        // References, so the later checks read the live fields after each flight and not the
        // values from the start.
        int& full = code == 1 ? f.shift->s06FullLengthInUse : f.shift->s12FullLengthInUse;
        int& east = code == 1 ? f.shift->s06EastOf12InUse : f.shift->s12EastOf06InUse;
        Aircraft* a = f.spawn(code);
        a->apron = 1;
        ASSERT_TRUE(f.fly(
            a, [a] { return a->hitTestCounter == 5; }, 4000, nullptr));
        EXPECT_EQ(full, -1);
        EXPECT_EQ(east, a->arrayPos);
        ASSERT_TRUE(f.fly(
            a, [a] { return a->hitTestCounter == 6; }, 400, nullptr));
        EXPECT_EQ(east, -1);
        EXPECT_EQ(f.main->landings, 1);
    }
    // Taken over on the way: the earlier owner frees nothing.
    SepField f;
    Aircraft* a = f.spawn(1);
    a->apron = 1;
    ASSERT_TRUE(f.fly(
        a, [a] { return touchedDown(a); }, 3000, nullptr));
    // Another aircraft takes the claim after touchdown. A segment is released only by the aircraft
    // whose position it still holds, so 29 must survive this landing's exit.
    f.shift->s06FullLengthInUse = 29;
    ASSERT_TRUE(f.fly(
        a, [a] { return a->hitTestCounter == 6; }, 600, nullptr));
    EXPECT_EQ(f.shift->s06FullLengthInUse, 29);
    EXPECT_EQ(f.shift->s06EastOf12InUse, -1);
}

// Flies a spawned departure to its line-up point, held there.
Aircraft* lineUpAt(SepField& f, int code, const char* stand, int apron, bool early) {
    // Code 5 taxis to runway 12, the other codes to 06. The stand is booked by hand because a
    // spawned aircraft has not taken one by parking.
    Aircraft* a = f.spawn(code);
    a->parkingSpot = stand;
    a->apron = apron;
    f.shift->stands.setBooked(stand, true);
    a->commenceTaxi(code == 5 ? std::optional<int>(12) : std::optional<int>(6));
    if (!f.fly(
            a, [a] { return a->stopForAtc; }, 3000, nullptr, false))
        return nullptr;
    a->lineUp();
    // The early path clears the take-off while the aircraft is still moving into position, and
    // returns before it rolls. The held path waits for a second stop at the line-up point. Either
    // gives null if a stop is not reached in time.
    if (early) {
        a->takeoff();
        return a;
    }
    if (!f.fly(
            a, [a] { return a->stopForAtc; }, 3000, nullptr, false))
        return nullptr;
    return a;
}

// A roll can begin inside takeoff() or later, when an aircraft cleared early reaches its position.
// Both paths must make the same test, so the rows mix them. Codes 3 and 4 use runway 06 and code 5
// uses 12.
TEST(ChallengeSeparation, TakeOffRollsAreTestedOnBothPathsAndFreedAtLiftOff) {
    const std::string busy =
        "You cannot have an aircraft departing while another aircraft is still on the runway.";
    const std::string crossing =
        "You cannot have an aircraft departing while the crossing runway is in use.";
    struct Case {
        int code;
        const char* stand;
        int apron;
        bool early;
        int Level1_Challenges::*segment;
        std::string text;
    };
    const Case cases[] = {
        {3, "apron1stand3", 1, false, &Level1_Challenges::s12FullLengthInUse, crossing},
        {3, "apron1stand3", 1, true, &Level1_Challenges::s06EastOf12InUse, busy},
        {4, "apron2stand4", 2, false, &Level1_Challenges::s06FullLengthInUse, busy},
        {4, "apron2stand4", 2, true, &Level1_Challenges::s12EastOf06InUse, ""},
        {5, "apron2stand2", 2, false, &Level1_Challenges::s06EastOf12InUse, ""},
        {5, "apron2stand2", 2, true, &Level1_Challenges::s06FullLengthInUse, crossing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.early ? " early " : " held ") + c.text);
        SepField f;
        f.shift->*c.segment = 29;
        Aircraft* a = lineUpAt(f, c.code, c.stand, c.apron, c.early);
        ASSERT_NE(a, nullptr);
        // From the held position the phase changes to rolling within the call itself. An early
        // clearance gets there by flying on, which the wait below covers.
        if (!c.early) {
            EXPECT_EQ(a->flightPhase, Phase::liningUp);
            a->takeoff();
            EXPECT_EQ(a->flightPhase, Phase::rolling);
        }
        ASSERT_TRUE(f.fly(
            a, [a] { return a->flightPhase == Phase::rolling; }, 3000, nullptr));
        // The runway's full length belongs to the rolling aircraft even if a stranger held it
        // before, and goes back to -1 at lift-off.
        int& own = c.code == 5 ? f.shift->s12FullLengthInUse : f.shift->s06FullLengthInUse;
        EXPECT_EQ(own, a->arrayPos);
        EXPECT_EQ(f.shift->_score, c.text.empty() ? 30000 : 28000);
        if (!c.text.empty()) {
            EXPECT_EQ(lastText(f.shift), c.text);
        }
        ASSERT_TRUE(f.fly(
            a, [a] { return a->flightPhase == Phase::departed; }, 3000, nullptr));
        EXPECT_EQ(own, -1);
        EXPECT_EQ(f.main->departures, 1);
    }
}

// An aborted roll turns into an arrival, so it leaves by the runway exit and counts as a landing.
// It differs from a normal landing in keeping the full length of 06, which also bars runway 12,
// beyond the crossing.
TEST(ChallengeSeparation, AnAbortedRollBlocksBothRunwaysUntilItsRunwayExit) {
    SepField f;
    Aircraft* a = lineUpAt(f, 3, "apron1stand3", 1, false);
    ASSERT_NE(a, nullptr);
    a->takeoff();
    ASSERT_EQ(f.shift->s06FullLengthInUse, a->arrayPos);
    // The condition never comes true, so this only lets the roll run on for a short span before
    // the abort; the result is ignored on purpose.
    f.fly(
        a, [] { return false; }, 10, nullptr);
    a->abortTakeOff();
    ASSERT_EQ(a->flightPlan, Plan::k06arrival);
    // At counter 5 a normal landing has already exchanged its claim for the eastern part. Here the
    // full length must still be held.
    ASSERT_TRUE(f.fly(
        a, [a] { return a->hitTestCounter == 5 && a->posX > 700; }, 3000, nullptr));
    EXPECT_EQ(f.shift->s06FullLengthInUse, a->arrayPos);
    ASSERT_TRUE(f.fly(
        a, [a] { return a->hitTestCounter == 6; }, 600, nullptr));
    EXPECT_EQ(f.shift->s06FullLengthInUse, -1);
    EXPECT_EQ(f.main->landings, 1);
}

// The stranger's 29 stays in place after touchdown, which shows that the landing wrote no claim of
// its own, and the only text is the opening one.
TEST(ChallengeSeparation, OtherModesTestNothingAndClaimNothing) {
    replay::Field<ModeShift<Level1_Challenges::kHowLong>> f;
    f.shift->s06FullLengthInUse = 29;
    Aircraft* a = f.spawn(1);
    a->apron = 1;
    ASSERT_TRUE(f.fly(
        a, [a] { return touchedDown(a); }, 3000, nullptr));
    EXPECT_EQ(f.shift->s06FullLengthInUse, 29);
    EXPECT_EQ(f.shift->_score, 30000);
    EXPECT_EQ(texts(f.shift).size(), 1u);
}

// --- ground stop ---

using StopField = replay::Field<ModeShift<Level1_Challenges::kGroundStop>>;

// The heading must have reached its assigned value as well, so a halt in the middle of a turn does
// not count.
bool stopped(const Aircraft* a) {
    return a->speed == 0 && a->heading == a->headingAssigned;
}

// Lands one arrival and flies it until it parks or stops for good.
Aircraft* landAndStop(StopField& f, int code, int apron) {
    // Counter 6 marks the runway exit, so stops before it are passed over, and so is a halt at 7.
    // The result of the flight is not checked: an aircraft that runs out of time is returned all
    // the same, and the caller's checks have to catch it.
    Aircraft* a = f.spawn(code);
    a->apron = apron;
    f.fly(
        a, [a] { return a->hitTestCounter > 5 && a->hitTestCounter != 7 && stopped(a); }, 6000,
        nullptr);
    return a;
}

// Arrivals alternate between codes 1 and 2 and fill stands 1 to 4 in that order. With no stand
// left, the fifth stops at heading 240 in its taxi phase, and since nothing departs it blocks the
// way for good.
TEST(ChallengeGroundStop, TheSouthApronFillsAndTheFifthStopsAtTheStandOneTurn) {
    StopField f;
    f.shift->groundStop = true;
    std::vector<Aircraft*> parked;
    for (int i = 0; i < 4; ++i) {
        Aircraft* a = landAndStop(f, 1 + i % 2, 1);
        EXPECT_EQ(a->flightPhase, Phase::loading);
        EXPECT_EQ(a->parkingSpot, "apron1stand" + std::to_string(i + 1));
        parked.push_back(a);
    }
    // Taken once the fifth has still to land, so any payment after this point, to it or to a
    // parked aircraft, would show as a longer list.
    const std::size_t pays = f.shift->pays.size();
    Aircraft* fifth = landAndStop(f, 1, 1);
    EXPECT_EQ(fifth->heading, 240);
    EXPECT_EQ(fifth->speed, 0);
    EXPECT_EQ(fifth->flightPhase, Phase::taxiInCrossed);
    EXPECT_EQ(fifth->flightPlan, Plan::k06arrival);
    EXPECT_TRUE(f.shift->apron1full);
    // Never unloads, never paid, stays there.
    const double x = fifth->posX;
    plat::Engine::get().stepFrames(1200);
    EXPECT_EQ(fifth->posX, x);
    EXPECT_EQ(f.shift->pays.size(), pays);
    // The parked ones never ask for taxi, also after a pause and resume.
    f.shift->infoBar->pauseFunction();
    f.shift->infoBar->pauseFunction();
    plat::Engine::get().stepFrames(1200);
    for (Aircraft* a : parked) {
        EXPECT_EQ(a->flightPhase, Phase::loading);
        // The symbol may not have been created at all, which is as good as hidden here.
        EXPECT_TRUE(!a->requestingTaxiSymbol || !a->requestingTaxiSymbol->visible);
    }
    // The sixth queues behind the fifth.
    Aircraft* sixth = f.spawn(2);
    sixth->apron = 1;
    // stopForTraffic holds the array position of the aircraft ahead, so this waits until the sixth
    // has stopped because of the fifth in particular.
    ASSERT_TRUE(f.fly(
        sixth, [&] { return sixth->stopForTraffic == fifth->arrayPos; }, 6000, nullptr));
    EXPECT_FALSE(sixth->exploding);
}

// The first west arrival parks on stand 1 and opens the overflow. The next two are sent there,
// counted 1 and 2, and with the overflow used up the fourth takes stand 2, which had stayed
// unbooked all along.
TEST(ChallengeGroundStop, WestArrivalsOpenTheOverflowTwoAtATime) {
    StopField f;
    f.shift->groundStop = true;
    // Before any arrival reached west stand 1 nothing is diverted.
    Aircraft* first = landAndStop(f, 2, 2);
    EXPECT_EQ(first->parkingSpot, "apron2stand1");
    EXPECT_EQ(f.shift->apron2overflow, 0);
    Aircraft* second = landAndStop(f, 2, 2);
    EXPECT_NEAR(second->posX, 536, 15);
    EXPECT_NEAR(second->posY, 326, 15);
    EXPECT_EQ(second->flightPhase, Phase::taxiInCrossed);
    EXPECT_EQ(f.shift->apron2overflow, 1);
    EXPECT_FALSE(f.shift->stands.booked("apron2stand2"));
    Aircraft* third = f.spawn(2);
    third->apron = 2;
    // The third gets no further than the queue behind the second, yet it is already counted as
    // diverted.
    ASSERT_TRUE(f.fly(
        third, [&] { return third->stopForTraffic == second->arrayPos; }, 6000, nullptr));
    EXPECT_EQ(f.shift->apron2overflow, 2);
    Aircraft* fourth = landAndStop(f, 1, 2);
    EXPECT_EQ(fourth->parkingSpot, "apron2stand2");
    EXPECT_EQ(fourth->flightPhase, Phase::loading);
}

// Setting the counter to 0 by hand gives the state the first west arrival leaves behind, so a
// single landing is enough to reach the diversion.
TEST(ChallengeGroundStop, ARunway06ArrivalDivertedToTheOverflowKeepsItsPlan) {
    StopField f;
    f.shift->groundStop = true;
    f.shift->apron2overflow = 0;
    Aircraft* a = landAndStop(f, 1, 2);
    EXPECT_NEAR(a->posX, 536, 15);
    EXPECT_NEAR(a->posY, 326, 15);
    EXPECT_EQ(a->flightPlan, Plan::k06arrival);
    EXPECT_EQ(f.shift->apron2overflow, 1);
}

// Outside the ground stop a full apron makes the arrival wait in the apron's holding slot, from
// which it can still reach a stand once one is freed.
TEST(ChallengeGroundStop, WithoutTheGroundStopAFullApronHoldsAsInTheBase) {
    replay::Field<ModeShift<Level1_Challenges::kHowLong>> f;
    // Booked by hand, which fills the apron without landing four aircraft first.
    for (const char* n : {"apron1stand1", "apron1stand2", "apron1stand3", "apron1stand4"})
        f.shift->stands.setBooked(n, true);
    Aircraft* a = f.spawn(1);
    a->apron = 1;
    // holdingSlot gives a pointer to the slot, so it is read afresh on each check and matches once
    // this very aircraft is the one waiting.
    ASSERT_TRUE(f.fly(
        a, [&] { return *f.shift->stands.holdingSlot(1) == a; }, 6000, nullptr));
    EXPECT_EQ(a->speed, 0);
    EXPECT_FALSE(f.shift->apron1full);
    // Passing the stand-1 turn sets the flag, with no effect.
    f.shift->stands.setBooked("apron1stand1", false);
    // Frees the slot and lets the holder roll to stand 1 as in the base.
    releaseHolding(*f.shift, 1);
    ASSERT_TRUE(f.fly(
        a, [a] { return replay::Field<>::parked(a); }, 3000, nullptr));
    EXPECT_TRUE(f.shift->apron1full);
}

}  // namespace
