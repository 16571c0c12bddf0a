// Layout as the player sees it: every text keeps inside its box and clear of
// the others at the longest values it can show, on the screens, the result
// screens, the quit alert, the info bar, the score board and every state of
// the control panel. With NUVO_LAYOUT_SHOTS set to a folder, the cases also
// write pictures of what they laid out, for looking at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft/aircraft_emr.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/offscreen.h"
#include "platform/store.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "shell/main.h"
#include "shell/results.h"
#include "shell/scoreboard.h"
#include "shell/screens.h"
#include "shift/alert.h"
#include "shift/info_bar.h"
#include "shift/level1.h"
#include "shift/level1_challenges.h"
#include "tests/shift_fixture.h"
#include "tests/test_support.h"

namespace {

using plat::Rect;
using plat::TextField;

// Writes the stage to NUVO_LAYOUT_SHOTS/<name>.png when that is set.
void shot(const std::string& name, int w = 1000, int h = 725) {
    const char* dir = std::getenv("NUVO_LAYOUT_SHOTS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    auto canvas = plat::makeSoftwareCanvas(w, h);
    ASSERT_TRUE(canvas);
    plat::renderStage(*canvas);
    plat::saveCanvasPng(*canvas, (std::filesystem::path(dir) / (name + ".png")).string());
}

// The ink of each line of a field in `space`'s coordinates (nullptr: the
// stage): the line's width, and the height of its capitals and figures,
// which in DejaVu run from a fifth of the size below the line's top to the
// baseline at 0.93 of the size.
std::vector<Rect> inkOf(const TextField* tf, const plat::DisplayObject* space = nullptr) {
    std::vector<Rect> out;
    const plat::Matrix toStage = tf->globalMatrix();
    const plat::Matrix fromStage = space ? space->globalMatrix().inverted() : plat::Matrix{};
    for (const TextField::Line& line : tf->layout().lines) {
        if (line.text.empty()) continue;
        const plat::Point a = fromStage.apply(toStage.apply({line.x, line.y + 0.2 * tf->size}));
        const plat::Point b =
            fromStage.apply(toStage.apply({line.x + line.w, line.y + 0.93 * tf->size}));
        out.push_back(
            {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
    }
    return out;
}

Rect inkBox(const TextField* tf, const plat::DisplayObject* space = nullptr) {
    Rect all;
    for (const Rect& r : inkOf(tf, space))
        all = all.empty() ? r : all.united(r);
    return all;
}

bool inside(const Rect& r, const Rect& box, double margin) {
    return r.x >= box.x + margin - 1e-9 && r.y >= box.y + margin - 1e-9 &&
           r.x + r.w <= box.x + box.w - margin + 1e-9 && r.y + r.h <= box.y + box.h - margin + 1e-9;
}

// Strictly overlapping: boxes that only touch do not count.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string describe(const Rect& r) {
    std::ostringstream s;
    s << "[" << r.x << ", " << r.y << " .. " << r.x + r.w << ", " << r.y + r.h << "]";
    return s.str();
}

// Every shown text under `root`, in drawing order.
void collectTexts(const plat::DisplayObject* root, std::vector<const TextField*>& out) {
    if (!root->visible) return;
    if (auto* tf = dynamic_cast<const TextField*>(root); tf && !tf->text.empty()) out.push_back(tf);
    for (int i = 0; i < root->numChildren(); ++i)
        collectTexts(root->childAt(i), out);
}

// No text on the screen leaves the window, runs out of its own one-line box,
// or covers another text.
void expectTextsClear(const plat::DisplayObject* root, const std::string& where) {
    SCOPED_TRACE(where);
    std::vector<const TextField*> texts;
    collectTexts(root, texts);
    const Rect window{0, 0, plat::Stage::kWidth, plat::Stage::kHeight};
    std::vector<std::pair<const TextField*, Rect>> lines;
    for (const TextField* tf : texts) {
        for (const Rect& r : inkOf(tf)) {
            EXPECT_TRUE(inside(r, window, 0)) << "\"" << tf->text << "\" " << describe(r);
            lines.push_back({tf, r});
        }
        if (!tf->autoSize && !tf->input) {
            for (const TextField::Line& l : tf->layout().lines)
                EXPECT_LE(l.w, tf->width - 4 + 1e-9) << "\"" << l.text << "\" runs out of its box";
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size(); ++j)
            EXPECT_FALSE(overlap(lines[i].second, lines[j].second))
                << "\"" << lines[i].first->text << "\" " << describe(lines[i].second)
                << " covers \"" << lines[j].first->text << "\" " << describe(lines[j].second);
}

std::vector<std::string> wordsOf(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

class LayoutTest : public MainOnStage {
  protected:
    void SetUp() override { putMainOnStage(5); }
    // Shows screen `code` on its own, as the menus do.
    template <class T>
    T* show(int code, int arg = 1) {
        main_->nextEvent(code, arg);
        main_->removeChild(main_->childAt(1));  // what was shown before
        plat::Engine::get().stepFrames(1);
        return dynamic_cast<T*>(main_->current());
    }
};

// --- the fitting and wrapping helpers ----------------------------------------

TEST(TextFitting, ALastWordNeverStandsAlone) {
    const std::string sentences[] = {
        "Are you sure you want to quit?",
        "The winds have changed, and thus we are now using runways 24, 30 and 18 to manage "
        "our traffic.",
        "Your best time, your most aircraft moved and your most aircraft parked are kept on "
        "this computer.",
    };
    for (const std::string& s : sentences) {
        const std::vector<std::string> words = wordsOf(s);
        // Every box that leaves exactly the last word over on a plain greedy wrap.
        for (std::size_t keep = 2; keep + 1 < words.size(); ++keep) {
            std::string head;
            for (std::size_t i = 0; i < words.size() - 1; ++i)
                head += (i ? " " : "") + words[i];
            TextField tf(s, 16, {0, 1}, plat::Font::SansBold);
            tf.wordWrap = true;
            tf.width = TextField(head, 16, {0, 1}, plat::Font::SansBold).textSize().x + 5;
            const std::vector<std::string> lines = tf.lines();
            SCOPED_TRACE(s + " in " + std::to_string(tf.width));
            ASSERT_GE(lines.size(), 2u);
            EXPECT_GE(wordsOf(lines.back()).size(), 2u);
            std::string joined;
            for (const std::string& l : lines) {
                joined += (joined.empty() ? "" : " ") + l;
                EXPECT_LE(TextField(l, 16, {0, 1}, plat::Font::SansBold).textSize().x,
                          tf.width - 4);
            }
            EXPECT_EQ(wordsOf(joined), words);
            break;
        }
    }
}

TEST(TextFitting, FitToWidthShrinksOnlyWhatIsTooLong) {
    TextField tf("A REASONABLE EFFORT", 48, {0, 1}, plat::Font::SansBold);
    const double full = tf.textSize().x;
    plat::fitToWidth(tf, full + 1, 20);
    EXPECT_EQ(tf.size, 48);  // fits: untouched
    plat::fitToWidth(tf, full * 0.8, 20);
    EXPECT_LT(tf.size, 48);
    EXPECT_LE(tf.textSize().x, full * 0.8);
    EXPECT_GT(TextField(tf.text, tf.size + 0.5, {0, 1}, plat::Font::SansBold).textSize().x,
              full * 0.8);  // the largest size that fits
    plat::fitToWidth(tf, 10, 20);
    EXPECT_EQ(tf.size, 20);  // never below the floor
}

TEST(TextFitting, BalancedLinesKeepTheirCountAndCentre) {
    TextField tf("Are you sure you want to quit?", 20, {0, 1}, plat::Font::SansBold,
                 plat::Align::Center);
    tf.x = -160;
    tf.width = 320;
    tf.wordWrap = true;
    const std::size_t count = tf.lines().size();
    ASSERT_EQ(count, 2u);
    plat::balanceLines(tf);
    EXPECT_EQ(tf.lines().size(), count);
    EXPECT_NEAR(tf.x + tf.width / 2, 0, 1e-9);
    double shortest = 1e9, longest = 0;
    for (const auto& l : tf.layout().lines) {
        shortest = std::min(shortest, l.w);
        longest = std::max(longest, l.w);
    }
    EXPECT_GT(shortest, 0.6 * longest);
}

// --- result screens ------------------------------------------------------------

struct ResultCase {
    const char* name;
    int code;
    int score;
    double mishaps;
    int challenge;
    const char* rating;  // nullptr: a challenge result
};

class ResultScreens : public LayoutTest, public ::testing::WithParamInterface<ResultCase> {};

// Every rating text, and the longest salaries, times and counts each result can show.
const ResultCase kResults[] = {
    {"PerfectShift", screen::kIntermission1, 190001, 0, 0, "PERFECT!"},
    {"CanDoBetter", screen::kIntermission3, 200000, 2, 0, "YOU CAN DO BETTER"},
    {"Terrific", screen::kIntermission1, 185001, 1, 0, "TERRIFIC!"},
    {"GoodShift", screen::kIntermission3, 175001, 0, 0, "GOOD JOB"},
    {"NiceShift", screen::kIntermission1, 165001, 0, 0, "NICE JOB"},
    {"NotBad", screen::kIntermission3, -5000, 1, 0, "NOT BAD"},
    {"PerfectJob", screen::kGameOver, 420001, 0, 0, "PERFECT JOB!"},
    {"ExcellentJob", screen::kGameOver, INT_MAX, 1, 0, "EXCELLENT JOB!"},
    {"GoodJob", screen::kGameOver, 375001, 2, 0, "GOOD JOB!"},
    {"NiceJob", screen::kGameOver, 325001, 0, 0, "NICE JOB"},
    {"ReasonableEffort", screen::kGameOver, INT_MIN, 3, 0, "A REASONABLE EFFORT"},
    {"HundredMinutes", screen::kChallengeTime, 6000000, 0, 0, nullptr},
    {"LongestTime", screen::kChallengeTime, INT_MAX, 0, 0, nullptr},
    {"MostMoved", screen::kChallengeCount, INT_MAX, 0, 7, nullptr},
    {"MostLanded", screen::kChallengeCount, INT_MIN, 0, 8, nullptr},
};

TEST_P(ResultScreens, EveryLineKeepsAMarginInsideThePanel) {
    const ResultCase& c = GetParam();
    main_->score = c.score;
    main_->lives = c.mishaps;
    main_->challenge = c.challenge;
    plat::DisplayObject* screen = show<plat::DisplayObject>(c.code);
    ASSERT_NE(screen, nullptr);
    const plat::Shape* panel = nullptr;
    for (int i = 0; i < screen->numChildren() && !panel; ++i)
        panel = dynamic_cast<const plat::Shape*>(screen->childAt(i));
    ASSERT_NE(panel, nullptr);
    const Rect box = panel->getBounds(nullptr);

    std::vector<const TextField*> texts;
    collectTexts(screen, texts);
    int inPanel = 0;
    for (const TextField* tf : texts) {
        const Rect ink = inkBox(tf);
        if (!box.intersects(ink)) continue;  // the title above the panel
        ++inPanel;
        EXPECT_TRUE(inside(ink, box, 30))
            << "\"" << tf->text << "\" " << describe(ink) << " in " << describe(box);
    }
    EXPECT_GE(inPanel, 2);
    expectTextsClear(screen, c.name);
    if (c.rating) {
        // The rating reads as one line.
        auto feedback = std::find_if(texts.begin(), texts.end(),
                                     [](const TextField* tf) { return tf->name == "feedback"; });
        ASSERT_NE(feedback, texts.end());
        EXPECT_EQ((*feedback)->text, c.rating);
        EXPECT_EQ((*feedback)->lines().size(), 1u);
    }
    shot(std::string("result_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(AllRatingsAndExtremes, ResultScreens, ::testing::ValuesIn(kResults),
                         [](const auto& info) { return std::string(info.param.name); });

// The line telling that a result could not be saved keeps inside the panel
// and clear of the other lines, with the longest time a result can show.
TEST_F(LayoutTest, ASaveThatFailedIsToldInsideThePanel) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nuvo-layout-save-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "userData.json.lock");  // no save can lock
    plat::LocalStore::setFolder(dir.string());
    main_->score = INT_MAX;
    auto* screen = show<ChallengeOver_String>(screen::kChallengeTime);
    plat::LocalStore::setFolder(testStoreFolder());
    std::filesystem::remove_all(dir);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->saveFailedText, nullptr);
    const plat::Shape* panel = nullptr;
    for (int i = 0; i < screen->numChildren() && !panel; ++i)
        panel = dynamic_cast<const plat::Shape*>(screen->childAt(i));
    ASSERT_NE(panel, nullptr);
    for (const TextField* tf : {screen->scoreText, screen->highScoreText, screen->saveFailedText})
        EXPECT_TRUE(inside(inkBox(tf), panel->getBounds(nullptr), 30))
            << tf->text << " " << describe(inkBox(tf)) << " in "
            << describe(panel->getBounds(nullptr));
    expectTextsClear(screen, "SaveFailed");
    shot("result_SaveFailed");
}

TEST_F(LayoutTest, ARatingThatFitsKeepsItsSize) {
    main_->score = 150000;
    auto* shift = show<Intermission>(screen::kIntermission1);
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->feedback->text, "NOT BAD");
    EXPECT_EQ(shift->feedback->size, 54);
    main_->score = 0;
    auto* over = show<GameOver>(screen::kGameOver);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->feedback->text, "A REASONABLE EFFORT");
    EXPECT_LT(over->feedback->size, 48);  // the one that needs it is fitted
}

// --- the menus ------------------------------------------------------------------

TEST_F(LayoutTest, MenuScreensKeepEveryTextClear) {
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {{"intro", screen::kIntro},
                          {"instructions", screen::kInstructions},
                          {"options", screen::kOptions},
                          {"separation", screen::kSepInstructions},
                          {"scoreboards", screen::kScoreBoards}};
    for (const Case& c : cases) {
        plat::DisplayObject* s = show<plat::DisplayObject>(c.code);
        ASSERT_NE(s, nullptr);
        if (auto* options = dynamic_cast<Options*>(s)) {
            options->trafficIntensity->setValue(10);  // the widest value
            if (options->trafficIntensity->onChange) options->trafficIntensity->onChange();
            EXPECT_EQ(options->trafficIntensityDisplay->text, "10");
        }
        expectTextsClear(s, c.name);
        shot(std::string("screen_") + c.name);
    }
}

// The challenge column says how its challenges end: the first collision ends
// each, except Emergencies, the emergency shift, which ends at the third
// mishap; and the note ends above the first box. The help screen says the same.
TEST_F(LayoutTest, TheScreensSayHowEachChallengeEnds) {
    auto* options = show<Options>(screen::kOptions);
    ASSERT_NE(options, nullptr);
    std::vector<const TextField*> texts;
    collectTexts(options, texts);
    auto note = std::find_if(texts.begin(), texts.end(), [](const TextField* tf) {
        return tf->text.find("ends a challenge") != std::string::npos;
    });
    ASSERT_NE(note, texts.end());
    EXPECT_NE((*note)->text.find("Emergencies ends at the third mishap"), std::string::npos);
    const Rect ink = inkBox(*note);
    const Rect box = options->challenges_how_long->getBounds(nullptr);
    EXPECT_LT(ink.y + ink.h + 8, box.y) << describe(ink) << " runs into " << describe(box);

    plat::DisplayObject* help = show<plat::DisplayObject>(screen::kInstructions);
    ASSERT_NE(help, nullptr);
    texts.clear();
    collectTexts(help, texts);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const TextField* tf) {
        return tf->text.find("Three mishaps end a campaign or the emergency shift") !=
               std::string::npos;
    }));
}

