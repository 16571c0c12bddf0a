// Menu and result screens: where every button leads, the options screen's
// choices, the ratings, mm:ss and the best results kept on the device.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/sounds.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/sound.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "shell/main.h"
#include "shell/results.h"
#include "shell/scoreboard.h"
#include "shell/screens.h"
#include "shift/level1_challenges.h"
#include "tests/test_support.h"

namespace {

// One request to Main's shift factory, with the run as it stood at that moment.
struct ShiftCall {
    int code;
    int timerInstance;
    int score;
    double lives;
};

// Takes the place of a real shift on the stage. Main has something to show and remove, and no
// traffic has to run.
class StubShift : public plat::Sprite {
  public:
    explicit StubShift(int c) : code(c) { name = "StubShift"; }
    int code;
};

class ScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::Engine::get().resetForTests();
        plat::loadArt(std::string(NUVO_SOURCE_DIR) + "/assets");
        plat::SoundSystem::init(NUVO_SOUND_DIR, false);
        // Process id and test name together keep tests that run at the same time out of each
        // other's saved results.
        dir_ = std::filesystem::temp_directory_path() /
               ("nuvo-screens-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process that had the same id would bring old bests into this
        // test.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        plat::LocalStore::setFolder(dir_.string());
        // Main asks this factory for each shift it starts. The lambda holds the fixture's address,
        // so it must not stay in place after the test; TearDown takes it out again.
        Main::shiftFactory() = [this](int code, const RunState& run) {
            calls.push_back({code, run.timerInstance, run.score, run.lives});
            return std::unique_ptr<plat::DisplayObject>(std::make_unique<StubShift>(code));
        };
    }
    void TearDown() override {
        // The engine goes first, so Main and its screens are gone before the factory and the store
        // folder they use are changed.
        plat::Engine::get().resetForTests();
        Main::shiftFactory() = nullptr;
        plat::LocalStore::setFolder(testStoreFolder());
        std::filesystem::remove_all(dir_);
    }

