// The online score board against a real HTTP server on 127.0.0.1: request
// order and URLs, the rows of the three lists, the time-out, bad replies and
// the name entry.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/http.h"
#include "shell/main.h"
#include "shell/results.h"
#include "shell/scoreboard.h"
#include "shell/screens.h"
#include "shell/settings.h"
#include "tests/http_test_server.h"

namespace {

using Reply = TestHttpServer::Reply;

// Replies arrive in real time while the game clock stands still: poll for a
// bounded real time.
template <class Pred>
bool waitFor(Pred pred, int maxMs = 8000) {
    // Polling comes before the predicate on each round because replies are handed to the panels
    // inside pollHttp(). steady_clock keeps the limit right even if the system time is changed
    // while a test runs.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (std::chrono::steady_clock::now() < end) {
        plat::pollHttp();
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last poll after the deadline, so a reply that landed during the final 2 ms sleep still
    // counts.
    plat::pollHttp();
    return pred();
}

// Runs until the panel's chain of requests has ended.
bool settle() {
    // This also holds when no request was ever started. For a chain of lists it relies on the next
    // request already being pending when the poll that delivered the previous reply returns;
    // otherwise the count would touch 0 between two lists and the wait would end early.
    return waitFor([] { return plat::httpPending() == 0; });
}

// Builds the server's JSON array by hand. Scores fall from 99999, so a row can be told by its
// score as well as its name: listOf(2, "p") gives p1 with 99999 and p2 with 99998, and n = 0 gives
// an empty array.
std::string listOf(int n, const std::string& prefix) {
    std::string s = "[";
    for (int i = 1; i <= n; ++i) {
        if (i > 1) s += ",";
        s += R"({"username":")" + prefix + std::to_string(i) + R"(","score":)" +
             std::to_string(100000 - i) + "}";
    }
    return s + "]";
}

// atoi stops at the next '&', so "days=30&nocache=..." reads as 30. A submission's target has no
// "days=" and yields 0, which no list request uses.
int daysOf(const std::string& target) {
    auto at = target.find("days=");
    return at == std::string::npos ? 0 : std::atoi(target.c_str() + at + 5);
}

// The target is `head`, then a 13-digit epoch time in milliseconds, then nothing.
bool endsInTime(const std::string& target, const std::string& head) {
    // The exact length is part of the check: anything after the time, or a time in seconds (10
    // digits), fails here.
    if (target.compare(0, head.size(), head) != 0 || target.size() != head.size() + 13)
        return false;
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold for bytes from 0x80 up.
    for (std::size_t i = head.size(); i < target.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(target[i]))) return false;
    return true;
}

