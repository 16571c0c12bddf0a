// Drawing only what changed: the fingerprint of the picture, the parts an
// image is drawn in, and when the clock next needs the main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/engine.h"
#include "platform/offscreen.h"
#include "platform/redraw.h"

using namespace plat;

namespace {

// Checks the parts that let the main loop skip work: a signature that tells whether the picture
// changed, the time at which the clock next has something due, the cutting of images into pieces
// that leave out clear areas, and art rasterised before it is shown. The signature tests change
// items on the stage and compare signatures; the drawing tests render to a software canvas and
// read pixels back. Engine and Stage are single shared objects, so the fixture resets the engine
// before and after each test and loads the art after the first reset.
class RedrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::get().resetForTests();
        loadArt(std::string(NUVO_SOURCE_DIR) + "/assets");
    }
    void TearDown() override { Engine::get().resetForTests(); }
    Engine& eng = Engine::get();
    Stage& stage = Stage::get();
};

TEST_F(RedrawTest, ThePictureChangesExactlyWhenSomethingVisibleChanges) {
    auto* plane = stage.make<ArtItem>("Body");
    plane->x = 100;
    auto* hidden = stage.make<Shape>();
    hidden->fillRect(0, 0, 10, 10, {0xFF0000, 1});
    hidden->visible = false;
    auto* label = stage.make<TextField>("1200", 14, Color{0xFFFFFF, 1});
    auto* ring = stage.make<Shape>();
    ring->fillCircle(0, 0, 5, {0x00FF00, 1});

    std::uint64_t last = stageSignature();
    // Compares with the signature of the previous call and then replaces it, so each call answers
    // for the time since the last one.
    auto changed = [&] {
        const std::uint64_t now = stageSignature();
        const bool differs = now != last;
        last = now;
        return differs;
    };
    eng.stepFrames(10);
    EXPECT_FALSE(changed()) << "ticks that move nothing";
    hidden->x = 50;
    EXPECT_FALSE(changed()) << "an item nobody sees";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes run in this order on the same items and add up. Each is judged against the state
    // its predecessor left, so every row must set something to a new value.
    const Change changes[] = {
        {"moved", [&] { plane->x += 1; }},
        {"turned", [&] { plane->rotation = 90; }},
        {"another frame", [&] { plane->gotoAndStop(2); }},
        {"faded", [&] { plane->alpha = 0.5; }},
        {"new text", [&] { label->text = "1300"; }},
        {"text colour",
         [&] {
             label->color = {0xFF0000, 1};
         }},
        {"redrawn shape",
         [&] {
             // Same centre and colour with radius 6 in place of 5, so the geometry alone has to
             // change the signature.
             ring->clear();
             ring->fillCircle(0, 0, 6, {0x00FF00, 1});
         }},
        {"shown", [&] { hidden->visible = true; }},
        {"stacking order", [&] { stage.setChildIndex(plane, stage.numChildren() - 1); }},
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_TRUE(changed()) << c.what;
        // A signature that differed on each call would pass the check above, so it must also hold
        // still when nothing was touched.
        EXPECT_FALSE(changed()) << c.what << ", then nothing";
    }
}

TEST_F(RedrawTest, AFocusedFieldRedrawsAsItsCaretBlinks) {
    auto* field = stage.make<TextField>("", 14, Color{0x000000, 1});
    field->input = true;
    std::uint64_t last = stageSignature();
    eng.advance(1000);
    EXPECT_EQ(stageSignature(), last) << "no focus, no caret";
    field->focus();
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
        shown.push_back(field->caretShown());
        const std::uint64_t s = stageSignature();
        // The first sample has no earlier one with the focus set, so comparing starts with the
        // second. The samples lie 0, 500, 1000 and 1500 ms after the focus.
        if (i > 0) {
            EXPECT_NE(s, last) << "blink " << i;
        }
        last = s;
        eng.advance(500);
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
}

TEST_F(RedrawTest, TheLoopSleepsUntilTheNextTickOrTimer) {
    // nextDue gives a point on the engine's clock, not a remaining wait. After kFrameMs + 10 the
    // first tick has passed and the second is due at 2 * kFrameMs.
    EXPECT_EQ(eng.nextDue(), kFrameMs);
    eng.advance(kFrameMs + 10);
    EXPECT_EQ(eng.nextDue(), 2 * kFrameMs);
    Timer soon(15, 1);
    soon.start();
    // Started at kFrameMs + 10 with a 15 ms delay, this timer comes before the next tick. The 200
    // ms timer changes nothing, and stopping the short one makes the tick the next event again.
    EXPECT_EQ(eng.nextDue(), kFrameMs + 10 + 15);
    Timer later(200, 1);
    later.start();
    EXPECT_EQ(eng.nextDue(), kFrameMs + 10 + 15);
    soon.stop();
    EXPECT_EQ(eng.nextDue(), 2 * kFrameMs);
}

