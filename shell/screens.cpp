/*
 * Builds the four menu screens and turns their controls into requests for the next screen. Each
 * build() lays out art, text and buttons, and a button's action ends in leave(), which passes Main
 * a screen code and one argument. Options is the only screen here with choices to keep: its check
 * boxes sit in groups with one box selected, and the play handlers read the groups at the moment
 * of the click. Choices that do not fit in the code and argument, such as the arrival interval and
 * versionNum, are written straight into Main. The two text-heavy screens share TextColumn, which
 * stacks paragraphs by their measured heights.
 */
#include "shell/screens.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "common/sounds.h"
#include "platform/sound.h"
#include "shift/challenge_modes.h"

namespace {
constexpr double kW = plat::Stage::kWidth;

// Milliseconds between continuous-play arrivals, by traffic intensity.
constexpr std::array<double, 10> kIntensityMs{38000, 34000, 30000, 26000, 22000,
                                              20000, 18000, 14000, 12000, 10000};

// Rounds to the nearest whole number with halves going up, so 4.5 gives "5" and 4.4 gives "4".
std::string intText(double v) {
    return std::to_string(static_cast<long long>(std::floor(v + 0.5)));
}
}  // namespace

// Busier traffic means a shorter interval: 1 gives 38000 ms, 5 gives 22000 and 10 gives 10000. The
// table counts from zero, hence the range check before the index is formed. Callers have to treat
// 0 as "no such intensity", not as an interval.
double intensityInterval(int intensity) {
    if (intensity < 1 || intensity > 10) return 0;
    return kIntensityMs[intensity - 1];
}

// ---------------------------------------------------------------------------
// Title screen

Intro::Intro() {
    name = "Intro";
}

void Intro::build() {
    addBackground("IntroBg");
    addText("NUVO", 0, 70, kW, 120, palette::kTitle, plat::Font::SansBold, plat::Align::Center);
    addText("AIRPORT TOWER CONTROL", 0, 218, kW, 24, {0xFFFFFF, 0.9}, plat::Font::SansBold,
            plat::Align::Center);

    // Half of the width left over beside a button, so the three buttons share one centred column.
    const double bx = (kW - Button::kWidth) / 2;
    playButton = addButton("playButton", "PLAY", bx, 420, [this] { leave(screen::kOptions, 1); });
    instructionsButton = addButton("instructionsButton", "INSTRUCTIONS", bx, 488,
                                   [this] { leave(screen::kInstructions, 1); });
    highScoresButton = addButton("highScoresButton", "HIGH SCORES", bx, 556,
                                 [this] { leave(screen::kScoreBoards, 1); });
}

// ---------------------------------------------------------------------------
// Help screen

Instructions::Instructions() {
    name = "Instructions";
}

namespace {
// Lays text out down a column, each piece under the one before; `add` is the
// screen's own text maker.
struct TextColumn {
    // The column takes its text maker as a function because the writers below are free functions
    // and Screen::addText is protected. It must return the field it made, with the height already
    // measured, since that height moves the column on.
    std::function<plat::TextField*(const std::string&, double x, double y, double w, double size,
                                   plat::Color, plat::Font)>
        add;
    // y is the running position: each piece is placed at y and then pushes it down. After the last
    // piece it tells the caller where the text ended, which SepInstructions uses to size its
    // panel.
    double x, y, width;
    double textSize, paragraphGap;