    // A fresh game: Main on the stage, showing the title screen.
    Main* start() {
        // The stage owns Main; the member is a plain pointer that TearDown's reset leaves
        // dangling.
        main = plat::Stage::get().addChild(std::make_unique<Main>());
        return main;
    }
    template <class T>
    T* show(int code) {
        // nextEvent puts the new screen on top and leaves the earlier one in place; when a button
        // is clicked, the old screen removes itself. Tests that call show() therefore drop child 1
        // by hand before they count screens. Child 0 is Sounds.
        main->nextEvent(code, 1);
        auto* s = dynamic_cast<T*>(main->current());
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Clicks the middle of an item, as the player would.
    static void click(plat::DisplayObject* item) {
        // ASSERT_NE returns from this helper alone, so the calling test carries on after a missing
        // item.
        ASSERT_NE(item, nullptr);
        const plat::Rect r = item->getBounds(nullptr);
        plat::Stage::get().click(r.x + r.w / 2, r.y + r.h / 2);
        // A clicked screen is removed after its handler has run, not inside it. The extra frame
        // lets that happen before the test looks at Main's children.
        plat::Engine::get().stepFrames(1);
    }
    // Children of Main above Sounds: the screens and shifts shown.
    int screensShown() const { return main->numChildren() - 1; }
    // Asks the store itself for its file, so the tests that damage the file hit the right one. It
    // depends on the folder set in SetUp.
    std::string storePath() const { return plat::LocalStore("userData").path(); }

    Main* main = nullptr;
    std::vector<ShiftCall> calls;
    std::filesystem::path dir_;
};

TEST(Ratings, LaddersAtAndAroundEveryBound) {
    struct Case {
        int salary;
        double mishaps;
        const char* intermission;
        const char* gameOver;
    };
    // Each bound is tested on both sides and is strict: 190000 is still TERRIFIC!, 190001 is
    // PERFECT!. A single mishap bars the top rating on both ladders. Two mishaps give YOU CAN DO
    // BETTER between shifts whatever the salary, while the game-over ladder goes on by salary:
    // 450000 with two is still EXCELLENT JOB!.
    const Case cases[] = {
        {190001, 0, "PERFECT!", "A REASONABLE EFFORT"},
        {190000, 0, "TERRIFIC!", "A REASONABLE EFFORT"},
        {200000, 2, "YOU CAN DO BETTER", "A REASONABLE EFFORT"},
        {190001, 1, "TERRIFIC!", "A REASONABLE EFFORT"},
        {185001, 1, "TERRIFIC!", "A REASONABLE EFFORT"},
        {185000, 1, "GOOD JOB", "A REASONABLE EFFORT"},
        {175001, 0, "GOOD JOB", "A REASONABLE EFFORT"},
        {175000, 0, "NICE JOB", "A REASONABLE EFFORT"},
        {170000, 1, "NICE JOB", "A REASONABLE EFFORT"},
        {165001, 0, "NICE JOB", "A REASONABLE EFFORT"},
        {165000, 0, "NOT BAD", "A REASONABLE EFFORT"},
        {-5000, 1, "NOT BAD", "A REASONABLE EFFORT"},
        {420001, 0, "PERFECT!", "PERFECT JOB!"},
        {420000, 0, "PERFECT!", "EXCELLENT JOB!"},
        {450000, 1, "TERRIFIC!", "EXCELLENT JOB!"},
        {450000, 2, "YOU CAN DO BETTER", "EXCELLENT JOB!"},
        {400001, 2, "YOU CAN DO BETTER", "EXCELLENT JOB!"},
        {400000, 0, "PERFECT!", "GOOD JOB!"},
        {375001, 1, "TERRIFIC!", "GOOD JOB!"},
        {375000, 1, "TERRIFIC!", "NICE JOB"},
        {325001, 2, "YOU CAN DO BETTER", "NICE JOB"},
        {325000, 0, "PERFECT!", "A REASONABLE EFFORT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.salary) + " / " + std::to_string(c.mishaps));
        EXPECT_EQ(intermissionRating(c.salary, c.mishaps), c.intermission);
        EXPECT_EQ(gameOverRating(c.salary, c.mishaps), c.gameOver);
    }
}

TEST(MinutesSeconds, Format) {
    struct Case {
        double ms;
        const char* text;
    };
    // Part seconds are cut off, not rounded: 59999 ms is 00:59. Minutes have no upper limit of two
    // digits, so 7265000 ms, or 7265 s, reads 121:05.
    const Case cases[] = {{0, "00:00"},        {999, "00:00"},     {59999, "00:59"},
                          {60000, "01:00"},    {65432, "01:05"},   {599999, "09:59"},
                          {600000, "10:00"},   {5999999, "99:59"}, {6000000, "100:00"},
                          {7265000, "121:05"}, {-1, "00:00"},      {NAN, "00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatMinutesSeconds(c.ms), c.text) << c.ms;
}

// Any double a caller may hand over reads sensibly: a time or count past what
// a result (an int) can hold reads as the longest or largest, a time below
// zero or not a number as 00:00, a count that is not a number as 0.
TEST(MinutesSeconds, AndCountsOutsideWhatAResultHolds) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // A double holds every int exactly, so kIntMax + 1 and kIntMin - 1 are true neighbours just
    // outside the range and not rounded back into it.
    constexpr double kIntMax = std::numeric_limits<int>::max();
    constexpr double kIntMin = std::numeric_limits<int>::min();
    struct Case {
        double v;
        const char* time;
        const char* count;
    };
    // The longest time is 2147483647 ms: 2147483 whole seconds, which is 35791 minutes and 23
    // seconds. Times are cut and counts are rounded with halves going up, so 59999.5 reads 00:59
    // as a time and 60000 as a count, and -1.5 counts as -1.
    const Case cases[] = {
        {1e300, "35791:23", "2147483647"},
        {9.3e21, "35791:23", "2147483647"},
        {kInf, "35791:23", "2147483647"},
        {kIntMax, "35791:23", "2147483647"},
        {kIntMax + 1, "35791:23", "2147483647"},
        {-kInf, "00:00", "-2147483648"},
        {-1e300, "00:00", "-2147483648"},
        {kIntMin, "00:00", "-2147483648"},
        {kIntMin - 1, "00:00", "-2147483648"},
        {NAN, "00:00", "0"},
        {-NAN, "00:00", "0"},
        {-0.0, "00:00", "0"},
        {59999.5, "00:59", "60000"},
        {-0.5, "00:00", "0"},
        {-1.5, "00:00", "-1"},
        {12.4999, "00:00", "12"},
        {65432, "01:05", "65432"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(formatMinutesSeconds(c.v), c.time);
        // The challenge clock must agree with the result screen for every value, or a player would
        // see the time change when the shift ends.
        EXPECT_EQ(challengeClockText(c.v), c.time);
        EXPECT_EQ(wholeNumber(c.v), c.count);
    }
}

TEST(IntensityTable, UnevenSteps) {
    // The steps are 4000 ms except around the middle and at the end, where they are 2000, so the
    // values can't come from one linear formula.
    const double want[] = {38000, 34000, 30000, 26000, 22000, 20000, 18000, 14000, 12000, 10000};
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(intensityInterval(i), want[i - 1]) << i;
    // Outside 1 to 10 the answer is 0, which callers can take as "no such intensity".
    EXPECT_EQ(intensityInterval(0), 0);
    EXPECT_EQ(intensityInterval(11), 0);
}

TEST_F(ScreensTest, BestResultsRiseOnlyAndSurviveARestart) {
    // Fresh device: a first result of 12 is stored and is the best.
    EXPECT_EQ(raiseBest("highScore2", 12), 12);
    // A later, lower result leaves the best where it was (a new store object
    // reads the file again, as after a restart).
    EXPECT_EQ(raiseBest("highScore2", 9), 12);
    // A separate store object reads the value back, so this checks what was written and not what
    // raiseBest returned.
    EXPECT_EQ(plat::LocalStore("userData").getNumber("highScore2"), 12);
    EXPECT_EQ(raiseBest("highScore2", 13), 13);
    // A result of 0 on a fresh key stores 0; the keys stay apart.
    EXPECT_EQ(raiseBest("highScore3", 0), 0);
    // A stored 0 differs from a missing key: here the number is present, while highScore1 below
    // has none.
    EXPECT_EQ(plat::LocalStore("userData").getNumber("highScore3"), 0);
    EXPECT_EQ(plat::LocalStore("userData").getNumber("highScore2"), 13);
    EXPECT_FALSE(plat::LocalStore("userData").getNumber("highScore1"));

    // A corrupt file counts as empty and is mended by the next write.
    { std::ofstream(storePath(), std::ios::trunc) << "{\"highScore1\": 12, garbage"; }
    // The half-written 12 in the damaged file is not rescued; 5000 is taken as the first result.
    EXPECT_EQ(raiseBest("highScore1", 5000), 5000);
    EXPECT_EQ(raiseBest("highScore1", 4000), 5000);
    // A value of the wrong kind under a key counts as absent.
    plat::LocalStore("userData").setString("highScore2", "lots");
    // The string is replaced by the number, although 7 is lower than the 13 this key once held.
    EXPECT_EQ(raiseBest("highScore2", 7), 7);
}

// A stored best that no shift can produce (a damaged or edited file) counts
// as no best at all: the new result is kept and shown.
TEST_F(ScreensTest, AStoredBestOutsideWhatTheGameProducesCountsAsAbsent) {
    start();
    // These are pieces of JSON text, written to the file without further quoting. 2147483648 is
    // one more than an int can hold, 1e400 is more than a double can hold, and "120000" in quotes
    // is a string and not a number.
    const char* stored[] = {"1e300", "-1e300",     "1.8e19",    "18446744073709551615", "-9.3e18",
                            "-1",    "2147483648", "1e400",     "\"120000\"",           "null",
                            "true",  "[61000]",    "{\"a\": 1}"};
    for (const char* value : stored) {
        SCOPED_TRACE(value);
        {
            // The inner block closes the stream and so flushes the file before the result screen
            // reads it.
            std::ofstream(storePath(), std::ios::trunc)
                << "{\"highScore1\": " << value << ", \"highScore2\": " << value << "}";
        }
        main->score = 65432;
        auto* t = show<ChallengeOver_String>(screen::kChallengeTime);
        EXPECT_EQ(t->highScoreText->text, "01:05");
        // Challenge 7 keeps its best under highScore2, and the timed challenge uses highScore1.
        // Both keys were spoilt with the same value.
        main->challenge = 7;
        main->score = 12;
        auto* c = show<ChallengeOver_Int>(screen::kChallengeCount);
        EXPECT_EQ(c->highScoreText->text, "12");
        plat::LocalStore store("userData");
        // The bad value is also replaced in the file, not just left off the screen.
        EXPECT_EQ(store.getNumber("highScore1"), 65432);
        EXPECT_EQ(store.getNumber("highScore2"), 12);
        // The higher index goes first. Removing child 1 first would move the others down, and
        // index 2 would then be the newest screen instead of the older result.
        main->removeChild(main->childAt(2));
        main->removeChild(main->childAt(1));
    }
}

TEST_F(ScreensTest, TitleAndHelpButtonsLeadOnAndLeaveNothingBehind) {
    start();
    ASSERT_EQ(screensShown(), 1);
    auto* intro = dynamic_cast<Intro*>(main->current());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->playButton->name, "playButton");

    click(intro->instructionsButton);
    auto* help = dynamic_cast<Instructions*>(main->current());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(screensShown(), 1);

    click(help->mainMenu);
    intro = dynamic_cast<Intro*>(main->current());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(screensShown(), 1);

    click(intro->highScoresButton);
    // The board chooser stays in place here; the next step shows the help screen on top of it,
    // which is why child 1 is removed there.
    EXPECT_NE(dynamic_cast<ChooseHighScores*>(main->current()), nullptr);
    EXPECT_EQ(screensShown(), 1);

    help = show<Instructions>(screen::kInstructions);
    main->removeChild(main->childAt(1));  // drop the board chooser
    main->score = 1234;
    click(help->playGame);
    EXPECT_NE(dynamic_cast<Options*>(main->current()), nullptr);
    // Opening the options screen resets the run, so the 1234 set above is gone and the salary is
    // back at its starting value.
    EXPECT_EQ(main->score, 30000);  // a fresh run
    EXPECT_EQ(screensShown(), 1);

    intro = show<Intro>(screen::kIntro);
    main->removeChild(main->childAt(1));
    click(intro->playButton);
    EXPECT_NE(dynamic_cast<Options*>(main->current()), nullptr);
    EXPECT_EQ(screensShown(), 1);
}

TEST_F(ScreensTest, ButtonsLightUpUnderTheMouseWhileTheyWork) {
    start();
    auto* intro = dynamic_cast<Intro*>(main->current());
    ASSERT_NE(intro, nullptr);
    Button* b = intro->instructionsButton;
    const plat::Rect r = b->getBounds(nullptr);
    // Five pixels inside the left edge, halfway down: the whole bounds should react, not just the
    // middle.
    plat::Stage::get().mouseMove(r.x + 5, r.y + r.h / 2);
    plat::Engine::get().stepFrames(1);
    // Frame 2 is the lit face and frame 1 the normal one. The neighbouring button must stay on
    // frame 1.
    EXPECT_EQ(b->face->currentFrame(), 2);
    EXPECT_EQ(intro->playButton->face->currentFrame(), 1);
    plat::Stage::get().mouseMove(r.x - 40, r.y - 40);
    plat::Engine::get().stepFrames(1);
    EXPECT_EQ(b->face->currentFrame(), 1);
}

TEST_F(ScreensTest, ALeaveInsideOneEventOpensOneSuccessor) {
    start();
    auto* intro = dynamic_cast<Intro*>(main->current());
    ASSERT_NE(intro, nullptr);
    // Two buttons fired in the same handler run (before the deferred removal).
    intro->playButton->onClick = [intro](plat::MouseEvent&) {
        // Both actions run while the title screen is still a child of Main, as its removal waits
        // for the end of the event. The first one wins: one successor, the help screen. The checks
        // for an empty action keep a button without one from throwing.
        intro->instructionsButton->action ? intro->instructionsButton->action() : void();
        intro->playButton->action ? intro->playButton->action() : void();
    };
    click(intro->playButton);
    EXPECT_EQ(screensShown(), 1);
    EXPECT_NE(dynamic_cast<Instructions*>(main->current()), nullptr);
}

TEST_F(ScreensTest, ChallengeChoicesLeadToTheirShiftOrTheBriefing) {
    start();
    struct Case {
        // A pointer to member, because each round builds a new options screen and the check box
        // has to be looked up in that one.
        plat::CheckBox* Options::*box;
        int code;
        int timerInstance;  // -1: no shift, the briefing
    };
    // Four choices start a shift straight away, with 1, 7, 8 or 10 as its timerInstance.
    // Emergencies also use a code of their own, and separation goes through the briefing first.
    const Case cases[] = {
        {&Options::challenges_how_long, screen::kChallenge, 1},
        {&Options::challenges_how_many, screen::kChallenge, 7},
        {&Options::challenges_ground_stop, screen::kChallenge, 8},
        {&Options::challenges_separation, screen::kSepInstructions, -1},
        {&Options::challenges_emergencies, screen::kEmergency, 10},
    };
    for (const Case& c : cases) {
        calls.clear();
        // An arbitrary mark that no campaign uses, so any write to it by a challenge would show.
        main->versionNum = 3;
        auto* options = show<Options>(screen::kOptions);
        // The title screen and the new options screen; dropping the older one makes the counts
        // after the click plain.
        ASSERT_EQ(screensShown(), 2);
        main->removeChild(main->childAt(1));  // what was shown before
        click(options->*c.box);
        EXPECT_TRUE((options->*c.box)->selected());
        click(options->playButton2);
        EXPECT_EQ(screensShown(), 1);
        EXPECT_EQ(main->versionNum, 3);  // only campaigns mark it
        if (c.timerInstance < 0) {
            auto* brief = dynamic_cast<SepInstructions*>(main->current());
            ASSERT_NE(brief, nullptr);
            // The briefing itself must not start anything. Its own play button then asks for the
            // shift, with 9 as the number.
            EXPECT_TRUE(calls.empty());
            click(brief->playButton);
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].code, screen::kChallenge);
            EXPECT_EQ(calls[0].timerInstance, 9);
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].code, c.code);
            EXPECT_EQ(calls[0].timerInstance, c.timerInstance);
        }
        EXPECT_EQ(screensShown(), 1);
        main->removeChild(main->childAt(1));
        // Puts the title screen back, so the next round again begins with one screen shown and
        // finds two after show().
        main->nextEvent(screen::kIntro, 1);
    }
}