// ---------------------------------------------------------------- pieces

// A w x h alpha image drawn from rows of characters: '#' opaque, '+' half, '.' clear.
struct AlphaImage {
    // One alpha byte per pixel, row after row: pixel (x, y) is at y * w + x.
    std::vector<unsigned char> a;
    int w = 0, h = 0;
    // Needs at least one row, and all rows of the same length, as the width is taken from the
    // first.
    explicit AlphaImage(const std::vector<std::string>& rows) {
        h = static_cast<int>(rows.size());
        w = static_cast<int>(rows[0].size());
        for (const std::string& r : rows)
            for (char c : r)
                a.push_back(c == '#' ? 255 : c == '+' ? 128 : 0);
    }
    std::vector<TexturePiece> pieces() const { return texturePieces(a.data(), w, h, 1, w); }
    // Whether the pieces cover every visible pixel once and no clear pixel
    // of the hole, and are opaque exactly where every pixel is.
    void expectCovered(const std::vector<TexturePiece>& ps) const {
        std::vector<int> cover(a.size(), 0);
        for (const TexturePiece& p : ps) {
            // A single half or clear pixel makes the whole piece not opaque. The flag is checked
            // in both directions.
            bool allOpaque = true;
            for (int y = p.y; y < p.y + p.h; ++y)
                for (int x = p.x; x < p.x + p.w; ++x) {
                    ++cover[y * w + x];
                    allOpaque = allOpaque && a[y * w + x] == 255;
                }
            EXPECT_EQ(p.opaque, allOpaque) << "piece at " << p.x << "," << p.y;
        }
        for (int i = 0; i < w * h; ++i) {
            // A half-transparent pixel drawn twice would come out too dense. Clear pixels may be
            // covered once here; that a hole is really left out shows in the drawnArea of the
            // case.
            EXPECT_LE(cover[i], 1) << "drawn twice at " << i % w << "," << i / w;
            if (a[i]) {
                EXPECT_EQ(cover[i], 1) << "missing " << i % w << "," << i / w;
            }
        }
    }
};

struct PiecesCase {
    const char* name;
    std::vector<std::string> rows;
    std::size_t pieces;
    int drawnArea;  // pixels the pieces cover
};

class TexturePiecesTest : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(TexturePiecesTest, CoverWhatIsVisibleAndSkipTheHole) {
    const PiecesCase& c = GetParam();
    AlphaImage img(c.rows);
    const std::vector<TexturePiece> ps = img.pieces();
    EXPECT_EQ(ps.size(), c.pieces);
    // As no pixel is covered twice, the sum of the piece areas is the number of pixels drawn.
    int area = 0;
    for (const TexturePiece& p : ps)
        area += p.w * p.h;
    EXPECT_EQ(area, c.drawnArea);
    img.expectCovered(ps);
}