// Base for the panel tests. Each one starts with a freshly reset engine and no score server
// chosen; a test that wants replies calls serve() before it shows a panel.
class ScoreBoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::Engine::get().resetForTests();
        setScoreServer("");
    }
    // The server a test made is a local of the test body, so it is already gone when this runs,
    // while the panels still sit on the stage. Resetting the engine is what disposes of them.
    void TearDown() override {
        plat::Engine::get().resetForTests();  // closes panels: their requests end
        setScoreServer("");
    }
    // The stage takes ownership and the test keeps a plain pointer. It must not be used once the
    // panel has been closed and the engine has collected its garbage.
    template <class T, class... Args>
    T* show(Args&&... args) {
        return plat::Stage::get().addChild(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // The caller has to hold the returned pointer for as long as replies are wanted, since
    // dropping it destroys the server. Lambdas that capture by reference need their variables to
    // outlive it as well.
    std::unique_ptr<TestHttpServer> serve(TestHttpServer::Handler h) {
        auto s = std::make_unique<TestHttpServer>(std::move(h));
        setScoreServer(s->base() + "/");  // a trailing slash is tolerated
        return s;
    }
};

TEST_F(ScoreBoardTest, ViewerRequestsThreeListsInOrderAndLaysOutRows) {
    auto server = serve([](const std::string& t) {
        // The days in the URL tell the handler which list is asked for: 30 entries for one day, 10
        // for seven days and none for thirty.
        int d = daysOf(t);
        return Reply{200, listOf(d == 1 ? 30 : d == 7 ? 10 : 0, "p")};
    });
    auto* panel = show<GetHighScore>(nullptr, "crossing");
    ASSERT_NE(panel->loading, nullptr);
    ASSERT_TRUE(settle());

    auto targets = server->targets();
    ASSERT_EQ(targets.size(), 3u);
    // The order is as important as the values: the requests are chained, so the server sees 1, 7
    // and 30 days one after the other.
    const int days[3] = {1, 7, 30};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(endsInTime(targets[i], "/assets/nuvo_scores/sendData.php?levelmode=101&days=" +
                                               std::to_string(days[i]) + "&nocache="))
            << targets[i];

    ASSERT_NE(panel->table, nullptr);
    EXPECT_EQ(panel->loading, nullptr);
    EXPECT_EQ(panel->table->level_t->text, "Crossing Runway Operation");
    const auto& rows = panel->table->rows;
    // Thirty entries were sent but a list shows at most 25 rows; the rest are dropped without
    // ending the chain.
    ASSERT_EQ(rows[0].size(), 25u);
    ASSERT_EQ(rows[1].size(), 10u);
    EXPECT_EQ(rows[2].size(), 0u);

    EXPECT_EQ(rows[0][0]->x, 72);
    EXPECT_EQ(rows[0][0]->y, 182);
    EXPECT_EQ(rows[0][1]->y, 200);
    // Rows are 18 px apart, so the 25th row lies at 182 + 432 = 614.
    EXPECT_EQ(rows[0][24]->y, 182 + 24 * 18);
    EXPECT_EQ(rows[1][0]->x, 382);
    EXPECT_EQ(rows[1][0]->y, 185);  // the second list sits 3 px lower
    EXPECT_EQ(rows[1][9]->y, 185 + 9 * 18);
    EXPECT_EQ(rows[0][24]->rank_t->text, "25");
    EXPECT_EQ(rows[0][24]->name_t->text, "p25");
    // listOf gives entry i the score 100000 - i, hence 99975 for the 25th.
    EXPECT_EQ(rows[0][24]->score_t->text, "99975");
    EXPECT_EQ(rows[1][0]->parent(), panel->table);

    // The list came in time: the time-out was dropped.
    plat::Engine::get().advance(20000);
    // The clock has just moved 20 seconds, past the 15 second limit, so a timer left running would
    // have replaced the table by now.
    EXPECT_EQ(panel->sorry, nullptr);
}

TEST_F(ScoreBoardTest, ParallelBoardUsesBoard102InEveryRequest) {
    auto server = serve([](const std::string&) { return Reply{200, listOf(2, "x")}; });
    auto* panel = show<GetHighScore>(nullptr, "parallel");
    ASSERT_TRUE(settle());
    auto targets = server->targets();
    ASSERT_EQ(targets.size(), 3u);
    for (const auto& t : targets)
        EXPECT_NE(t.find("?levelmode=102&"), std::string::npos) << t;
    EXPECT_EQ(panel->table->level_t->text, "Parallel Runway Operation");
    EXPECT_EQ(panel->table->rows[2].size(), 2u);
    // The columns start at 72, 382 and 692, a step of 310 px. The 3 px drop belongs to the middle
    // list alone; the third is back at 182.
    EXPECT_EQ(panel->table->rows[2][0]->x, 692);
    EXPECT_EQ(panel->table->rows[2][0]->y, 182);
}

TEST_F(ScoreBoardTest, UnansweredListShowsSorryAfterFifteenSecondsAndIgnoresLateReply) {
    auto server = serve([](const std::string&) {
        Reply r{200, listOf(3, "late")};
        r.waitGate = true;
        return r;
    });
    auto* panel = show<GetHighScore>(nullptr, "crossing");
    // The request has to reach the server before the game clock moves. Otherwise the count of 1
    // checked at the end could not tell a held reply from a request that was never sent.
    ASSERT_TRUE(waitFor([&] { return server->requestCount() == 1; }));

    // One millisecond short of the limit, then the last one, which pins the time-out to exactly
    // 15000 ms of game time.
    plat::Engine::get().advance(14999);
    EXPECT_NE(panel->loading, nullptr);
    EXPECT_EQ(panel->sorry, nullptr);
    plat::Engine::get().advance(1);
    EXPECT_EQ(panel->loading, nullptr);
    ASSERT_NE(panel->sorry, nullptr);
    // The timer pointer is cleared when it fires, so later code can't stop or read a timer that
    // has ended.
    EXPECT_EQ(panel->timer, nullptr);

    // The first list arrives after all: ignored, and nothing more is asked.
    server->openGate();
    ASSERT_TRUE(settle());
    EXPECT_EQ(panel->table, nullptr);
    // A count of 1 shows that the late reply did not start the request for the second list.
    EXPECT_EQ(server->requestCount(), 1u);

    // Sorry's return button closes the panel.
    plat::Stage::get().click(panel->sorry->returnButton->localToGlobal({5, 5}).x,
                             panel->sorry->returnButton->localToGlobal({5, 5}).y);
    // Closing a panel detaches it at a safe moment rather than inside its own click handler, so
    // the garbage has to be collected before the stage is counted.
    plat::Engine::get().collectGarbage();
    EXPECT_EQ(plat::Stage::get().numChildren(), 0);
}

TEST_F(ScoreBoardTest, ServerThatNeverAnswersTimesOutOnTheGameClock) {
    auto server = serve([](const std::string&) {
        Reply r;
        // Unlike a gated reply, this one is not released later in the test. The 15 seconds pass on
        // the game clock, so the test itself doesn't wait that long.
        r.hang = true;
        return r;
    });
    auto* panel = show<GetHighScore>(nullptr, "crossing");
    ASSERT_TRUE(waitFor([&] { return server->requestCount() == 1; }));
    plat::Engine::get().advance(15000);
    EXPECT_NE(panel->sorry, nullptr);
}

TEST_F(ScoreBoardTest, NoServerFailsAtOnceWithLoadErrorThenSorry) {
    // Capturing starts before the panel is shown, because the request starts with the panel and
    // may report its failure at once.
    testing::internal::CaptureStderr();
    auto* panel = show<GetHighScore>(nullptr, "crossing");
    ASSERT_TRUE(settle());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("loadError"), std::string::npos);
    // A failed request does not bring up the sorry panel by itself. The loading note stays until
    // the same 15 second timer runs out.
    EXPECT_NE(panel->loading, nullptr);
    plat::Engine::get().advance(15000);
    EXPECT_NE(panel->sorry, nullptr);
    EXPECT_EQ(panel->table, nullptr);
}