TEST_F(ScreensTest, SeparationBriefingMenuGoesToAFreshOptionsScreen) {
    start();
    auto* brief = show<SepInstructions>(screen::kSepInstructions);
    main->removeChild(main->childAt(1));
    main->score = 99;
    click(brief->menuButton);
    EXPECT_NE(dynamic_cast<Options*>(main->current()), nullptr);
    // The 99 set above is replaced, which shows that the menu button starts a new run and doesn't
    // return to the old one.
    EXPECT_EQ(main->score, 30000);
    EXPECT_EQ(screensShown(), 1);
}

TEST_F(ScreensTest, CampaignButtonsStartTheFirstShiftAndMarkTheCampaign) {
    start();
    auto* options = show<Options>(screen::kOptions);
    main->removeChild(main->childAt(1));
    click(options->playButton1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, screen::kLevel1);
    // Both campaign buttons pass 1 as the number of the shift; the two campaigns differ in their
    // first level and in the mark left in versionNum.
    EXPECT_EQ(calls[0].timerInstance, 1);
    EXPECT_EQ(calls[0].score, 30000);
    EXPECT_EQ(main->versionNum, 7);
    EXPECT_EQ(screensShown(), 1);

    main->removeChild(main->childAt(1));
    options = show<Options>(screen::kOptions);
    // Despite its name this button loads nothing here: it starts a campaign at kLevel3 with mark
    // 8, the one whose scores go to board 102.
    click(options->savedGameButton);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].code, screen::kLevel3);
    EXPECT_EQ(calls[1].timerInstance, 1);
    EXPECT_EQ(main->versionNum, 8);
    EXPECT_EQ(screensShown(), 1);
}