// The border case is 8 x 6 = 48 pixels around a hole of 6 x 4 = 24, which leaves 24 in four
// pieces. The dark sides case is 16 x 10 = 160 with a clear middle of 10 x 8 = 80. In the thick
// ring the two clear pixels are not worth splitting for, so all 12 are drawn as one piece, which
// is then not opaque.
INSTANTIATE_TEST_SUITE_P(
    Images, TexturePiecesTest,
    ::testing::Values(
        PiecesCase{"opaque", {"####", "####", "####"}, 1, 12},
        PiecesCase{"clear", {"....", "...."}, 0, 0},
        PiecesCase{"margins trimmed", {"......", "..#+..", "..##..", "......"}, 1, 4},
        PiecesCase{"border",
                   {"########", "#......#", "#......#", "#......#", "#......#", "########"},
                   4,
                   24},
        PiecesCase{"dark sides and a thin frame",
                   {"##++++++++++++##", "##+..........+##", "##+..........+##", "##+..........+##",
                    "##+..........+##", "##+..........+##", "##+..........+##", "##+..........+##",
                    "##+..........+##", "##++++++++++++##"},
                   4,
                   160 - 80},
        PiecesCase{"a ring too thick for a hole", {"####", "#..#", "####"}, 1, 12}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(RedrawTest, TheFieldBorderDarkensTheEdgeAndLeavesTheMiddleAlone) {
    auto canvas = makeSoftwareCanvas(1000, 725);
    ASSERT_TRUE(canvas);
    stage.make<ArtItem>("Level1_bg");
    renderStage(*canvas);
    // Sampled before the border is added, to compare the same three points afterwards: x = 1 must
    // change, while x = 5 and x = 500 must keep their exact value.
    const std::uint32_t middle = canvasPixel(*canvas, 500, 360);
    const std::uint32_t edge = canvasPixel(*canvas, 1, 360);
    const std::uint32_t inside = canvasPixel(*canvas, 5, 360);
    auto* mask = stage.make<ArtItem>("Mask");
    mask->x = -342;  // as a shift puts it: its dark sides lie off the field
    renderStage(*canvas);
    EXPECT_EQ(canvasPixel(*canvas, 500, 360), middle);
    EXPECT_EQ(canvasPixel(*canvas, 5, 360), inside);
    const std::uint32_t dark = canvasPixel(*canvas, 1, 360);
    EXPECT_NE(dark, edge);
    EXPECT_LT(dark & 0xFF, 0x30u);  // mostly the border's dark blue-grey
}

}  // namespace

namespace {

// Every pixel of a new canvas showing the small art, drawn after a first empty
// frame (which sets the canvas's scale) and up to `maxWarmUps` idle
// rasterisations; `warmed` tells how many there were.
std::vector<std::uint32_t> drawnAfterWarmUp(int maxWarmUps, int* warmed) {
    Stage& stage = Stage::get();
    auto canvas = makeSoftwareCanvas(Stage::kWidth, Stage::kHeight);
    // An empty result means there was no canvas; the caller asserts on it.
    if (!canvas) return {};
    renderStage(*canvas);
    *warmed = 0;
    // With a limit of 0 the first condition fails and warmUpArt is not called at all, which gives
    // the cold run. Otherwise the loop ends at the limit or when warmUpArt returns false.
    while (*warmed < maxWarmUps && warmUpArt(*canvas))
        ++*warmed;
    // Every small frame of every item, side by side (overlaps do not matter:
    // both pictures overlap alike).
    int n = 0;
    for (const ArtDef* def : allArt()) {
        // Frames count from 1 for gotoAndStop but from 0 in the vector, hence f - 1 below.
        for (int f = 1; f <= static_cast<int>(def->frames.size()); ++f) {
            const ArtFrame& fr = def->frames[f - 1];
            // Frames larger than an eighth of the stage are left out. Dividing by 8.0 keeps the
            // fraction.
            if (fr.w * fr.h > Stage::kWidth * Stage::kHeight / 8.0) continue;
            auto* item = stage.make<ArtItem>(def->name);
            item->gotoAndStop(f);
            // A grid of 16 columns and 12 rows, 60 apart. Item 17 lands at (100, 100), and item
            // 192 starts over at (40, 40).
            item->x = 40 + (n % 16) * 60;
            item->y = 40 + (n / 16 % 12) * 60;
            ++n;
        }
    }
    renderStage(*canvas);
    std::vector<std::uint32_t> out;
    for (int y = 0; y < Stage::kHeight; ++y)
        for (int x = 0; x < Stage::kWidth; ++x)
            out.push_back(canvasPixel(*canvas, x, y));
    // The stage outlives this call. Items left on it would appear in the next run's picture and
    // spoil its empty first frame.
    while (stage.numChildren() > 0)
        stage.removeChild(stage.childAt(0));
    return out;
}

}  // namespace

TEST_F(RedrawTest, ArtRasterisedAheadDrawsAsArtRasterisedWhenShown) {
    int warmed = 0;
    const std::vector<std::uint32_t> cold = drawnAfterWarmUp(0, &warmed);
    ASSERT_FALSE(cold.empty());
    // The large limit is only a cap; the warm-up is expected to run out of work before it.
    const std::vector<std::uint32_t> warm = drawnAfterWarmUp(100000, &warmed);
    // Without this the comparison would pass even if nothing had been rasterised ahead.
    EXPECT_GT(warmed, 100) << "the idle warm-up rasterised the small art";
    ASSERT_EQ(warm.size(), cold.size());
    std::size_t differ = 0, first = 0;
    // The post-increment is 0 only at the first differing pixel, so its index is kept while the
    // count goes on.
    for (std::size_t i = 0; i < cold.size(); ++i)
        if (warm[i] != cold[i] && differ++ == 0) first = i;
    // Pixels are stored row by row, so the remainder by the width is x and the quotient is y.
    EXPECT_EQ(differ, 0u) << "first at " << first % Stage::kWidth << ", " << first / Stage::kWidth;
}