    void heading(const std::string& t) {
        y += add(t, x, y, width, 17, palette::kHeading, plat::Font::SansBold)->height + 2;
    }
    void para(const std::string& t) {
        y += add(t, x, y, width, textSize, palette::kText, plat::Font::Sans)->height + paragraphGap;
    }
    // A name in bold with its meaning indented under it; the two sit close
    // so that each entry reads as one.
    void entry(const std::string& what, const std::string& how) {
        // addText makes a field 4 taller than its text, and taking 4 off cancels that. With y at
        // 100 and a name 15 high, the field is 19 high and the meaning starts at 115.
        y += add(what, x, y, width, 12.5, palette::kTitle, plat::Font::SansBold)->height - 4;
        // The indent is taken off the width as well, so the right edge stays in line with the
        // paragraphs. No gap is added after it; the field's own extra 4 separates one entry from
        // the next.
        y += add(how, x + 12, y, width - 12, textSize, palette::kText, plat::Font::Sans)->height;
    }
};

// The job, the salary and the mishaps.
void writeHowToPlay(TextColumn& col) {
    col.heading("YOU ARE IN THE TOWER");
    col.para(
        "Aircraft arrive on final approach, land, leave the runway, taxi to a stand and "
        "unload. Then they ask for taxi clearance, push back, taxi out, line up, take off "
        "and fly off the screen. Keep them moving and keep them apart.");
    col.para(
        "Click an aircraft to open its control panel. The panel offers only the "
        "instructions that this aircraft can take right now. Click one to give it: the "
        "pilot reads it back and the panel closes. One instruction at a time, one panel "
        "at a time. A parked aircraft shows a symbol when it asks for taxi clearance.");
    col.heading("SALARY");
    col.para(
        "Every flight that lands and parks, or takes off and leaves, pays 2000 when it "
        "takes exactly its reference time: 20 more for every second faster, 20 less for "
        "every second slower, and never less than 500.");
    col.para("A go-around costs 1000.");
    col.heading("MISHAPS");
    col.para(
        "Aircraft that come too close collide and explode. A collision costs 10000 and "
        "counts as a mishap. Three mishaps end a campaign or the emergency shift; the "
        "first collision ends any other challenge.");
    col.heading("WHAT TO PLAY");
    col.para(
        "Two campaigns, two shifts each: the crossing-runway airport and the "
        "parallel-runway airport. Five challenges, and continuous play at either airport, "
        "in either direction, by day or by night, as busy as you like.");
}

// Every instruction the control panel can offer.
void writeInstructionList(TextColumn& col) {
    col.heading("INSTRUCTIONS");
    col.entry("TAXI TO RUNWAY", "A departure asking for taxi pushes back and taxies out.");
    col.entry("LINE UP ON RUNWAY", "Enter the runway and wait there.");
    col.entry("CLEARED FOR TAKEOFF", "Line up if needed and take off.");
    col.entry("HOLD SHORT OF RUNWAY", "Stop before the runway and wait.");
    col.entry("CROSS RUNWAY", "An aircraft held short crosses the runway ahead.");
    col.entry("CONTINUE TAXIING", "Move on after giving way to other traffic.");
    col.entry("ABORT TAKEOFF", "Stop the take-off roll and leave the runway.");
    col.entry("GO AROUND!", "Climb away instead of landing and come round again.");
    col.entry("CHANGE RUNWAYS", "Land on the other main runway instead.");
    col.entry("360 LEFT / 360 RIGHT", "Fly a full circle to make room on final.");
    col.entry("SLOWER / FASTER", "Adjust the speed on final approach.");
    // A name this long may wrap in the narrow column. entry() measures it, so the meaning still
    // lands below its last line.
    col.entry("EXTEND DOWNWIND LEG / SHORTEN DOWNWIND LEG / TURN BASE LEG",
              "Fit a small aircraft into the circuit of its runway.");
    col.entry("LEFT / RIGHT", "The turn a departure makes after take-off.");
}
}  // namespace