TEST_F(ScreensTest, ContinuousPlayByAirportFlowLightAndIntensity) {
    start();
    EXPECT_EQ(main->continuousPlayIntensity, intensityInterval(kDefaultIntensity));
    struct Case {
        bool parallel, west, night;
        int intensity;
        int code, arg;
        double interval;
    };
    // Both airports are played once with east and day and once with west and night. The parallel
    // airport moves the code from kLevel1 and kLevel2 to kLevel3 and kLevel4. West with night
    // takes the second level of each pair and passes 12 in place of 10.
    const Case cases[] = {
        {false, false, false, 1, screen::kLevel1, 10, 38000},
        {false, true, true, 10, screen::kLevel2, 12, 10000},
        {true, false, false, 6, screen::kLevel3, 10, 20000},
        {true, true, true, 8, screen::kLevel4, 12, 14000},
    };
    for (const Case& c : cases) {
        calls.clear();
        // Emptied first, so the check after the click can tell that continuous play leaves no
        // campaign mark.
        main->versionNum.reset();
        auto* o = show<Options>(screen::kOptions);
        // The title screen is under the options in the first round and nothing is in later ones,
        // so the loop removes however many there are.
        while (screensShown() > 1)
            main->removeChild(main->childAt(1));
        // The drawn defaults: crossing, east, day, intensity kDefaultIntensity.
        EXPECT_TRUE(o->continuous_config_crossing->selected());
        EXPECT_EQ(o->trafficIntensityDisplay->text, std::to_string(kDefaultIntensity));
        if (c.parallel) click(o->continuous_config_parallel);
        if (c.west) click(o->continuous_direction_west);
        if (c.night) click(o->continuous_enviro_night);
        // Drag the slider's thumb to the intensity.
        const plat::Point at =
            o->trafficIntensity->localToGlobal({(c.intensity - 1) * 200.0 / 9, 0});
        plat::Stage::get().mouseDown(at.x, at.y);
        // The number follows the press itself, before the button is released.
        EXPECT_EQ(o->trafficIntensityDisplay->text, std::to_string(c.intensity));
        plat::Stage::get().mouseUp(at.x, at.y);
        plat::Engine::get().stepFrames(1);
        click(o->playButton3);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].code, c.code);
        EXPECT_EQ(calls[0].timerInstance, c.arg);
        // The interval comes from the uneven table, so intensity 6 gives 20000 ms and 8 gives
        // 14000.
        EXPECT_EQ(main->continuousPlayIntensity, c.interval);
        EXPECT_FALSE(main->versionNum);
        EXPECT_EQ(screensShown(), 1);
        main->removeChild(main->childAt(1));
    }
}