TEST_F(ScoreBoardTest, ClosedPanelDropsItsRequest) {
    auto server = serve([](const std::string&) {
        Reply r{200, listOf(3, "x")};
        r.waitGate = true;
        return r;
    });
    auto* panel = show<GetHighScore>(nullptr, "crossing");
    ASSERT_TRUE(waitFor([&] { return server->requestCount() == 1; }));
    panel->destroy();
    plat::Engine::get().collectGarbage();
    // Closing the panel must cancel the request, not just ignore its answer; a request still
    // pending here could call back into a deleted object.
    EXPECT_EQ(plat::httpPending(), 0);
    server->openGate();
    // A short real wait gives the server time to write the released reply. The clock then passes
    // the 15 second limit, so both a late reply and a leftover timer would show themselves.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    plat::Engine::get().advance(16000);  // no callback into the closed panel
    EXPECT_EQ(server->requestCount(), 1u);
}

// A bad reply for one list: what is left shown and how far the chain goes.
struct BadReply {
    const char* what;
    // Counted from 0 in request order: 0 is the one-day list, 1 the seven-day list and 2 the
    // thirty-day list.
    int list;  // which list gets the bad reply
    int status;
    std::string body;
    // False means the panel never got as far as a table; title and rows are then not checked.
    bool table;
    const char* title;
    std::array<std::size_t, 3> rows;
    // Requests the server has seen in total, the badly answered one included. If list 1 ends the
    // chain, this is 2.
    std::size_t requests;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadReply. Without it a failure would print the struct as raw bytes.
void PrintTo(const BadReply& c, std::ostream* os) {
    *os << c.what;
}

// Well-formed JSON of 200000 brackets. A parser that recurses once per level without a limit could
// run out of stack on it; the panel is expected to treat it like text that isn't JSON.
std::string deepNesting() {
    return std::string(100000, '[') + std::string(100000, ']');
}

class BadReplies : public ScoreBoardTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(BadReplies, EndTheChainOrSkipAsTheyShould) {
    const BadReply& c = GetParam();
    auto server = serve([&c](const std::string& t) {
        int d = daysOf(t);
        // Turns the days of a request back into the list number used by the cases: 1 gives 0, 7
        // gives 1, anything else 2.
        int list = d == 1 ? 0 : d == 7 ? 1 : 2;
        if (list == c.list) return Reply{c.status, c.body};
        return Reply{200, listOf(2, "ok")};
    });
    // Some of these replies make the panel report an error. The text is captured just to keep it
    // out of the test log and is thrown away.
    testing::internal::CaptureStderr();
    auto* panel = show<GetHighScore>(nullptr, "crossing");
    ASSERT_TRUE(settle());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(server->requestCount(), c.requests);
    // This has to be an ASSERT: the lines below follow the table pointer wherever a table is
    // expected.
    ASSERT_EQ(panel->table != nullptr, c.table);
    if (!panel->table) return;
    EXPECT_EQ(panel->table->level_t->text, c.title);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panel->table->rows[i].size(), c.rows[i]) << i;
}