void Instructions::build() {
    addBackground("MenuBg");
    addText("HOW TO PLAY", 0, 16, kW, 34, palette::kTitle, plat::Font::SansBold,
            plat::Align::Center);

    constexpr double top = 66, bottom = 642, colW = 460, pad = 16;
    // The right column is placed from the window's right edge with the same margin of 24 as the
    // left one.
    const double lx = 24, rx = kW - 24 - colW;
    addPanel(lx, top, colW, bottom - top);
    addPanel(rx, top, colW, bottom - top);

    // Passes on the seven values TextColumn supplies and leaves the alignment at addText's
    // default, left. It captures this screen, so the columns must not outlive build().
    const auto add = [this](const auto&... a) { return addText(a...); };
    // The values fill the fields in order of declaration: x is 24 + 16 = 40, y is 66 + 12 = 78,
    // width is 460 - 32 = 428, then text size 13 and paragraph gap 8. Reordering the fields of
    // TextColumn would silently mix these up.
    TextColumn left{add, lx + pad, top + 12, colW - 2 * pad, 13, 8};
    writeHowToPlay(left);
    TextColumn right{add, rx + pad, top + 12, colW - 2 * pad, 13, 8};
    writeInstructionList(right);

    mainMenu = addButton("mainMenu", "MAIN MENU", kW / 2 - Button::kWidth - 20, 660,
                         [this] { leave(screen::kIntro, 1); });
    playGame =
        addButton("playGame", "PLAY", kW / 2 + 20, 660, [this] { leave(screen::kOptions, 1); });
}

// ---------------------------------------------------------------------------
// Options screen

Options::Options() {
    name = "Options";
}

// Makes one box of a group in which a single box is selected. Nothing here checks the group, so
// the calls for one group must pass `selected` as true exactly once.
plat::CheckBox* Options::addBox(const std::string& itemName, const std::string& label, double x,
                                double y, bool selected, std::vector<plat::CheckBox*>& group,
                                void (Options::*select)(plat::CheckBox*)) {
    auto* box = make<plat::CheckBox>(label, selected, palette::kText, 16);
    box->name = itemName;
    box->x = x;
    box->y = y;
    // The box and the member pointer are captured by value, because both parameters are gone by
    // the time of a click. The handler gets the box itself, so one select method serves its whole
    // group.
    box->onChange = [this, box, select] { (this->*select)(box); };
    // Each box goes into two lists: boxes_ is for detaching the handlers when the screen leaves,
    // the group is for the choice itself.
    boxes_.push_back(box);
    group.push_back(box);
    return box;
}

namespace {
// The options screen: three columns of equal width, one per way to play.
constexpr double kOptTop = 78, kOptPanelH = 510, kOptColW = 300, kOptGap = 20;
// Leaves 20 on either side of a button within its column: 300 - 40 = 260.
constexpr double kOptButtonW = kOptColW - 40;
}  // namespace

void Options::build() {
    addBackground("MenuBg");
    addText("CHOOSE YOUR SHIFT", 0, 16, kW, 34, palette::kTitle, plat::Font::SansBold,
            plat::Align::Center);

    // The columns and gaps take 3 * 300 + 2 * 20 = 940, and c1 is half of what remains of the
    // window. Each further column starts 320 after the one before.
    const double c1 = (kW - 3 * kOptColW - 2 * kOptGap) / 2, c2 = c1 + kOptColW + kOptGap,
                 c3 = c2 + kOptColW + kOptGap;
    for (double cx : {c1, c2, c3})
        addPanel(cx, kOptTop, kOptColW, kOptPanelH);

    addCampaignColumn(c1);
    addChallengeColumn(c2);
    addContinuousColumn(c3);
    addBottomRow(c1, c3);
}

void Options::addHeading(double cx, double y, const std::string& text) {
    addText(text, cx, y, kOptColW, 20, palette::kHeading, plat::Font::SansBold,
            plat::Align::Center);
}

// Notes and labels are inset by 20 on both sides, in line with the play buttons, while headings
// span the full column so that they centre on it.
void Options::addNote(double cx, double y, const std::string& text) {
    addText(text, cx + 20, y, kOptColW - 40, 13, palette::kDim);
}

void Options::addLabel(double cx, double y, const std::string& text) {
    addText(text, cx + 20, y, kOptColW - 40, 14, palette::kTitle, plat::Font::SansBold);
}