TEST_F(ScreensTest, ChoiceGroupsActAsRadioGroupsAndNeverEmpty) {
    start();
    auto* o = show<Options>(screen::kOptions);
    const std::vector<plat::CheckBox*> challenges = {
        o->challenges_how_long, o->challenges_how_many, o->challenges_ground_stop,
        o->challenges_separation, o->challenges_emergencies};
    // selected() is a bool and adds 0 or 1. A result of 1 therefore means that exactly one box of
    // the group is on.
    auto count = [](const std::vector<plat::CheckBox*>& g) {
        int n = 0;
        for (auto* b : g)
            n += b->selected();
        return n;
    };
    EXPECT_EQ(count(challenges), 1);
    click(o->challenges_ground_stop);
    EXPECT_TRUE(o->challenges_ground_stop->selected());
    EXPECT_EQ(count(challenges), 1);
    // A plain check box would turn off here, which would leave the play button without a choice.
    click(o->challenges_ground_stop);  // already selected: stays
    EXPECT_TRUE(o->challenges_ground_stop->selected());
    EXPECT_EQ(count(challenges), 1);

    click(o->continuous_direction_west);
    EXPECT_TRUE(o->continuous_direction_west->selected());
    EXPECT_FALSE(o->continuous_direction_east->selected());
    click(o->continuous_enviro_clear);
    EXPECT_TRUE(o->continuous_enviro_clear->selected());
    EXPECT_FALSE(o->continuous_enviro_night->selected());
}