const char* const kTitle = "Crossing Runway Operation";

// The cases fall into four groups. Text that doesn't parse still brings up the table but ends the
// chain. A JSON value that is no array counts as an empty list and the chain goes on. A bad
// element keeps the rows before it and ends the chain, unless it comes after the 25th. A failed
// status or a reply over 2 MiB counts as a failed request, so a first list that fails this way
// leaves no table at all.
INSTANTIATE_TEST_SUITE_P(
    ScoreBoard, BadReplies,
    ::testing::Values(
        BadReply{"not JSON", 0, 200, "<html>oops</html>", true, "", {0, 0, 0}, 1},
        BadReply{"empty body", 0, 200, "", true, "", {0, 0, 0}, 1},
        BadReply{"object, not array",
                 0,
                 200,
                 R"({"username":"a","score":1})",
                 true,
                 kTitle,
                 {0, 2, 2},
                 3},
        BadReply{"missing score ends at that element",
                 0,
                 200,
                 R"([{"username":"a","score":1},{"username":"b"},{"username":"c","score":3}])",
                 true,
                 kTitle,
                 {1, 0, 0},
                 1},
        BadReply{"element not an object", 0, 200, R"([7])", true, kTitle, {0, 0, 0}, 1},
        BadReply{
            "null score", 0, 200, R"([{"username":"a","score":null}])", true, kTitle, {0, 0, 0}, 1},
        BadReply{"object username",
                 0,
                 200,
                 R"([{"username":{},"score":1}])",
                 true,
                 kTitle,
                 {0, 0, 0},
                 1},
        BadReply{"deep nesting", 0, 200, deepNesting(), true, "", {0, 0, 0}, 1},
        BadReply{"bad element after the 25th is ignored",
                 0,
                 200,
                 listOf(25, "a").substr(0, listOf(25, "a").size() - 1) + R"(,{"x":1}])",
                 true,
                 kTitle,
                 {25, 2, 2},
                 3},
        BadReply{"second list not JSON", 1, 200, "[{", true, kTitle, {2, 0, 0}, 2},
        BadReply{"third list missing key", 2, 200, R"([{"score":1}])", true, kTitle, {2, 2, 0}, 3},
        BadReply{"server error status", 0, 500, "[]", false, "", {0, 0, 0}, 1},
        BadReply{"huge reply", 0, 200, std::string(2 << 20, ' ') + "[]", false, "", {0, 0, 0}, 1},
        BadReply{"second list huge",
                 1,
                 200,
                 std::string("[").append(2 << 20, ' ') + "]",
                 true,
                 kTitle,
                 {2, 0, 0},
                 2}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique. "object, not array" becomes "object__not_array", so two descriptions must not
        // differ in punctuation alone.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(ScoreBoardTest, ValuesAreShownAsReceivedAndSanitised) {
    // Three hundred wide letters are sure to overflow the name field, whatever the exact width of
    // the font.
    const std::string longName(300, 'W');
    std::string body = R"([{"username":"Ann","score":"12 pts"},)"
                       R"({"username":42,"score":1500.0},)"
                       R"({"username":"A\u0007B\nC\u0085D\u007f","score":-7},)"
                       R"({"username":")" +
                       longName +
                       R"(","score":1.5},)"
                       R"({"username":"Zoë","score":-123456789}])";
    // The same body answers all three lists. Three requests therefore also prove that none of
    // these odd values ends the chain.
    auto server = serve([&](const std::string&) { return Reply{200, body}; });
    auto* panel = show<GetHighScore>(nullptr, "crossing");
    ASSERT_TRUE(settle());
    ASSERT_EQ(server->requestCount(), 3u);
    const auto& r = panel->table->rows[0];
    ASSERT_EQ(r.size(), 5u);
    // A score sent as a string is shown as it is, while a number is written in its shortest form:
    // 1500.0 becomes "1500" and 1.5 stays "1.5".
    EXPECT_EQ(r[0]->score_t->text, "12 pts");
    EXPECT_EQ(r[1]->name_t->text, "42");
    EXPECT_EQ(r[1]->score_t->text, "1500");
    // Each control character turns into one space: the bell, the line feed, U+0085 and U+007F, the
    // last leaving a space at the end. The escapes stand in raw strings, so it is the JSON parser
    // that decodes them.
    EXPECT_EQ(r[2]->name_t->text, "A B C D ");
    EXPECT_EQ(r[2]->score_t->text, "-7");
    EXPECT_EQ(r[3]->score_t->text, "1.5");
    // A long name is cut to the field, ending in an ellipsis.
    const std::string& clipped = r[3]->name_t->text;
    EXPECT_LT(clipped.size(), longName.size());
    // The ellipsis U+2026 takes three bytes in UTF-8, which is why three bytes are compared.
    EXPECT_EQ(clipped.substr(clipped.size() - 3), "\xE2\x80\xA6");
    EXPECT_LE(r[3]->name_t->textSize().x, r[3]->name_t->width);
    EXPECT_EQ(r[4]->name_t->text, "Zoë");
    EXPECT_EQ(r[4]->score_t->text, "-123456789");
}