void Options::addCampaignColumn(double cx) {
    constexpr double top = kOptTop;
    addHeading(cx, top + 16, "CAMPAIGNS");
    addNote(cx, top + 52,
            "Two shifts at one airport: first in east flow, then, after the wind turns, in west "
            "flow. Three mishaps end the campaign early.");
    addLabel(cx, top + 150, "Crossing runways");
    addNote(cx, top + 172, "Runways 06, 12 and 36, later 24, 30 and 18.");
    playButton1 = addButton(
        "playButton1", "CROSSING CAMPAIGN", cx + 20, top + 212, [this] { playCrossingCampaign(); },
        kOptButtonW);
    addLabel(cx, top + 300, "Parallel runways");
    addNote(cx, top + 322, "Runways 04L, 04R and 09, later 22L, 22R and 27.");
    // Despite its name this button loads nothing saved; it starts the parallel campaign from its
    // first shift.
    savedGameButton = addButton(
        "savedGameButton", "PARALLEL CAMPAIGN", cx + 20, top + 362,
        [this] { playParallelCampaign(); }, kOptButtonW);
}

// Every challenge is played at the crossing-runway airport in east flow.
void Options::addChallengeColumn(double cx) {
    constexpr double top = kOptTop;
    addHeading(cx, top + 16, "CHALLENGES");
    addNote(cx, top + 52,
            "Crossing-runway airport, east flow. A collision ends a challenge; Emergencies "
            "ends at the third mishap.");
    const double bx = cx + 24;
    const double y = top + 110;
    // The item names given to these boxes matter beyond display: playChallenge() compares the
    // chosen box's name with each mode's optionBox. Renaming a box here without its mode leaves
    // PLAY CHALLENGE without a match. The emergencies box is the exception, as it is recognised by
    // its pointer.
    auto& g = challengeGroup_;
    auto select = &Options::selectChallenge;
    challenges_how_long =
        addBox("challenges_how_long", "How long without a mishap", bx, y, true, g, select);
    challenges_how_many =
        addBox("challenges_how_many", "How many in five minutes", bx, y + 40, false, g, select);
    challenges_ground_stop = addBox("challenges_ground_stop", "Ground stop: park them all", bx,
                                    y + 80, false, g, select);
    challenges_separation =
        addBox("challenges_separation", "Runway separation", bx, y + 120, false, g, select);
    challenges_emergencies =
        addBox("challenges_emergencies", "Emergencies", bx, y + 160, false, g, select);
    addNote(cx, top + 320,
            "Your best time, your most aircraft moved and your most aircraft parked are kept on "
            "this computer.");
    playButton2 = addButton(
        "playButton2", "PLAY CHALLENGE", cx + 20, top + 412, [this] { playChallenge(); },
        kOptButtonW);
}

// The three choices are stacked 94 apart, each a label with its boxes 26 and 56 below it. The
// boxes passed as true make crossing runways, east flow and day the starting choice, so the play
// button works without any click.
void Options::addContinuousColumn(double cx) {
    constexpr double top = kOptTop;
    addHeading(cx, top + 16, "CONTINUOUS PLAY");
    const double x = cx + 24;
    addLabel(cx, top + 52, "Airport");
    continuous_config_crossing = addBox("continuous_config_crossing", "Crossing runways", x,
                                        top + 78, true, configGroup_, &Options::selectConfig);
    continuous_config_parallel = addBox("continuous_config_parallel", "Parallel runways", x,
                                        top + 108, false, configGroup_, &Options::selectConfig);
    addLabel(cx, top + 146, "Flow");
    continuous_direction_east = addBox("continuous_direction_east", "East flow", x, top + 172, true,
                                       directionGroup_, &Options::selectDirection);
    continuous_direction_west = addBox("continuous_direction_west", "West flow", x, top + 202,
                                       false, directionGroup_, &Options::selectDirection);
    addLabel(cx, top + 240, "Light");
    continuous_enviro_clear = addBox("continuous_enviro_clear", "Day", x, top + 266, true,
                                     enviroGroup_, &Options::selectEnviro);
    continuous_enviro_night = addBox("continuous_enviro_night", "Night", x, top + 296, false,
                                     enviroGroup_, &Options::selectEnviro);
    addLabel(cx, top + 334, "Traffic intensity");
    addIntensitySlider(cx, top + 360);
    playButton3 = addButton(
        "playButton3", "PLAY CONTINUOUS", cx + 20, top + 412, [this] { playContinuous(); },
        kOptButtonW);
    addNote(cx, top + 474, "Runs until you quit.");
}