TEST_F(ScreensTest, PlayButtonsWithAGroupEmptyDoNothing) {
    start();
    auto* o = show<Options>(screen::kOptions);
    main->removeChild(main->childAt(1));
    // Clicks can't empty a group, so the boxes are cleared directly.
    for (auto* b : {o->challenges_how_long, o->challenges_how_many, o->challenges_ground_stop,
                    o->challenges_separation, o->challenges_emergencies})
        b->setSelected(false);
    click(o->playButton2);
    EXPECT_EQ(main->current(), o);
    EXPECT_TRUE(calls.empty());

    o->continuous_config_crossing->setSelected(false);
    // An impossible interval as a marker, to see whether the click writes the value.
    main->continuousPlayIntensity = 1;
    click(o->playButton3);
    EXPECT_EQ(main->current(), o);
    EXPECT_TRUE(calls.empty());
    // The interval is set from the shown intensity even though no shift starts, so it is written
    // whether or not an airport is chosen.
    EXPECT_EQ(main->continuousPlayIntensity, intensityInterval(kDefaultIntensity));

    // A shown value outside 1..10 leaves the interval alone; the screen still works.
    o->trafficIntensityDisplay->text = "x";
    main->continuousPlayIntensity = 1;
    click(o->continuous_config_parallel);
    click(o->playButton3);
    EXPECT_EQ(main->continuousPlayIntensity, 1);
    ASSERT_EQ(calls.size(), 1u);
    // East is still the direction, so the parallel airport gives kLevel3. This also shows that an
    // unreadable intensity doesn't block the start.
    EXPECT_EQ(calls[0].code, screen::kLevel3);
}

TEST_F(ScreensTest, MusicBoxFollowsTheFlagAcrossARun) {
    start();
    ASSERT_NE(main->sounds, nullptr);
    // The song may be missing from the sound folder. Just the check for playing music depends on
    // it; flag and box must behave the same either way.
    const bool haveSong = plat::soundExists("MainSong");
    auto* o = show<Options>(screen::kOptions);
    EXPECT_TRUE(o->musicButton->selected());
    click(o->musicButton);
    EXPECT_FALSE(main->musicOn);
    EXPECT_FALSE(o->musicButton->selected());
    // An empty channel means that the music has stopped, not merely been muted.
    EXPECT_FALSE(main->sounds->mainSongSoundChannel);

    // A run later, the options screen opens with the flag reset: box shown
    // selected while no music plays.
    click(o->playButton1);
    EXPECT_FALSE(main->musicOn);  // handed on to the shift as it was
    main->removeChild(main->current());
    o = show<Options>(screen::kOptions);
    // Opening the options sets the flag but starts no music, so flag and channel disagree until
    // the box is clicked twice: once to clear it, once to start the song.
    EXPECT_TRUE(main->musicOn);
    EXPECT_TRUE(o->musicButton->selected());
    EXPECT_FALSE(main->sounds->mainSongSoundChannel);
    click(o->musicButton);  // clears box and flag, nothing to stop
    EXPECT_FALSE(main->musicOn);
    EXPECT_FALSE(o->musicButton->selected());
    click(o->musicButton);  // starts the music from the beginning
    EXPECT_TRUE(main->musicOn);
    EXPECT_TRUE(o->musicButton->selected());
    if (haveSong) {
        ASSERT_TRUE(main->sounds->mainSongSoundChannel);
        EXPECT_TRUE(main->sounds->mainSongSoundChannel->playing());
    }
}

TEST_F(ScreensTest, IntermissionRatesTheShiftAndLeadsToTheSecondShift) {
    start();
    struct Case {
        int code;
        int next;
        const char* description;
    };
    const Case cases[] = {
        {screen::kIntermission1, screen::kLevel2,
         "The winds have changed, and thus we are now using runways 24, 30 and 18 to manage our "
         "traffic."},
        {screen::kIntermission3, screen::kLevel4,
         "The winds have swung around to the south.  We are now using runways 22 left, 22 right, "
         "and 27."},
    };
    for (const Case& c : cases) {
        calls.clear();
        main->score = 200000;
        // Two mishaps outweigh the salary of 200000, so the rating is the one for a poor shift.
        main->lives = 2;
        auto* s = show<Intermission>(c.code);
        // The first round finds the title screen below and the second the stub shift of the round
        // before; both have to go.
        while (screensShown() > 1)
            main->removeChild(main->childAt(1));
        EXPECT_EQ(s->feedback->text, "YOU CAN DO BETTER");
        EXPECT_EQ(s->description->text, c.description);
        EXPECT_EQ(s->nextButton->face->itemName(), "StartNextShift");
        click(s->nextButton);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].code, c.next);
        EXPECT_EQ(calls[0].timerInstance, 1);
        // Salary and mishaps go on to the second shift unchanged. Unlike the options screen, the
        // intermission doesn't start a new run.
        EXPECT_EQ(calls[0].score, 200000);
        EXPECT_EQ(calls[0].lives, 2);
        EXPECT_EQ(screensShown(), 1);
    }
}