// --- submission ---------------------------------------------------------

class SubmissionTest : public ScoreBoardTest {
  protected:
    // Text goes to whatever holds the focus on the stage, as real typing does, so a test using
    // this also depends on the name field having taken the focus.
    void type(const std::string& text) { plat::Stage::get().textInput(text); }
    // The salary a run starts with.
    static constexpr int kSalary = 30000;
};

TEST_F(SubmissionTest, SendsNameAndScoreThenShowsTheLists) {
    struct Case {
        std::string typed, encoded;
        int score;
    };
    // Each byte of a non-ASCII character is escaped by itself: ë is C3 AB and becomes %C3%AB. A
    // space becomes %20, and '&' and '=' must be escaped or they would split the query.
    const Case cases[] = {
        {"Ann Lee", "Ann%20Lee", 245000},
        {"Zoë Ωmega", "Zo%C3%AB%20%CE%A9mega", -1234},
        {"", "", 0},
        {"a&b=c", "a%26b%3Dc", 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clears the panel of the previous case, so the new name field gets the focus and the
        // typing.
        plat::Engine::get().resetForTests();
        auto server = serve([](const std::string&) { return Reply{200, listOf(1, "s")}; });
        auto* panel = show<HighScore>(nullptr, "parallel", c.score);
        ASSERT_NE(panel->enterName, nullptr);
        EXPECT_EQ(plat::Stage::get().focus(), panel->enterName->input);
        EXPECT_EQ(panel->enterName->input->text, "");
        type(c.typed);
        // Key code 13 is Enter. It takes the name entry away at once and puts the loading note in
        // its place, before any reply has come.
        plat::Stage::get().keyDown(13);
        EXPECT_EQ(panel->enterName, nullptr);
        EXPECT_NE(panel->loading, nullptr);
        ASSERT_TRUE(settle());

        auto targets = server->targets();
        // One submission followed by the three lists. The lists come after it in the chain, so
        // they can already contain the new score.
        ASSERT_EQ(targets.size(), 4u);
        EXPECT_TRUE(endsInTime(
            targets[0], "/assets/nuvo_scores/receiveData.php?levelmode=102&username=" + c.encoded +
                            "&score=" + std::to_string(c.score) + "&date="))
            << targets[0];
        EXPECT_EQ(daysOf(targets[1]), 1);
        EXPECT_EQ(daysOf(targets[2]), 7);
        EXPECT_EQ(daysOf(targets[3]), 30);
        ASSERT_NE(panel->table, nullptr);
        EXPECT_EQ(panel->table->rows[1].size(), 1u);
    }
}

TEST_F(SubmissionTest, EnterTwiceAndSubmitAfterEnterSendOneSubmission) {
    auto server = serve([](const std::string&) { return Reply{200, "[]"}; });
    auto* panel = show<HighScore>(nullptr, "crossing", kSalary);
    auto* submit = panel->enterName->submit;
    // The button's place is taken now, because the first Enter removes the name entry it belongs
    // to.
    plat::Point at = submit->localToGlobal({10, 10});
    type("Max");
    plat::Stage::get().keyDown(13);
    plat::Stage::get().keyDown(13);
    plat::Stage::get().click(at.x, at.y);  // the old button, if still hit, is detached
    ASSERT_TRUE(settle());
    auto targets = server->targets();
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_NE(targets[0].find("receiveData.php"), std::string::npos);
    // Counting four requests is not enough, since a second submission could have taken the place
    // of a list; each later target is therefore checked too.
    for (std::size_t i = 1; i < targets.size(); ++i)
        EXPECT_EQ(targets[i].find("receiveData.php"), std::string::npos) << targets[i];
}

// The name field holds 20 characters of valid UTF-8; bytes that are no
// character are refused as they are typed.
TEST_F(SubmissionTest, TheNameFieldCountsCharactersAndRefusesInvalidBytes) {
    struct Case {
        const char* name;
        // Each string is handed over as one input event, so a piece can end in the middle of a
        // character.
        std::vector<std::string> typed;
        std::string kept;
    };
    // Continuation bytes start no character. A field that counted only lead bytes would let all
    // 10000 of them through without reaching its limit of 20.
    const std::string strays(10000, '\x80');
    const std::string twenty(20, 'a');
    // The expected text shows the room left: after one two-byte character 19 more letters fit,
    // after three characters of two, three and four bytes 17 do. The refused forms include C0 AF,
    // a two-byte spelling of '/', ED A0 80, which would be the surrogate U+D800, and F4 90 80 80,
    // which would be U+110000.
    const Case cases[] = {
        {"lead byte and stray continuations",
         {"\xC3\x80" + strays, twenty},
         "\xC3\x80" + twenty.substr(1)},
        {"stray continuations only", {strays, "Bo"}, "Bo"},
        {"cut-short sequences", {"\xE2\x82", "x\xF0\x9F\x98", "y\xC3"}, "xy"},
        {"overlong forms", {"\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF", "z"}, "z"},
        {"surrogates and beyond U+10FFFF",
         {"\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF", "k"},
         "k"},
        {"two, three and four bytes count one each",
         {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", twenty},
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" + twenty.substr(3)},
        {"the highest code point", {"\xF4\x8F\xBF\xBF"}, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh panel for each case; otherwise the characters kept earlier would use up part of
        // the 20.
        plat::Engine::get().resetForTests();
        auto* panel = show<HighScore>(nullptr, "crossing", kSalary);
        ASSERT_NE(panel->enterName, nullptr);
        for (const std::string& t : c.typed)
            type(t);
        EXPECT_EQ(panel->enterName->input->text, c.kept);
    }
}

TEST_F(SubmissionTest, CancelSendsNothingAndSubmitButtonSends) {
    auto server = serve([](const std::string&) { return Reply{200, "[]"}; });
    auto* panel = show<HighScore>(nullptr, "crossing", kSalary);
    plat::Point c = panel->enterName->cancel->localToGlobal({10, 10});
    plat::Stage::get().click(c.x, c.y);
    plat::Engine::get().collectGarbage();
    EXPECT_EQ(plat::Stage::get().numChildren(), 0);
    // Enter after cancelling must find nothing to submit. The clock is moved a second further in
    // case something was put off.
    plat::Stage::get().keyDown(13);
    plat::Engine::get().advance(1000);
    EXPECT_EQ(server->requestCount(), 0u);

    auto* second = show<HighScore>(nullptr, "crossing", kSalary);
    type("Bo");
    plat::Point s = second->enterName->submit->localToGlobal({10, 10});
    plat::Stage::get().click(s.x, s.y);
    ASSERT_TRUE(settle());
    ASSERT_EQ(server->requestCount(), 4u);
    EXPECT_NE(server->targets()[0].find("username=Bo&"), std::string::npos);
}

TEST_F(SubmissionTest, FailedSubmissionLeavesLoadingUntilSorry) {
    auto server = serve([](const std::string&) { return Reply{404, ""}; });
    auto* panel = show<HighScore>(nullptr, "crossing", kSalary);
    // Enter with no name typed still submits.
    plat::Stage::get().keyDown(13);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(settle());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("loadError"), std::string::npos);
    // The lists are asked for only after the submission has succeeded, so a 404 ends the chain at
    // one request.
    EXPECT_EQ(server->requestCount(), 1u);
    EXPECT_NE(panel->loading, nullptr);
    plat::Engine::get().advance(15000);
    EXPECT_NE(panel->sorry, nullptr);
}

TEST_F(SubmissionTest, GameOverSubmitsToItsCampaignBoardAndCanSubmitAgain) {
    auto server = serve([](const std::string&) { return Reply{200, listOf(1, "g")}; });
    auto* m = show<Main>();
    // Campaign mark 8 leads to board 102, the parallel one, which the submitted URL shows below.
    m->versionNum = 8;
    m->score = -500;
    m->nextEvent(screen::kGameOver, 1);
    auto* over = dynamic_cast<GameOver*>(m->current());
    ASSERT_NE(over, nullptr);
    auto clickOn = [](plat::DisplayObject* item) {
        plat::Point p = item->localToGlobal({10, 10});
        plat::Stage::get().click(p.x, p.y);
    };
    clickOn(over->submitButton);
    auto* panel = dynamic_cast<HighScore*>(over->highScore);
    ASSERT_NE(panel, nullptr);
    // The panel is a child of the game-over screen, so removing that screen takes an open panel
    // with it.
    EXPECT_EQ(panel->parent(), over);
    type("Pat");
    plat::Stage::get().keyDown(13);
    ASSERT_TRUE(settle());
    auto targets = server->targets();
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_TRUE(endsInTime(
        targets[0],
        "/assets/nuvo_scores/receiveData.php?levelmode=102&username=Pat&score=-500&date="));

    clickOn(panel->table->returnButton);
    // The screen forgets the panel as soon as it closes. That pointer is what lets the submit
    // button open another one.
    EXPECT_EQ(over->highScore, nullptr);
    plat::Engine::get().collectGarbage();
    clickOn(over->submitButton);
    ASSERT_NE(dynamic_cast<HighScore*>(over->highScore), nullptr);
    EXPECT_NE(over->highScore, nullptr);
}

// --- the chooser screen -------------------------------------------------

TEST_F(ScoreBoardTest, ChooserOpensOneBoardAtATimeAndClosesIt) {
    auto server = serve([](const std::string&) { return Reply{200, listOf(1, "c")}; });
    auto* chooser = show<ChooseHighScores>();
    auto clickOn = [](plat::DisplayObject* item) {
        plat::Point p = item->localToGlobal({10, 10});
        plat::Stage::get().click(p.x, p.y);
    };
    clickOn(chooser->chooseParallelRunwayHighScoreBoard);
    ASSERT_NE(chooser->panel, nullptr);
    EXPECT_EQ(chooser->panel->levelMode, 102);
    GetHighScore* first = chooser->panel;
    // With the first board open this click lands on the board, not on the button below it.
    clickOn(chooser->chooseCrossingRunwayHighScoreBoard);  // covered by the open board
    EXPECT_EQ(chooser->panel, first);
    ASSERT_TRUE(settle());
    // Three requests are the chain of a single board; a second board would have added its own.
    EXPECT_EQ(server->requestCount(), 3u);

    clickOn(chooser->panel->table->returnButton);
    EXPECT_EQ(chooser->panel, nullptr);
    plat::Engine::get().collectGarbage();
    // A cleared pointer alone would not show that the panel left the screen, so the children are
    // searched as well.
    for (int i = 0; i < chooser->numChildren(); ++i)
        EXPECT_EQ(dynamic_cast<GetHighScore*>(chooser->childAt(i)), nullptr);

    clickOn(chooser->chooseCrossingRunwayHighScoreBoard);
    ASSERT_NE(chooser->panel, nullptr);
    EXPECT_EQ(chooser->panel->levelMode, 101);
}

TEST_F(ScoreBoardTest, BackToMainMenuLeadsToTheTitleScreen) {
    auto* m = show<Main>();
    m->nextEvent(screen::kScoreBoards, 1);
    auto* chooser = dynamic_cast<ChooseHighScores*>(m->current());
    ASSERT_NE(chooser, nullptr);
    plat::Point p = chooser->backToMainMenu->localToGlobal({10, 10});
    plat::Stage::get().click(p.x, p.y);
    // The chooser's removal is finished here, and current() is then the title screen that took its
    // place.
    plat::Engine::get().collectGarbage();
    EXPECT_NE(dynamic_cast<Intro*>(m->current()), nullptr);
}

}  // namespace