// The slider with its value shown beside it and its two ends marked below.
void Options::addIntensitySlider(double cx, double y) {
    // The ends 1 and 10 are the range that intensityInterval() accepts; widening the slider alone
    // would give values that playContinuous() ignores.
    trafficIntensity = make<plat::Slider>(1, 10, kDefaultIntensity, 1, 200);
    trafficIntensity->name = "trafficIntensity";
    trafficIntensity->x = cx + 30;
    trafficIntensity->y = y + 12;
    trafficIntensity->onChange = [this] { showIntensity(); };
    trafficIntensityDisplay =
        make<plat::TextField>("", 22, palette::kTitle, plat::Font::SansBold, plat::Align::Center);
    trafficIntensityDisplay->name = "trafficIntensityDisplay";
    trafficIntensityDisplay->x = cx + 240;
    trafficIntensityDisplay->y = y;
    trafficIntensityDisplay->width = 44;
    trafficIntensityDisplay->height = 30;
    trafficIntensityDisplay->mouseEnabled = false;
    // Writes the starting number, which needs both the slider and the display to exist. Without
    // this call the text would stay empty until the slider moved, and playContinuous() would leave
    // Main's interval as it was.
    showIntensity();
    addText("1", cx + 24, y + 26, 20, 12, palette::kDim, plat::Font::Sans, plat::Align::Center);
    addText("10", cx + 216, y + 26, 28, 12, palette::kDim, plat::Font::Sans, plat::Align::Center);
}

// Music and the way back, under the first and the last column.
void Options::addBottomRow(double firstX, double lastX) {
    // The row starts 30 below the panels, at 78 + 510 + 30 = 618.
    const double rowY = kOptTop + kOptPanelH + 30;
    Main* m = main();
    // The box starts from Main's flag, so music switched off earlier shows as off when the player
    // returns. With no Main as parent it shows as on.
    musicButton = make<plat::CheckBox>("Music", m ? m->musicOn : true, palette::kText, 18);
    musicButton->name = "musicButton";
    musicButton->x = firstX + 20;
    musicButton->y = rowY + 14;
    musicButton->onChange = [this] { playMusic(); };
    // Listed for detaching only; the music box belongs to no group, because it may be off.
    boxes_.push_back(musicButton);
    // The button is 200 wide, so this x puts its right edge on the last column's right edge.
    menuButton = addButton(
        "menuButton", "MENU", lastX + kOptColW - 200, rowY, [this] { backToMenu(); }, 200);
}

// The shown text is more than a label: playContinuous() parses it back into the intensity, so it
// must stay a plain whole number with no unit or other words.
void Options::showIntensity() {
    trafficIntensityDisplay->text = intText(trafficIntensity->value());
}

// Called by leave(), which itself clears only the buttons made by addButton(). The slider is
// tested because it is null until build() has run.
void Options::detachControls() {
    for (plat::CheckBox* b : boxes_)
        b->onChange = nullptr;
    if (trafficIntensity) trafficIntensity->onChange = nullptr;
}