TEST_F(ScreensTest, GameOverSubmitsToTheCampaignBoardAgainAndAgain) {
    start();
    main->score = 450000;
    main->lives = 1;
    main->versionNum = 8;
    auto* g = show<GameOver>(screen::kGameOver);
    main->removeChild(main->childAt(1));
    // 450000 is above the bound of 420000, but the one mishap rules out PERFECT JOB!.
    EXPECT_EQ(g->feedback->text, "EXCELLENT JOB!");
    EXPECT_EQ(g->scoreText->text, "450000");

    click(g->submitButton);
    auto* panel = dynamic_cast<HighScore*>(g->highScore);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->levelMode, 102);
    // Called directly, since a click would land on the open panel. The pointer must stay the same:
    // a second panel would leave the first without anyone to close it.
    g->submit();  // one panel at a time
    EXPECT_EQ(g->highScore, panel);
    g->removeHighScore();
    plat::Engine::get().stepFrames(1);
    EXPECT_EQ(g->highScore, nullptr);
    g->submit();
    ASSERT_NE(g->highScore, nullptr);
    g->removeHighScore();

    // The mark is changed while the same screen stays open, so the board must be chosen at the
    // moment of submitting and not when the screen is built.
    main->versionNum = 7;
    g->submit();
    ASSERT_NE(dynamic_cast<HighScore*>(g->highScore), nullptr);
    EXPECT_EQ(dynamic_cast<HighScore*>(g->highScore)->levelMode, 101);
    g->removeHighScore();

    main->versionNum.reset();  // no campaign played: nothing opens
    g->submit();
    EXPECT_EQ(g->highScore, nullptr);

    // With no panel left open the button can be reached again, and it leads to the title screen
    // and not to the options.
    click(g->playAgainButton);
    EXPECT_NE(dynamic_cast<Intro*>(main->current()), nullptr);
    EXPECT_EQ(screensShown(), 1);
}

TEST_F(ScreensTest, ChallengeResultsCompareWithTheStoredBest) {
    start();
    main->score = 65432;
    auto* t = show<ChallengeOver_String>(screen::kChallengeTime);
    main->removeChild(main->childAt(1));
    // For the timed challenge the score is a time in milliseconds. As the first result on an empty
    // store it is the best as well.
    EXPECT_EQ(t->scoreText->text, "01:05");
    EXPECT_EQ(t->highScoreText->text, "01:05");
    click(t->playAgainButton);
    EXPECT_NE(dynamic_cast<Options*>(main->current()), nullptr);
    EXPECT_EQ(screensShown(), 1);

    main->score = 6000000;
    t = show<ChallengeOver_String>(screen::kChallengeTime);
    // The longer time wins. Comparing the texts would go wrong here, since "100:00" sorts before
    // the earlier "01:05" is even considered in full only by luck of digits; the numbers are
    // compared.
    EXPECT_EQ(t->highScoreText->text, "100:00");
    main->score = 1000;
    t = show<ChallengeOver_String>(screen::kChallengeTime);
    EXPECT_EQ(t->scoreText->text, "00:01");
    EXPECT_EQ(t->highScoreText->text, "100:00");

    // Counting challenges keep their bests apart, by Main::challenge.
    struct Case {
        int challenge, score;
        const char* shown;
        const char* best;
    };
    // Challenge 7 goes from 12 through a lower 9 to 13, with challenge 8 played in between. Its
    // results of 0 and 4 must not touch the 12, and the 12 must not hide the 0.
    const Case cases[] = {{7, 12, "12", "12"},
                          {7, 9, "9", "12"},
                          {8, 0, "0", "0"},
                          {8, 4, "4", "4"},
                          {7, 13, "13", "13"}};
    for (const Case& c : cases) {
        main->challenge = c.challenge;
        main->score = c.score;
        auto* s = show<ChallengeOver_Int>(screen::kChallengeCount);
        EXPECT_EQ(s->scoreText->text, c.shown);
        EXPECT_EQ(s->highScoreText->text, c.best);
    }
    plat::LocalStore store("userData");
    // The file keeps the milliseconds, not the formatted text, so later results can be compared
    // with it.
    EXPECT_EQ(store.getNumber("highScore1"), 6000000);
    EXPECT_EQ(store.getNumber("highScore2"), 13);
    EXPECT_EQ(store.getNumber("highScore3"), 4);
}