// --- the quit alert -------------------------------------------------------------

TEST_F(LayoutTest, QuitQuestionWrapsInEvenLinesAboveTheButtons) {
    auto* shift = show<Level1>(screen::kLevel1);
    ASSERT_NE(shift, nullptr);
    shift->showAlert("Are you sure you want to quit?");
    plat::Engine::get().stepFrames(20);  // opened
    auto alerts = shift_fixture::childrenOf<Alert>(shift);
    ASSERT_EQ(alerts.size(), 1u);
    const Alert* alert = alerts[0];
    EXPECT_EQ(alert->popupText->text, "Are you sure you want to quit?");
    const std::vector<std::string> lines = alert->popupText->lines();
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& l : lines)
        EXPECT_GE(wordsOf(l).size(), 2u) << "\"" << l << "\" stands alone";
    // Inside the art, below its title band and above both buttons.
    const Rect art = alert->contentBounds();
    const Rect question = inkBox(alert->popupText, alert);
    EXPECT_TRUE(inside(question, {art.x, art.y + 23, art.w, art.h - 23}, 12)) << describe(question);
    for (const plat::DisplayObject* b : {alert->quitButton, alert->cancelButton})
        EXPECT_LT(question.y + question.h + 8, b->getBounds(alert).y);
    expectTextsClear(alert, "alert");
    shot("alert");
}