// Selects `box` and clears the rest of its group, whatever state the click left them in.
void Options::selectIn(const std::vector<plat::CheckBox*>& group, plat::CheckBox* box) {
    // A click on the selected box flips it off; put it back: a group never empties.
    for (plat::CheckBox* b : group)
        b->setSelected(b == box);
}

// Returns null for an empty group, as before build(), so callers test the result before using it.
plat::CheckBox* Options::selectedIn(const std::vector<plat::CheckBox*>& group) {
    for (plat::CheckBox* b : group)
        if (b->selected()) return b;
    return nullptr;
}

void Options::selectChallenge(plat::CheckBox* box) {
    selectIn(challengeGroup_, box);
}
void Options::selectConfig(plat::CheckBox* box) {
    selectIn(configGroup_, box);
}
void Options::selectDirection(plat::CheckBox* box) {
    selectIn(directionGroup_, box);
}
void Options::selectEnviro(plat::CheckBox* box) {
    selectIn(enviroGroup_, box);
}

// The flag is tested before it flips, so it still holds the old state: with musicOn true the music
// is told to stop following on, then the flag becomes false and the box is cleared. The flag flips
// even when there are no sounds, so the choice is still remembered.
void Options::playMusic() {
    Main* m = main();
    if (!m) return;
    if (m->sounds) {
        if (m->musicOn)
            m->sounds->musicFollows(false);
        else
            m->sounds->music();
    }
    m->musicOn = !m->musicOn;
    // The box flipped with the click; keep it in step with the flag even when
    // the handler is called without a click.
    musicButton->setSelected(m->musicOn);
}

// The check on left() keeps a late second call from changing versionNum after another choice has
// already led on. Main is fetched before leave(), because the screen may have lost its parent
// afterwards.
void Options::playCrossingCampaign() {
    if (left()) return;
    Main* m = main();
    leave(screen::kLevel1, 1);
    // Written after leave(), so 7 is the value that stands once nextEvent() has returned. Only the
    // local pointer is used here, not the screen.
    if (m) m->versionNum = 7;
}

// Works like playCrossingCampaign(), with its own level code and versionNum 8.
void Options::playParallelCampaign() {
    if (left()) return;
    Main* m = main();
    leave(screen::kLevel3, 1);
    if (m) m->versionNum = 8;
}

void Options::playChallenge() {
    const plat::CheckBox* chosen = selectedIn(challengeGroup_);
    if (!chosen) return;  // nothing chosen: stay
    // Emergencies has a screen code of its own, so it is settled before the search through the
    // challenge modes.
    if (chosen == challenges_emergencies) {
        leave(screen::kEmergency, 1);
        return;
    }
    for (const ChallengeMode& m : challengeModes()) {
        // The box's name is the link to its mode. A mode with a briefing leads to that briefing's
        // screen code; any other goes straight to kChallenge with the mode's number as the
        // argument.
        if (chosen->name != m.optionBox) continue;
        if (m.briefing)
            leave(*m.briefing, 1);
        else
            leave(screen::kChallenge, m.number);
    }
}

void Options::playContinuous() {
    Main* m = main();
    const std::string& shown = trafficIntensityDisplay->text;
    char* end = nullptr;
    const long v = std::strtol(shown.c_str(), &end, 10);
    // The interval is stored only if the whole text is a number from 1 to 10; otherwise Main keeps
    // the one it had. "7" gives 18000 ms. It is set before leave(), so it is in place when Main
    // handles the request.
    if (m && end && *end == '\0' && !shown.empty() && v >= 1 && v <= 10)
        m->continuousPlayIntensity = intensityInterval(static_cast<int>(v));

    plat::CheckBox* config = selectedIn(configGroup_);
    plat::CheckBox* direction = selectedIn(directionGroup_);
    plat::CheckBox* enviro = selectedIn(enviroGroup_);
    if (!config || !direction || !enviro) return;
    // Airport and flow pick one of four level codes, and the light goes in the argument: 10 for
    // day, 12 for night. Parallel runways with west flow at night leave with kLevel4 and 12. The
    // campaigns use the same level codes with argument 1, so the argument is what tells the two
    // apart.
    const bool crossing = config == continuous_config_crossing;
    const bool east = direction == continuous_direction_east;
    const int code = crossing ? (east ? screen::kLevel1 : screen::kLevel2)
                              : (east ? screen::kLevel3 : screen::kLevel4);
    leave(code, enviro == continuous_enviro_clear ? 10 : 12);
}

