/*
 * Draws the online score boards and talks to the score server. A panel shows Loading under a
 * one-shot timer, fetches three lists one after another and fills a Table; if the first list has
 * not arrived when the timer fires, Sorry takes its place. GetHighScore starts fetching as soon as
 * it is on stage, while HighScore first asks for a name and submits the score. Closing goes
 * through the owning screen, which holds a pointer to the panel and must clear it before another
 * can open.
 */
#include "shell/scoreboard.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/json_depth.h"
#include "platform/text.h"
#include "shell/main.h"
#include "shell/results.h"
#include "shell/settings.h"

using plat::Align;
using plat::Color;
using plat::Font;
using plat::TextField;

namespace scoreboard {

// Any name but "parallel" falls back to 101, the crossing board. The number goes into both the
// list and the submit queries, so the two address the same board.
int levelModeOf(const std::string& board) {
    return board == "parallel" ? 102 : 101;
}

std::string boardTitle(int levelMode) {
    return levelMode == 102 ? "Parallel Runway Operation" : "Crossing Runway Operation";
}

}  // namespace scoreboard

namespace {

constexpr Color kWhite{0xFFFFFF, 1};
constexpr Color kAmber{0xF2B134, 1};
constexpr Color kInk{0x10243A, 1};
// Names longer than this are cut before they are measured for the field.
constexpr std::size_t kMaxShownCodePoints = 64;
// The name field of the submission.
constexpr double kInputSize = 20, kInputY = 89;

TextField* addText(plat::DisplayObject* parent, const std::string& text, double x, double y,
                   double w, double size, Color color, Font font, Align align) {
    auto* tf = parent->make<TextField>(text, size, color, font, align);
    tf->x = x;
    tf->y = y;
    tf->width = w;
    // Room for a single line; a caller with more lines has to set the height itself, as Sorry
    // does.
    tf->height = size * 1.4;
    tf->mouseEnabled = false;
    return tf;
}

bool isContinuation(unsigned char c) {
    // In UTF-8 the bytes after a character's first have the top bits 10. For C3 A9, C3 masks to C0
    // and starts a character, while A9 masks to 80 and continues it.
    return (c & 0xC0) == 0x80;
}

// Control characters (C0, DEL and C1) become blanks and the text is cut to a
// bounded number of characters, so a hostile reply cannot break the layout.
std::string cleanForDisplay(const std::string& s) {
    std::string out;
    // A UTF-8 character takes at most four bytes.
    out.reserve(std::min(s.size(), kMaxShownCodePoints * 4));
    std::size_t codePoints = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // Characters are counted at their first byte, so the loop stops in front of the 65th and
        // does not split the 64th.
        if (!isContinuation(c) && ++codePoints > kMaxShownCodePoints) break;
        if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
            // C1 controls are the two bytes C2 80 to C2 9F. Both are consumed for one blank; a
            // leftover second byte would be broken UTF-8.
            out += ' ';
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// What a one-line field holds inside its gutters.
double innerWidth(const TextField* tf) {
    return tf->width - 4;
}

// Cuts the text at a character boundary until it fits the field's width.
void clipToField(TextField* tf) {
    // Text that fits keeps its full form. Past this point the whole text is known to be too wide,
    // which the search below relies on.
    if (tf->textSize().x <= innerWidth(tf)) return;
    const std::string full = tf->text;
    std::vector<std::size_t> cuts;  // byte offsets of character starts
    for (std::size_t i = 0; i < full.size(); ++i)
        if (!isContinuation(static_cast<unsigned char>(full[i]))) cuts.push_back(i);
    const std::string ellipsis = "\xE2\x80\xA6";
    // A binary search over character counts, measured with the ellipsis attached. If two of four
    // characters fit, lo and hi go from 0 and 4 to 2 and 4, then 2 and 3, and the loop ends with
    // lo at 2.
    std::size_t lo = 0, hi = cuts.size();  // largest prefix count that fits, in [lo, hi)
    while (lo + 1 < hi) {
        std::size_t mid = (lo + hi) / 2;
        tf->text = full.substr(0, cuts[mid]) + ellipsis;
        if (tf->textSize().x <= innerWidth(tf))
            lo = mid;
        else
            hi = mid;
    }
    // The field still holds the last trial, which may have been too wide, so the text is set
    // again. cuts[lo] is where character lo starts, so the prefix holds lo whole characters; at 0
    // the list is not indexed, as it may be empty.
    tf->text = lo == 0 ? ellipsis : full.substr(0, cuts[lo]) + ellipsis;
}

// A reply value as the table shows it: a string as it is, a number as its
// decimal text. Any other type is treated like a missing member.
bool shownAs(const nlohmann::json& v, std::string& out) {
    if (v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    if (v.is_number_integer() || v.is_number_unsigned()) {
        out = v.dump();
        return true;
    }
    if (v.is_number_float()) {
        // A whole number sent as a float is shown without its fraction: 1500.0 reads "1500", while
        // 2.5 stays "2.5". Below 1e15 a double holds whole numbers exactly and the cast fits 64
        // bits.
        double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            out = std::to_string(static_cast<std::int64_t>(d));
        else
            out = v.dump();
        return true;
    }
    // Booleans, null, arrays and objects end here, which makes fillList stop.
    return false;
}

plat::ArtItem* addArt(plat::DisplayObject* parent, const std::string& name) {
    auto* art = parent->make<plat::ArtItem>(name);
    art->name = name;
    return art;
}

}  // namespace

// ---------------------------------------------------------------------------

Loading::Loading() {
    name = "Loading";
    x = 320;
    y = 302;
    addArt(this, "Loading");
    addText(this, "Loading scores...", 110, 44, 230, 20, kWhite, Font::SansBold, Align::Left);
}

PlayerResult::PlayerResult(int rank, const std::string& playerName, const std::string& score) {
    name = "PlayerResult";
    addArt(this, "PlayerResult");
    // The columns keep the same room to the row's ends on both sides, so the
    // row reads centred in its list.
    rank_t =
        addText(this, std::to_string(rank), 4, 0, 24, 12, kAmber, Font::SansBold, Align::Right);
    name_t =
        addText(this, cleanForDisplay(playerName), 34, 0, 146, 12, kWhite, Font::Sans, Align::Left);
    score_t =
        addText(this, cleanForDisplay(score), 184, 0, 80, 12, kWhite, Font::Mono, Align::Right);
    // Names keep their size and are only cut, unlike the score below.
    clipToField(name_t);
    // A long number shrinks a little before it is cut.
    plat::fitToWidth(*score_t, innerWidth(score_t), 9);
    clipToField(score_t);
}

Table::Table() {
    name = "Table";
    addArt(this, "Table");
    level_t = addText(this, "", 0, 36, 1000, 30, kAmber, Font::SansBold, Align::Center);
    const char* heads[3] = {"Last 24 Hours", "Last 7 Days", "Last 30 Days"};
    // The column order is the list index used throughout: 0, 1 and 2 also pick the days of the
    // request and the first row's position. The headings start at 58, 368 and 678.
    for (int i = 0; i < 3; ++i)
        addText(this, heads[i], 58 + 310 * i, 141, 296, 16, kInk, Font::SansBold, Align::Center);
    returnButton = make<Button>("RETURN", 160, 40);
    returnButton->x = 420;
    returnButton->y = 662;
}

// Rank and position both come from the number of rows already in the list, so the row is recorded
// last. With two rows present the new one gets rank 3 and sits two steps below the first. Nothing
// is sorted: the ranks follow the order of the reply.
void Table::addRow(int list, const std::string& playerName, const std::string& score) {
    auto& rowsOfList = rows.at(list);
    auto* row = make<PlayerResult>(static_cast<int>(rowsOfList.size()) + 1, playerName, score);
    row->x = scoreboard::kFirstRow[list].x;
    row->y = scoreboard::kFirstRow[list].y + scoreboard::kRowStep * rowsOfList.size();
    rowsOfList.push_back(row);
}

Sorry::Sorry() {
    name = "Sorry";
    x = 280;
    y = 262;
    addArt(this, "Sorry");
    addText(this, "Sorry!", 100, 28, 320, 28, {0xFF8A70, 1}, Font::SansBold, Align::Left);
    auto* msg =
        addText(this, "The score board cannot be reached\nright now. Please try again later.", 100,
                72, 320, 15, kWhite, Font::Sans, Align::Left);
    msg->height = 50;
    returnButton = make<Button>("RETURN", 140, 38);
    returnButton->x = 150;
    returnButton->y = 142;
}

EnterName::EnterName() {
    name = "EnterName";
    x = 280;
    y = 252;
    addArt(this, "EnterName");
    addText(this, "Enter your name for the score board", 0, 36, 440, 18, kWhite, Font::SansBold,
            Align::Center);
    input = make<TextField>("", kInputSize, kWhite, Font::Sans, Align::Left);
    input->name = "input";
    input->x = 64;
    input->y = kInputY;
    input->width = 312;
    input->height = 28;
    input->input = true;
    input->maxChars = 20;
    // A long name shrinks to stay inside its box.
    input->onChange = [this] {
        // Starts from full size on each change, so that the text grows back when letters are
        // deleted.
        input->size = kInputSize;
        plat::fitToWidth(*input, innerWidth(input) - 2, 11);
        // Moves the field down by half the line height lost, which keeps the smaller text midway
        // in its box: at size 14 that is 3 times lineSpacing.
        input->y = kInputY + (kInputSize - input->size) * input->lineSpacing / 2;
    };
    submit = make<Button>("SUBMIT", 130, 38);
    submit->x = 76;
    submit->y = 152;
    cancel = make<Button>("CANCEL", 130, 38);
    cancel->x = 234;
    cancel->y = 152;
}

// ---------------------------------------------------------------------------

ScoreBoardPanel::ScoreBoardPanel(const std::string& board)
    : levelMode(scoreboard::levelModeOf(board)) {
    // Dims the screen below and keeps its buttons from taking clicks.
    auto* shade = make<plat::Shape>();
    shade->fillRect(0, 0, plat::Stage::kWidth, plat::Stage::kHeight, {0x000000, 0.6});
}

std::string ScoreBoardPanel::url(const std::string& path, const std::string& query) const {
    std::string base = scoreServer();
    if (base.empty()) return "";  // fails at once, like an unreachable server
    // The base gives the same address with or without trailing slashes.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + path + "?" + query;
}

// The single timer runs until showTable or timeOut drops it. For a submission it therefore covers
// both sending the score and fetching the first list.
void ScoreBoardPanel::startWaiting() {
    loading = make<Loading>();
    timer = makeTimer(scoreboard::kTimeOutMs, 1);
    timer->onTick = [this] { timeOut(); };
    timer->start();
}

void ScoreBoardPanel::getScoreData1() {
    request(0);
}
void ScoreBoardPanel::getScoreData2() {
    request(1);
}
void ScoreBoardPanel::getScoreData3() {
    request(2);
}

// The current time in the query makes each address differ, so that a cache does not answer with an
// old list.
void ScoreBoardPanel::request(int list) {
    std::string query = "levelmode=" + std::to_string(levelMode) +
                        "&days=" + std::to_string(scoreboard::kDays[list]) +
                        "&nocache=" + std::to_string(plat::epochMillis());
    plat::httpGet(
        url(scoreboard::kListPath, query),
        [this, list](plat::HttpResult reply) { listArrived(list, std::move(reply)); }, this);
}

// Drives the chain: list 0 opens the table, and each list that fills without error requests the
// next. A failure in a later list leaves the table open with what it has.
void ScoreBoardPanel::listArrived(int list, plat::HttpResult reply) {
    if (!reply.ok) {
        plat::trace("loadError");
        // If this was the first list, Loading stays up and the running timer brings Sorry.
        return;
    }
    if (list == 0) {
        if (sorry) return;  // too late: the time-out has shown Sorry
        showTable();
    }
    if (!fillList(list, reply.body)) return;
    if (list == 0)
        getScoreData2();
    else if (list == 1)
        getScoreData3();
}

void ScoreBoardPanel::showTable() {
    if (loading) {
        loading->destroy();
        loading = nullptr;
    }
    table = make<Table>();
    table->returnButton->action = [this] { close(); };
    // A timer left running would put Sorry over the table.
    if (timer) {
        dropTimer(timer);
        timer = nullptr;
    }
}

// Needs the table to exist, so showTable comes first. False means the reply was unusable and ends
// the chain; rows added before the bad one stay.
bool ScoreBoardPanel::fillList(int list, const std::string& body) {
    // Checked before parsing, so that a deeply nested reply does not reach the parser.
    if (plat::jsonTooDeep(body)) {
        plat::trace("score list nested too deeply");
        return false;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value.
    nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (reply.is_discarded()) {
        plat::trace("score list is not JSON");
        return false;
    }
    table->level_t->text = scoreboard::boardTitle(levelMode);
    // Valid JSON that is not an array counts as an empty list, so the next one is still requested.
    if (!reply.is_array()) return true;
    int count = 0;
    for (const auto& element : reply) {
        // Further elements are ignored, not even checked, and the list still counts as filled.
        if (count == scoreboard::kMaxRows) break;
        std::string playerName, score;
        if (!element.is_object()) return false;
        auto n = element.find("username");
        auto s = element.find("score");
        if (n == element.end() || s == element.end()) return false;
        if (!shownAs(*n, playerName) || !shownAs(*s, score)) return false;
        table->addRow(list, playerName, score);
        ++count;
    }
    return true;
}

void ScoreBoardPanel::timeOut() {
    if (loading) {
        loading->destroy();
        loading = nullptr;
    }
    // Also serves as the mark by which listArrived drops a first list that comes too late.
    sorry = make<Sorry>();
    sorry->returnButton->action = [this] { close(); };
    if (timer) {
        dropTimer(timer);
        timer = nullptr;
    }
}

// ---------------------------------------------------------------------------

GetHighScore::GetHighScore(ChooseHighScores* owner, const std::string& board)
    : ScoreBoardPanel(board), owner_(owner) {
    name = "GetHighScore";
}

void GetHighScore::onAddedToStage() {
    // Being added to the stage again must not start a second timer and request.
    if (started_) return;
    started_ = true;
    startWaiting();
    getScoreData1();
}

// The owner destroys the panel and clears its own pointer, without which it would refuse to open
// another board.
void GetHighScore::close() {
    if (owner_)
        owner_->removeGetHighScore();
    else
        destroy();
}

HighScore::HighScore(GameOver* owner, const std::string& board, int score)
    : ScoreBoardPanel(board), owner_(owner), score_(score) {
    name = "HighScore";
}

void HighScore::onAddedToStage() {
    if (started_) return;
    started_ = true;
    enterName = make<EnterName>();
    enterName->input->text.clear();
    enterName->input->focus();
    enterName->submit->action = [this] { submitScoreHandler(); };
    enterName->cancel->action = [this] { close(); };
    // The listener hears keys for the whole stage, hence the focus test: the key submits only
    // while the name field has the focus.
    keyListener_ = plat::Stage::get().addKeyListener(
        [this](const plat::KeyEvent& e) {
            if (e.keyCode == 13 && enterName && plat::Stage::get().focus() == enterName->input)
                submitScoreHandler();
        },
        this);
}

// Runs on submitting and again on closing, so each part first checks whether there is still
// something to detach.
void HighScore::detachNameHandlers() {
    if (keyListener_) {
        plat::Stage::get().removeKeyListener(keyListener_);
        keyListener_ = 0;
    }
    if (enterName) {
        enterName->submit->action = nullptr;
        enterName->cancel->action = nullptr;
    }
}

void HighScore::submitScoreHandler() {
    if (sent_ || !enterName) return;
    // Set before anything else, as the button and the key both lead here and the score must go out
    // once.
    sent_ = true;
    detachNameHandlers();
    // Copied now because the field goes away with enterName on the next line.
    const std::string playerName = enterName->input->text;
    enterName->destroy();
    enterName = nullptr;
    startWaiting();
    // The name is typed freely, so it is encoded; a plain & in it would start a new parameter.
    std::string query =
        "levelmode=" + std::to_string(levelMode) + "&username=" + plat::urlEncode(playerName) +
        "&score=" + std::to_string(score_) + "&date=" + std::to_string(plat::epochMillis());
    plat::httpGet(
        url(scoreboard::kSubmitPath, query),
        [this](plat::HttpResult reply) {
            // A failed submission shows nothing by itself; the timer started above turns Loading
            // into Sorry.
            if (!reply.ok) {
                plat::trace("loadError");
                return;
            }
            getScoreData1();
        },
        this);
}

void HighScore::close() {
    detachNameHandlers();
    if (owner_)
        owner_->removeHighScore();
    else
        destroy();
}

// The panel becomes a child of the game over screen and takes the score from it. A null owner
// gives null.
plat::DisplayObject* openHighScore(GameOver* owner, const std::string& board) {
    if (!owner) return nullptr;
    return owner->make<HighScore>(owner, board, owner->score);
}

// ---------------------------------------------------------------------------

ChooseHighScores::ChooseHighScores() {
    name = "ChooseHighScores";
}

void ChooseHighScores::build() {
    addBackground("ChooseHighScores");
    addText("HIGH SCORES", 250, 150, 500, 36, kAmber, Font::SansBold, Align::Center);
    chooseCrossingRunwayHighScoreBoard = addButton(
        "chooseCrossingRunwayHighScoreBoard", "CROSSING RUNWAYS", 370, 270,
        [this] { open("crossing"); }, 260, 50);
    chooseParallelRunwayHighScoreBoard = addButton(
        "chooseParallelRunwayHighScoreBoard", "PARALLEL RUNWAYS", 370, 340,
        [this] { open("parallel"); }, 260, 50);
    backToMainMenu = addButton(
        "backToMainMenu", "MAIN MENU", 370, 450, [this] { leave(screen::kIntro, 1); }, 260, 50);
}

// Both board buttons lead here, and the pointer stays set until the panel closes through
// removeGetHighScore.
void ChooseHighScores::open(const std::string& board) {
    if (panel) return;  // one board at a time
    panel = make<GetHighScore>(this, board);
}

void ChooseHighScores::removeGetHighScore() {
    if (!panel) return;
    panel->destroy();
    panel = nullptr;
}