// --- the info bar ---------------------------------------------------------------

TEST_F(LayoutTest, InfoBarValuesStayInTheirFieldsAtAnySize) {
    auto* shift = show<Level1>(screen::kLevel1);
    ASSERT_NE(shift, nullptr);
    InfoBar* bar = shift->infoBar;
    struct Case {
        const char* level;
        const char* salary;
        const char* mishaps;
        const char* count;
    };
    // Up to the longest each can reach: any salary the 32-bit value holds, 999
    // mishaps, and the counts of days of continuous play.
    const Case cases[] = {{"1", "450000", "3", "3"},
                          {"-", "-", "0", "0"},
                          {"12", "-2147483648", "999", "99999"},
                          {"99", "2147483647", "100", "12345"},
                          {"3", "-120000", "10", "1000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.salary);
        bar->levelText->text = c.level;
        bar->salaryText->text = c.salary;
        bar->livesText->text = c.mishaps;
        bar->landingsText->text = c.count;
        bar->takeoffsText->text = c.count;
        bar->fitValues();
        for (const TextField* v : {bar->levelText, bar->salaryText, bar->livesText,
                                   bar->landingsText, bar->takeoffsText})
            EXPECT_TRUE(inside(inkBox(v, bar), {v->x, -15, v->width, 30}, 2))
                << "\"" << v->text << "\" " << describe(inkBox(v, bar));
        // The texts follow each other along the bar without touching, up to the buttons.
        std::vector<const TextField*> texts;
        collectTexts(bar, texts);
        std::sort(texts.begin(), texts.end(),
                  [bar](auto* a, auto* b) { return inkBox(a, bar).x < inkBox(b, bar).x; });
        for (std::size_t i = 0; i + 1 < texts.size(); ++i)
            EXPECT_LT(inkBox(texts[i], bar).x + inkBox(texts[i], bar).w + 1.5,
                      inkBox(texts[i + 1], bar).x)
                << "\"" << texts[i]->text << "\" runs into \"" << texts[i + 1]->text << "\"";
        EXPECT_LT(inkBox(bar->takeoffsText, bar).x + inkBox(bar->takeoffsText, bar).w + 3,
                  bar->pauseButton->getBounds(bar).x);
    }
    // An ordinary salary keeps the bar's size.
    bar->salaryText->text = "450000";
    bar->fitValues();
    EXPECT_EQ(bar->salaryText->size, 14);
    shot("infobar", 2000, 1450);
}

TEST_F(LayoutTest, ChallengeClockHoldsAHundredMinutes) {
    auto* clock = plat::Stage::get().make<CountupTimer>();
    clock->x = 500;
    clock->y = 300;
    clock->time_txt->text = challengeClockText(6000000);
    EXPECT_EQ(clock->time_txt->text, "100:00");
    EXPECT_TRUE(inside(inkBox(clock->time_txt, clock), clock->contentBounds(), 4));
}

// --- the score board ------------------------------------------------------------

TEST_F(LayoutTest, ScoreRowsAreCentredAndKeepLongValuesInTheirColumns) {
    auto* table = plat::Stage::get().make<Table>();
    table->level_t->text = scoreboard::boardTitle(102);
    const std::pair<std::string, std::string> rows[] = {
        {"WWWWWWWWWWWWWWWWWWWW", "-2147483648"},
        {"Ann", "2147483647"},
        {"Zoë Müller-Lüdenscheidt", "450000"},
        {"x", "12 points and a few more"},
    };
    for (int list = 0; list < 3; ++list)
        for (int i = 0; i < scoreboard::kMaxRows; ++i)
            table->addRow(list, rows[i % 4].first, rows[i % 4].second);
    for (const auto& list : table->rows)
        for (const PlayerResult* row : list) {
            const Rect band = row->childAt(0)->getBounds(row);  // the row's art
            for (const TextField* tf : {row->rank_t, row->name_t, row->score_t}) {
                const Rect ink = inkBox(tf, row);
                EXPECT_TRUE(inside(ink, {tf->x, band.y, tf->width, band.h}, 2))
                    << "\"" << tf->text << "\" " << describe(ink);
            }
            // The columns keep the same room to both ends of the row.
            EXPECT_NEAR(row->rank_t->x - band.x,
                        band.x + band.w - (row->score_t->x + row->score_t->width), 1e-9);
        }
    expectTextsClear(table, "table");
    shot("table");
}

TEST_F(LayoutTest, ALongNameStaysInsideTheNameField) {
    auto* panel = plat::Stage::get().make<HighScore>(nullptr, "crossing", 30000);
    ASSERT_NE(panel->enterName, nullptr);
    TextField* input = panel->enterName->input;
    for (int i = 0; i < 20; ++i)
        plat::Stage::get().textInput("W");
    EXPECT_EQ(input->text, std::string(20, 'W'));
    EXPECT_LE(input->textSize().x, input->width - 4);
    expectTextsClear(panel->enterName, "enter name");
    shot("entername");
    for (int i = 0; i < 18; ++i)
        plat::Stage::get().keyDown(8);
    EXPECT_EQ(input->size, 20);  // a short name is back at full size
}

// --- the control panel ----------------------------------------------------------

// What a panel shows: the status line and each visible button's label, with
// where they sit.
std::string signature(const ControlPanel* cp) {
    std::string s = cp->lastInstructionGivenText->text + "@" +
                    std::to_string(static_cast<int>(cp->lastInstructionGivenText->y));
    for (auto [b, t] : shift_fixture::panelButtons(cp))
        if (b->visible) s += " | " + t->text + "@" + std::to_string(static_cast<int>(b->y));
    return s;
}

// Calls `visit` with `a` set to every combination of the values that a
// panel's choice reads.
const Phase kPhases[] = {Phase::finalApproach,     Phase::committedToLand,
                         Phase::taxiAndHold,       Phase::taxiIn,
                         Phase::taxiInCrossed,     Phase::taxiOut,
                         Phase::loading,           Phase::requestingTaxi,
                         Phase::taxiing,           Phase::liningUp,
                         Phase::clearedForTakeoff, Phase::rolling,
                         Phase::departed,          Phase::none};
const DownwindState kDownwind[] = {DownwindState::canExtend, DownwindState::canShorten,
                                   DownwindState::canTurnBase, DownwindState::null};

template <class F>
void everyAircraftState(Aircraft* a, const std::vector<Plan>& plans, F visit) {
    for (Plan plan : plans)
        for (Phase phase : kPhases)
            for (int i = 0; i < 2 * 3 * 2 * 2 * 4 * 2; ++i) {
                int k = i;
                auto digit = [&k](int n) {
                    const int d = k % n;
                    k /= n;
                    return d;
                };
                a->flightPlan = plan;
                a->flightPhase = phase;
                a->stopForTraffic = digit(2) ? 0 : -1;
                a->altitude = std::array<double, 3>{0, 100, 300}[digit(3)];
                a->hitTestCounter = digit(2) ? 3 : 2;
                a->changingRunwayStatus =
                    digit(2) ? RunwayChangeStatus::breakOffFrom06 : RunwayChangeStatus::normal;
                a->downwindState = kDownwind[digit(4)];
                a->cantHoldShort = digit(2);
                visit();
            }
}

struct PanelFlow {
    const char* name;
    int code;
    std::vector<Plan> plans;
    int arg = 1;
};

const PanelFlow kPanelFlows[] = {
    {"east",
     screen::kLevel1,
     {Plan::k06arrival, Plan::k12arrival, Plan::k36arrival, Plan::k06departure,
      Plan::k06departureApron2, Plan::k12departure, Plan::k36departure, Plan::threeSixty,
      Plan::goAround, Plan::none}},
    {"emergency",
     screen::kEmergency,
     {Plan::k06arrival, Plan::k12arrival, Plan::k06departure, Plan::threeSixty, Plan::goAround}},
    {"west",
     screen::kLevel2,
     {Plan::k24arrival, Plan::k30arrival, Plan::k18arrival, Plan::k24departure, Plan::k30departure,
      Plan::k18departure, Plan::threeSixty, Plan::goAround, Plan::none}},
    {"parallel east",
     screen::kLevel3,
     {Plan::k04larrival, Plan::k04rarrival, Plan::k09arrival, Plan::k04ldeparture,
      Plan::k04rdeparture, Plan::k09departure, Plan::threeSixty, Plan::goAround, Plan::none}},
    {"parallel west",
     screen::kLevel4,
     {Plan::k22larrival, Plan::k22rarrival, Plan::k27arrival, Plan::k22ldeparture,
      Plan::k22rdeparture, Plan::k27departure, Plan::threeSixty, Plan::goAround, Plan::none}},
};

// The face of a panel button, without its label, in the panel's coordinates.
Rect faceOf(const plat::ArtItem* b) {
    const Rect f = b->contentBounds();
    return {b->x + f.x, b->y + f.y, f.w, f.h};
}

// Checks one panel as built: the status line centred on the panel, each label
// inside its button, no text over another button, everything on the drawing,
// and the drawing no larger than what it shows.
void expectPanelLaidOut(const ControlPanel* cp) {
    const Rect drawing = cp->drawing->getBounds(cp);
    EXPECT_NEAR(drawing.x + drawing.w / 2, 0, 1e-9);
    const Rect close = cp->buttonClose->getBounds(cp);
    const TextField* status = cp->lastInstructionGivenText;
    const auto buttons = shift_fixture::panelButtons(cp);
    Rect shown;
    auto add = [&shown](const Rect& r) { shown = shown.empty() ? r : shown.united(r); };
    if (!status->text.empty()) {
        const Rect ink = inkBox(status, cp);
        EXPECT_NEAR(ink.x + ink.w / 2, 0, 0.5) << "status off centre";
        EXPECT_TRUE(inside(ink, drawing, 8)) << "status " << describe(ink);
        EXPECT_FALSE(overlap(ink, close)) << "status under the close button";
        for (auto [b, t] : buttons) {
            if (!b->visible) continue;
            EXPECT_FALSE(overlap(ink, faceOf(b)))
                << "status over \"" << t->text << "\" " << describe(faceOf(b));
        }
        add(ink);
    }
    for (auto [b, t] : buttons) {
        if (!b->visible) continue;
        const Rect face = faceOf(b);
        EXPECT_TRUE(inside(inkBox(t, cp), face, 4)) << "\"" << t->text << "\" leaves its button";
        EXPECT_TRUE(inside(face, drawing, 4)) << "\"" << t->text << "\" off the drawing";
        EXPECT_FALSE(overlap(face, close)) << "\"" << t->text << "\" under the close button";
        for (auto [o, ot] : buttons) {
            if (o == b || !o->visible) continue;
            EXPECT_FALSE(overlap(inkBox(t, cp), faceOf(o)))
                << "\"" << t->text << "\" over \"" << ot->text << "\"";
        }
        add(face);
    }
    // No empty band at the top or bottom of the drawing.
    if (!shown.empty()) {
        EXPECT_LE(shown.y - drawing.y, 18) << "empty band above " << describe(shown);
        EXPECT_LE(drawing.y + drawing.h - (shown.y + shown.h), 16)
            << "empty band below " << describe(shown);
    }
}

TEST_F(LayoutTest, EveryPanelStateIsLaidOutCleanly) {
    std::map<std::string, int> seen;
    for (const PanelFlow& f : kPanelFlows) {
        SCOPED_TRACE(f.name);
        auto* shift = show<Level1>(f.code);
        ASSERT_NE(shift, nullptr);
        shift_fixture::clearField(shift);
        plat::Engine::get().stepFrames(10);
        Aircraft* a = shift->spawn(1);
        ASSERT_NE(a, nullptr);
        // The emergency shift's own state: an aircraft that does not respond.
        if (auto* e = dynamic_cast<Aircraft_Emr*>(a)) e->emergency = true;
        // Only the east flow's rules read the apron the panel was built with.
        const bool byApron = f.code == screen::kLevel1 || f.code == screen::kEmergency;
        for (int apron : {1, 2}) {
            if (apron == 2 && !byApron) break;
            a->apron = apron;
            a->showPanel();
            ControlPanel* cp = panelOf(a);
            ASSERT_NE(cp, nullptr);
            cp->x = 500;
            cp->y = 363;
            plat::Engine::get().stepFrames(10);  // opened
            int builds = 0;
            everyAircraftState(a, f.plans, [&] {
                cp->refreshPanel();
                if (++builds % 500 == 0) plat::Engine::get().collectGarbage();
                const std::string sig = signature(cp);
                if (seen[sig]++) return;
                SCOPED_TRACE(sig);
                expectPanelLaidOut(cp);
                shot("panel_" + std::to_string(seen.size()), 2000, 1450);
            });
            cp->buttonCloseClicked();
            plat::Engine::get().stepFrames(10);
        }
    }
    // Every flow's texts were met: landing, crossing, downwind and emergency states.
    EXPECT_GT(seen.size(), 150u);
    EXPECT_TRUE(seen.count("AIRCRAFT NOT RESPONDING@-15"));
    EXPECT_TRUE(seen.count("HOLDING SHORT OF RUNWAY 04R@-64 | CROSS RUNWAY 04R@40"));
}

// --- the control panel on the field ----------------------------------------------

int visibleButtons(const ControlPanel* cp) {
    int n = 0;
    for (auto [b, t] : shift_fixture::panelButtons(cp))
        n += b->visible;
    return n;
}

// Puts `a` in the state in which the open panel `cp` shows the most buttons
// for the aircraft's plan (of those, the tallest panel), and rebuilds it so.
void showTheMost(Aircraft* a, ControlPanel* cp) {
    struct State {
        Phase phase;
        int stopForTraffic;
        double altitude;
        DownwindState downwind;
    };
    auto apply = [&](const State& s) {
        a->flightPhase = s.phase;
        a->stopForTraffic = s.stopForTraffic;
        a->altitude = s.altitude;
        a->downwindState = s.downwind;
        a->hitTestCounter = 2;
        a->changingRunwayStatus = RunwayChangeStatus::normal;
        a->speedAdjusted = 1;
        a->cantHoldShort = false;
        cp->refreshPanel();
    };
    State best{};
    std::pair<int, double> most{-1, 0};
    for (Phase phase : kPhases)
        for (int stop : {-1, 0})
            for (double altitude : {0.0, 300.0})
                for (DownwindState downwind : kDownwind) {
                    const State s{phase, stop, altitude, downwind};
                    apply(s);
                    const std::pair<int, double> shown{visibleButtons(cp),
                                                       cp->drawing->getBounds(cp).h};
                    if (shown > most) {
                        most = shown;
                        best = s;
                    }
                }
    apply(best);
}

// A panel at `at` along one axis, its open box from `from` over `size`, in a
// window `room` long: where the bands put it (`band`) when that fits, else
// just inside the edge it ran over, counted in moved[0] (the low edge) or
// moved[1] (the high one).
void expectOnAxis(double at, double band, double from, double size, double room, int* moved) {
    const double placed = from + band - at;  // where the bands alone put it
    if (placed >= 0 && placed + size <= room) {
        EXPECT_DOUBLE_EQ(at, band);
    } else if (placed < 0) {
        EXPECT_NEAR(from, 0, 1e-9);
        ++moved[0];
    } else {
        EXPECT_NEAR(from + size, room, 1e-9);
        ++moved[1];
    }
}

// Every panel kind, showing the most it can for each plan of its flow (so
// for every kind of aircraft), opened in every placement band and at all
// four edges: the whole panel at its open scale lies on the window, where
// the bands put it when that fits, else moved just inside the edge it ran over.
TEST_F(LayoutTest, EveryPanelOpensWhollyOnTheField) {
    std::vector<PanelFlow> flows(std::begin(kPanelFlows), std::end(kPanelFlows));
    flows.push_back({"challenge", screen::kChallenge, kPanelFlows[0].plans, 1});
    const Rect window{0, 0, plat::Stage::kWidth, plat::Stage::kHeight};
    int movedIn[4] = {};  // off the left, right, top, bottom edge
    for (const PanelFlow& f : flows) {
        SCOPED_TRACE(f.name);
        auto* shift = show<Level1>(f.code, f.arg);
        ASSERT_NE(shift, nullptr);
        shift_fixture::clearField(shift);
        plat::Engine::get().stepFrames(10);
        for (Plan plan : f.plans) {
            SCOPED_TRACE(name(plan));
            Aircraft* a = shift->spawn(1);
            ASSERT_NE(a, nullptr);
            // The aircraft that flies the plan from its spawn, where one does.
            for (const SpawnRow& row : a->tables().spawns)
                if (row.active && row.plan == plan) {
                    a->deletePlane();
                    a = shift->spawn(row.code);
                    break;
                }
            a->flightPlan = plan;
            if (auto* e = dynamic_cast<Aircraft_Emr*>(a)) e->emergency = false;
            a->showPanel();
            ControlPanel* first = panelOf(a);
            ASSERT_NE(first, nullptr);
            showTheMost(a, first);
            const std::string most = signature(first);
            first->buttonCloseClicked();
            first->visible = false;

            const AircraftTables& t = a->tables();
            const double xs[] = {
                0,   20,  150, 299, 300, 420, t.panelBandMidX - 1, t.panelBandMidX, 650,
                685, 699, 700, 850, 980, 1000};
            const double ys[] = {
                0,   t.stageTopY, 100, 159, 160, t.panelBandMidY - 1, t.panelBandMidY, 450,
                570, 571,         650, 705, 725};
            for (double x : xs)
                for (double y : ys) {
                    a->posX = x;
                    a->posY = y;
                    a->showPanel();
                    ControlPanel* cp = panelOf(a);
                    ASSERT_NE(cp, nullptr);
                    ASSERT_EQ(signature(cp), most);
                    SCOPED_TRACE("at " + std::to_string(x) + ", " + std::to_string(y));
                    const double bandX =
                        x + (x < 300 || (x >= t.panelBandMidX && x < 700) ? 1 : -1) * cp->width / 2;
                    const double bandY =
                        y +
                        (y < 160 || (y >= t.panelBandMidY && y < 571) ? 1 : -1) * cp->height / 2;
                    cp->scaleX = cp->scaleY = ControlPanel::kOpenScale;  // as the opening ends
                    const Rect box = cp->getBounds(nullptr);
                    EXPECT_TRUE(inside(box, window, 0)) << describe(box);
                    EXPECT_TRUE(inside(cp->buttonClose->getBounds(nullptr), window, 0));
                    expectOnAxis(cp->x, bandX, box.x, box.w, window.w, &movedIn[0]);
                    expectOnAxis(cp->y, bandY, box.y, box.h, window.h, &movedIn[2]);
                    if ((x == 0 || x == 685 || x == 1000) && (y == 0 || y == 725 || y == 450))
                        shot("panel_field_" + std::string(f.name) + "_" + name(plan) + "_" +
                             std::to_string(int(x)) + "_" + std::to_string(int(y)));
                    cp->buttonCloseClicked();
                    cp->visible = false;  // out of the next pictures while it shrinks
                }
            a->deletePlane();
            plat::Engine::get().stepFrames(10);
            plat::Engine::get().collectGarbage();
        }
    }
    for (int edge = 0; edge < 4; ++edge)
        EXPECT_GT(movedIn[edge], 0) << "edge " << edge;
}

}  // namespace