void Options::backToMenu() {
    leave(screen::kIntro, 1);
}

// ---------------------------------------------------------------------------
// Separation briefing

SepInstructions::SepInstructions() {
    name = "SepInstructions";
}

void SepInstructions::build() {
    addBackground("MenuBg");
    addText("SEPARATION CHALLENGE", 0, 16, kW, 34, palette::kTitle, plat::Font::SansBold,
            plat::Align::Center);

    constexpr double px = 110, top = 80, pw = 780, pad = 24;
    // The height of 100 is provisional, as the text has not been measured yet. The panel is still
    // made now, ahead of the text, so that it lies beneath it; it is redrawn further down.
    plat::Shape* panel = addPanel(px, top, pw, 100);
    const auto add = [this](const auto&... a) { return addText(a...); };
    TextColumn col{add, px + pad, top + 18, pw - 2 * pad, 15, 10};
    col.para(
        "The crossing-runway airport in east flow. Runways 06 and 12 cross each other, and "
        "in this challenge you must keep them apart.");
    col.heading("ONE AIRCRAFT PER RUNWAY");
    col.para(
        "No aircraft may touch down on runway 06 or 12, or start its take-off roll there, "
        "while another aircraft is still on that runway.");
    col.heading("MIND THE CROSSING");
    col.para(
        "No aircraft may touch down or start its take-off roll while the crossing runway is "
        "in use: while an aircraft that landed on it has not yet rolled past the crossing, or "
        "while a departure on it has not yet lifted off.");
    col.heading("WHEN A RUNWAY IS FREE AGAIN");
    col.para(
        "A landing aircraft frees the other runway once it has rolled past the crossing, and "
        "its own runway once it has turned off. A departure holds both runways from the start "
        "of its roll until it lifts off. Small aircraft on runway 36 are not checked.");
    col.heading("BREACHES");
    col.para(
        "Each breach costs 2000 of your salary and earns a word from the supervisor; the "
        "landing or take-off still goes on. The first collision ends the challenge, and you "
        "return to the options screen.");
    // The panel ends with the text, and both sit midway in the space above the buttons.
    const double ph = col.y - top + 8, shift = std::floor((640 - top - ph) / 2);
    // The last paragraph leaves a gap of 10 and ph adds 8, which matches the 18 above the first
    // one. If the column ends at 500, ph is 500 - 80 + 8 = 428 and shift is (640 - 80 - 428) / 2 =
    // 66, so the panel runs from 146 to 574 with 66 free on both sides.
    drawPanel(panel, px, top + shift, pw, ph);
    // Moves the column's text down with the panel. The title at y 16 fails the test against top
    // and stays, and the panel is no text field, so it is not moved twice. The buttons are added
    // after this loop to keep their fixed place.
    for (int i = 0; i < numChildren(); ++i)
        if (auto* tf = dynamic_cast<plat::TextField*>(childAt(i)); tf && tf->y > top)
            tf->y += shift;

    menuButton = addButton("menuButton", "MENU", kW / 2 - Button::kWidth - 20, 652,
                           [this] { leave(screen::kOptions, 1); });
    // The mode is looked up by name at the click, so its number is not repeated here. The name
    // must match an entry of the challenge modes, because the result is used directly.
    playButton = addButton("playButton", "PLAY", kW / 2 + 20, 652, [this] {
        leave(screen::kChallenge, challengeModeNamed("separation")->number);
    });
}