// A new best that cannot be saved (here no save can take the store's lock)
// is not shown as the best: the screen shows the best kept and says the
// result was not saved.
TEST_F(ScreensTest, AResultThatCouldNotBeSavedIsNotShownAsTheBest) {
    start();
    main->score = 300000;
    // A normal save first, which leaves 05:00 as the best to fall back on.
    show<ChallengeOver_String>(screen::kChallengeTime);
    std::filesystem::remove(storePath() + ".lock");
    // A folder with the lock's name can't be opened as a file, so every save from here on fails
    // while the results themselves stay readable.
    std::filesystem::create_directory(storePath() + ".lock");
    main->score = 540000;
    auto* t = show<ChallengeOver_String>(screen::kChallengeTime);
    EXPECT_EQ(t->scoreText->text, "09:00");
    // 300000 ms is 05:00, the best still on the device; the new 09:00 appears as the player's
    // result alone.
    EXPECT_EQ(t->highScoreText->text, "05:00");
    ASSERT_NE(t->saveFailedText, nullptr);
    EXPECT_EQ(t->saveFailedText->text, "YOUR RESULT COULD NOT BE SAVED");
    // A result below the best needs no save: nothing to tell.
    main->score = 1000;
    t = show<ChallengeOver_String>(screen::kChallengeTime);
    EXPECT_EQ(t->highScoreText->text, "05:00");
    // The notice depends on a save that was needed and failed, not on the lock being unavailable.
    EXPECT_EQ(t->saveFailedText, nullptr);
    // A first count on a device that cannot keep it: nothing is kept.
    main->challenge = 7;
    main->score = 12;
    auto* c = show<ChallengeOver_Int>(screen::kChallengeCount);
    EXPECT_EQ(c->scoreText->text, "12");
    // With no best stored and none saved the screen shows 0, not the 12 just reached.
    EXPECT_EQ(c->highScoreText->text, "0");
    EXPECT_NE(c->saveFailedText, nullptr);
    plat::LocalStore store("userData");
    EXPECT_EQ(store.getNumber("highScore1"), 300000);
    // The key must be missing, not 0, so that the first count which can be saved is taken as the
    // best.
    EXPECT_FALSE(store.getNumber("highScore2"));
}

// Every screen fits the window, its texts stay inside their boxes and clear
// of the buttons and controls.
TEST_F(ScreensTest, ScreensFitTheWindowWithoutOverlaps) {
    start();
    // The game-over and counting screens depend on these two values, which a played shift would
    // have set.
    main->versionNum = 7;
    main->challenge = 7;
    const int codes[] = {screen::kIntro,           screen::kInstructions,  screen::kOptions,
                         screen::kSepInstructions, screen::kIntermission1, screen::kIntermission3,
                         screen::kGameOver,        screen::kChallengeTime, screen::kChallengeCount};
    for (int code : codes) {
        main->nextEvent(code, 1);
        plat::DisplayObject* s = main->current();
        const plat::Rect r = s->getBounds(nullptr);
        // Half a pixel of tolerance on every side, for bounds that are not whole numbers.
        EXPECT_GE(r.x, -0.5) << code;
        EXPECT_GE(r.y, -0.5) << code;
        EXPECT_LE(r.x + r.w, plat::Stage::kWidth + 0.5) << code;
        EXPECT_LE(r.y + r.h, plat::Stage::kHeight + 0.5) << code;
        std::vector<plat::Rect> controls;
        // Only direct children of the screen are looked at; the parts inside a button or slider
        // are covered by its own bounds.
        for (int i = 0; i < s->numChildren(); ++i) {
            plat::DisplayObject* c = s->childAt(i);
            if (dynamic_cast<Button*>(c) || dynamic_cast<plat::CheckBox*>(c) ||
                dynamic_cast<plat::Slider*>(c))
                controls.push_back(c->getBounds(nullptr));
        }
        // b starts after a, so each pair is compared once and no control is compared with itself.
        for (size_t a = 0; a < controls.size(); ++a)
            for (size_t b = a + 1; b < controls.size(); ++b)
                EXPECT_FALSE(controls[a].intersects(controls[b]))
                    << code << ": controls " << a << " and " << b;
        std::vector<std::pair<plat::Rect, std::string>> texts;
        for (int i = 0; i < s->numChildren(); ++i) {
            auto* tf = dynamic_cast<plat::TextField*>(s->childAt(i));
            if (!tf) continue;
            const plat::Point size = tf->textSize();
            // The text as laid out must not be wider than its field. The height is checked further
            // down, against the window and not against the field.
            EXPECT_LE(size.x, tf->width + 0.5) << code << ": " << tf->text;
            // The laid-out text, where it is drawn (centred text sits mid-box).
            const double left =
                tf->align == plat::Align::Center ? tf->x + (tf->width - size.x) / 2 : tf->x;
            // Shrunk by one pixel on each side, so neighbours that merely touch do not count as
            // overlapping. A centred text 120 px wide in a 200 px field at x = 10 starts at 50,
            // which makes its box start at 51.
            const plat::Rect box{left + 1, tf->y + 1, size.x - 2, size.y - 2};
            EXPECT_LE(box.y + box.h, plat::Stage::kHeight) << code << ": " << tf->text;
            for (const plat::Rect& c : controls)
                EXPECT_FALSE(box.intersects(c)) << code << ": " << tf->text;
            // The list holds the texts seen so far, and the new one is added after the comparison,
            // so each pair is checked once.
            for (const auto& [other, text] : texts)
                EXPECT_FALSE(box.intersects(other)) << code << ": " << tf->text << " / " << text;
            texts.push_back({box, tf->text});
        }
        // The screen is taken away before the next is opened, so its children and handlers don't
        // pile up under the following ones.
        s->destroy();
        plat::Engine::get().collectGarbage();
    }
}

}  // namespace
