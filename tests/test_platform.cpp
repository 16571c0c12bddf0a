// The platform layer: clock, timers, display tree, input, tweens, art, text,
// sound and the local store, all headless on the hand-driven clock.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/offscreen.h"
#include "platform/sound.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "tests/test_support.h"

using namespace plat;

namespace {

namespace fs = std::filesystem;

// Engine and stage are shared by the whole process, so they are reset on both sides of a test. The
// trace hook is dropped as well, because hooks set here capture locals of the test body.
class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::get().resetForTests(); }
    void TearDown() override {
        Engine::get().resetForTests();
        setTraceHook({});
    }
    Engine& eng = Engine::get();
    Stage& stage = Stage::get();
};

// A square box item drawn around its own origin.
std::unique_ptr<Shape> box(double x, double y, double size = 30) {
    // Drawing from minus half the size makes x and y the centre: the default box at (100, 100)
    // covers 85 to 115 both ways. The hit tests below count on this.
    auto s = std::make_unique<Shape>();
    s->fillRect(-size / 2, -size / 2, size, size, {0xFF0000, 1});
    s->x = x;
    s->y = y;
    return s;
}

fs::path tempDir(const std::string& name) {
    fs::path p = fs::temp_directory_path() /
                 ("nuvo_test_" + name + "_" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A folder left by a run with the same name and seed is removed first, so each test starts
    // with an empty one.
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Mono 16-bit PCM silence.
void writeSilence(const fs::path& file, std::uint32_t rate, std::uint32_t samples) {
    // Binary mode keeps the bytes as written, since a text stream may translate line ends on some
    // platforms.
    std::ofstream out(file, std::ios::binary);
    // Both helpers copy the value's bytes in the machine's own order, which is the order RIFF
    // wants on a little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<char*>(&v), 2); };
    // Two bytes per sample: 2000 samples make 4000 bytes of data and a RIFF size of 4036.
    const std::uint32_t data = samples * 2;
    out << "RIFF";
    // The 36 bytes are what follows this field before the samples: 4 for the WAVE tag, 24 for the
    // format chunk and 8 for the data chunk's header.
    u32(36 + data);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(data);
    out << std::string(data, '\0');
}

// ---------------------------------------------------------------- timers

TEST_F(PlatformTest, TimerStopAndStartBeginsAFreshIntervalAndKeepsTheCount) {
    // A repeat count of 0 means no end: the timer runs until it is stopped.
    Timer t(100, 0);
    std::vector<Ms> ticks;
    t.onTick = [&] { ticks.push_back(now()); };
    t.start();
    eng.advance(250);  // ticks at 100, 200
    t.stop();
    eng.advance(100);  // t = 350, stopped
    // The 50 ms that had passed since the tick at 200 are dropped. Had they been kept, the next
    // tick would come at 400.
    t.start();         // fresh full interval: next at 450
    eng.advance(150);
    EXPECT_EQ(ticks, (std::vector<Ms>{100, 200, 450}));
    EXPECT_EQ(t.currentCount(), 3);
    // Unlike stop(), reset() clears the count as well as halting the timer.
    t.reset();
    EXPECT_EQ(t.currentCount(), 0);
    EXPECT_FALSE(t.running());
}

TEST_F(PlatformTest, CountedTimerCompletesAndRunsAgainWhenRestarted) {
    Timer t(40, 2);
    int ticks = 0, completes = 0;
    t.onTick = [&] { ++ticks; };
    t.onComplete = [&] { ++completes; };
    t.start();
    // Ticks fall at 40 and 80, and the completion comes with the second. The rest of the 1000 ms
    // adds nothing.
    eng.advance(1000);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.running());
    t.start();  // after completion: count starts over
    EXPECT_EQ(t.currentCount(), 0);
    eng.advance(80);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(completes, 2);

    Timer once(500, 1);
    int onceDone = 0;
    once.onComplete = [&] {
        // The condition allows one restart only. The second run ends 1000 ms after the first
        // start, exactly at the end of the advance below, so an event due at the last millisecond
        // still fires.
        if (++onceDone == 1) once.start();  // a one-shot restarted from its own completion
    };
    once.start();
    eng.advance(1000);
    EXPECT_EQ(onceDone, 2);
}

TEST_F(PlatformTest, FramesAndTimersFireInTimeOrder) {
    std::vector<std::string> log;
    eng.addFrameListener([&] { log.push_back("F" + std::to_string(now())); });
    Timer a(50, 1), b(50, 1), c(30, 1);
    b.onTick = [&] { log.push_back("b" + std::to_string(now())); };
    a.onTick = [&] { log.push_back("a" + std::to_string(now())); };
    c.onTick = [&] { log.push_back("c" + std::to_string(now())); };
    b.start();  // armed before a: fires first at the same millisecond
    a.start();
    c.start();
    eng.advance(100);
    // At 50 ms the frame comes before both timers, and the timers follow the order in which they
    // were started, not that in which they were declared.
    EXPECT_EQ(log, (std::vector<std::string>{"c30", "F50", "b50", "a50", "F100"}));
    EXPECT_EQ(eng.frameCount(), 2u);
    eng.stepFrames(3);
    // Frames are 50 ms apart, so three more lead from 100 to 250.
    EXPECT_EQ(eng.clock(), 250);
}

TEST_F(PlatformTest, TimerMayDestroyItselfAndItsOwnerInsideItsHandler) {
    auto* item = stage.make<Sprite>();
    Timer* t = item->makeTimer(10, 0);
    int ticks = 0;
    // The handler goes on using its captured item after dropTimer(), so the function being run
    // must outlive the timer that held it.
    t->onTick = [&] {
        ++ticks;
        item->dropTimer(t);  // frees the timer whose handler runs
        item->destroy();
    };
    t->start();
    auto* other = stage.make<Sprite>();
    Timer* kept = other->makeTimer(10, 0);
    int otherTicks = 0;
    kept->onTick = [&] {
        // Ticks come at 10 and 20 ms. The owner goes at the second, and the remaining 80 ms must
        // bring no third.
        if (++otherTicks == 2) other->destroy();  // its timers end with it
    };
    kept->start();
    eng.advance(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(otherTicks, 2);
    EXPECT_EQ(stage.numChildren(), 0);
}

// ---------------------------------------------------------------- display tree

TEST_F(PlatformTest, DestroyInsideHandlersIsDeferredAndEndsListeners) {
    // Counts through pointers to the test's locals, so the totals can still be read after the
    // probe itself has been freed.
    struct Probe : Sprite {
        int* added;
        int* removed;
        Probe(int* a, int* r) : added(a), removed(r) {}
        void onAddedToStage() override { ++*added; }
        void onRemovedFromStage() override { ++*removed; }
    };
    int added = 0, removed = 0;
    auto* parent = stage.make<Sprite>();
    // The parent is already on the stage, so the probe's added hook runs before make() returns.
    auto* probe = parent->make<Probe>(&added, &removed);
    EXPECT_EQ(added, 1);
    auto* button = probe->addChild(box(100, 100));
    int frames = 0;
    probe->onEnterFrame([&] { ++frames; });
    int parentClicks = 0;
    parent->onClick = [&](MouseEvent&) { ++parentClicks; };
    button->onClick = [&](MouseEvent& e) {
        EXPECT_EQ(e.currentTarget, button);
        // destroy() detaches the probe at once and marks its children destroyed too, while the
        // memory stays until later. The three checks that follow rely on this split.
        probe->destroy();  // removes the item whose child is handling the click
        EXPECT_TRUE(button->destroyed());
        EXPECT_EQ(parent->numChildren(), 0);
        e.currentTarget->x = 5;  // still safe to touch until the handler returns
    };
    eng.stepFrames(2);
    stage.click(100, 100);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(parentClicks, 1);  // the parent still hears the bubbled click
    eng.stepFrames(2);
    // Both frames are from before the click. The two stepped after it no longer reach the
    // listener.
    EXPECT_EQ(frames, 2);  // frame listener ended with its owner
    EXPECT_EQ(parent->numChildren(), 0);

    // A frame listener destroying its own owner.
    auto* self = stage.make<Sprite>();
    int selfFrames = 0;
    self->onEnterFrame([&] {
        ++selfFrames;
        self->destroy();
    });
    eng.stepFrames(3);
    // Three frames were stepped, but the first one ended the listener.
    EXPECT_EQ(selfFrames, 1);
}

TEST_F(PlatformTest, BoundsOfRotatedAndScaledItems) {
    auto* holder = stage.make<Sprite>();
    holder->x = 100;
    auto* b = holder->addChild(box(50, 50));
    // A null target means stage coordinates: 100 for the holder plus 50 for the item, less half
    // its width, is 135.
    Rect r = b->getBounds(nullptr);
    EXPECT_DOUBLE_EQ(r.x, 135);
    EXPECT_DOUBLE_EQ(r.w, 30);
    // The right edge is at 165, so 168 misses. Once turned, the square's corner reaches 15 times
    // the root of 2, about 21.2 from the centre, so 18 hits and 22 misses.
    EXPECT_FALSE(b->hitTestPoint(150 + 18, 50));

    b->rotation = 45;  // the box of the turned square is wider
    r = b->getBounds(nullptr);
    EXPECT_NEAR(r.w, 30 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(r.x, 150 - 15 * std::sqrt(2.0), 1e-9);
    EXPECT_TRUE(b->hitTestPoint(150 + 18, 50));
    EXPECT_FALSE(b->hitTestPoint(150 + 22, 50));

    b->rotation = 0;
    b->scaleX = -2;  // mirrored and stretched
    // Measured in the holder's own space, so its 100 px do not count: 50 - 2 * 15 = 20. The width
    // stays positive though the scale is negative.
    r = b->getBounds(holder);
    EXPECT_DOUBLE_EQ(r.x, 20);
    EXPECT_DOUBLE_EQ(r.w, 60);

    // Covers 170 to 200. The upright square ends at 165 and leaves a gap, while the turned one
    // reaches about 171.2 and overlaps.
    auto* other = stage.addChild(box(150 + 35, 50, 30));
    b->scaleX = 1;
    EXPECT_FALSE(b->hitTestObject(other));
    b->rotation = 45;
    EXPECT_TRUE(b->hitTestObject(other));
    other->visible = false;  // the item itself still counts
    EXPECT_TRUE(b->hitTestObject(other));

    Point p = b->localToGlobal({15, 0});
    EXPECT_NEAR(p.x, 150 + 15 / std::sqrt(2.0), 1e-9);
    // The y axis points down, so a point to the right of the origin that moves to a larger y has
    // turned clockwise.
    EXPECT_NEAR(p.y, 50 + 15 / std::sqrt(2.0), 1e-9);  // clockwise turn
    Point back = b->globalToLocal(p);
    EXPECT_NEAR(back.x, 15, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST_F(PlatformTest, MouseEventsBubbleAndPassThroughDisabledItems) {
    std::vector<std::string> log;
    // Later children lie in front, so from back to front the order is under, panel with its
    // button, then fog.
    auto* under = stage.addChild(box(100, 100, 60));
    under->name = "under";
    auto* panel = stage.make<Sprite>();
    panel->name = "panel";
    auto* button = panel->addChild(box(100, 100));
    button->name = "button";
    auto* fog = stage.addChild(box(100, 100, 200));
    fog->mouseEnabled = false;  // clicks go through to what lies behind
    for (DisplayObject* o : {static_cast<DisplayObject*>(under), static_cast<DisplayObject*>(panel),
                             static_cast<DisplayObject*>(button)}) {
        // The first name is the item whose handler runs, the second the item that was hit. The
        // target stays the same while the event climbs.
        o->onClick = [&log, o](MouseEvent& e) { log.push_back(o->name + "<" + e.target->name); };
    }
    stage.onClick = [&](MouseEvent& e) { log.push_back("stage<" + e.target->name); };
    stage.click(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"button<button", "panel<button", "stage<button"}));

    log.clear();
    button->onClick = [&](MouseEvent& e) {
        log.push_back("button");
        // Ends the climb at the button, so neither the panel nor the stage logs this click.
        e.stopPropagation();
    };
    stage.click(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"button"}));

    log.clear();
    panel->mouseChildren = false;  // the panel takes its children's clicks itself
    stage.click(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"panel<panel", "stage<panel"}));

    log.clear();
    panel->visible = false;
    // With the panel hidden its button cannot be hit either, and x = 125 still lies within the 70
    // to 130 of the box behind.
    stage.click(125, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"under<under", "stage<under"}));

    log.clear();
    stage.mouseDown(100, 100);  // press on one item, release on another: no click
    stage.mouseUp(500, 500);
    EXPECT_TRUE(log.empty());
    stage.click(900, 700);  // nothing there: the stage itself
    EXPECT_EQ(log, (std::vector<std::string>{"stage<stage"}));
}

TEST_F(PlatformTest, DragFollowsTheMouseAndEndsOnAnyRelease) {
    auto* holder = stage.make<Sprite>();
    holder->x = 10;
    auto* item = holder->addChild(box(100, 100));
    item->onMouseDown = [&](MouseEvent&) { item->startDrag(); };
    // The item's origin is at 110 on the stage, and its distance of 5 px from the mouse is kept:
    // at 205 it stands at 210, which is 200 inside the holder.
    stage.mouseDown(105, 100);  // grabbed 5 px right of its origin
    stage.mouseMove(205, 150);
    EXPECT_DOUBLE_EQ(item->x, 200);
    EXPECT_DOUBLE_EQ(item->y, 150);
    stage.mouseUp(900, 10);  // released far away, over nothing
    // The release position is applied before the drag ends: 900 + 5 - 10 = 895.
    EXPECT_DOUBLE_EQ(item->x, 895);
    stage.mouseMove(300, 300);
    EXPECT_DOUBLE_EQ(item->x, 895);  // no longer dragged
}

TEST_F(PlatformTest, ChildrenOrderAndReparenting) {
    auto* a = stage.make<Sprite>();
    auto* b = stage.make<Sprite>();
    auto* c = stage.make<Sprite>();
    // The order goes from a, b, c to c, a, b, and bringing a to the front then gives c, b, a.
    stage.setChildIndex(c, 0);
    EXPECT_EQ(stage.childIndex(c), 0);
    stage.bringToFront(a);
    EXPECT_EQ(stage.childAt(2), a);
    // The returned pointer owns the item. Holding it in moved keeps b valid while it is off the
    // stage.
    auto moved = stage.removeChild(b);
    EXPECT_FALSE(b->onStage());
    a->addChild(std::move(moved));
    EXPECT_TRUE(b->onStage());
    // The item is now a grandchild of the stage, so contains() looks below the direct children.
    EXPECT_TRUE(stage.contains(b));
    EXPECT_FALSE(c->contains(b));
}

// ---------------------------------------------------------------- tweens

TEST_F(PlatformTest, EasingCurves) {
    struct Case {
        Easing e;
        double t, want;
    } cases[] = {
        {Easing::Linear, 0.25, 0.25},
        {Easing::BounceOut, 0, 0},
        {Easing::BounceOut, 1, 1},
        {Easing::BounceOut, 0.5, 0.765625},
        {Easing::BounceOut, 0.25, 0.47265625},
        {Easing::BackIn, 0, 0},
        {Easing::BackIn, 1, 1},
        {Easing::BackIn, 0.5, -0.0876975},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ease(c.e, c.t), c.want, 1e-6) << c.t;
}

TEST_F(PlatformTest, TweenReachesItsEndValueAndEndsWithItsTarget) {
    auto* item = stage.make<Sprite>();
    int done = 0;
    tweenScale(item, 0, 1, 0.5, Easing::BounceOut, [&] { ++done; });
    // The start value is set by the call itself, before any frame has passed.
    EXPECT_EQ(item->scaleX, 0);
    // Half a second is ten frames of 50 ms, so five frames give t = 0.5, the same point as in the
    // easing table above.
    eng.stepFrames(5);  // halfway
    EXPECT_NEAR(item->scaleX, 0.765625, 1e-9);
    eng.stepFrames(5);
    // Compared exactly: the tween must land on its end value with no rounding left over.
    EXPECT_EQ(item->scaleX, 1);
    EXPECT_EQ(item->scaleY, 1);
    EXPECT_EQ(done, 1);
    eng.stepFrames(5);
    EXPECT_EQ(done, 1);

    auto* gone = stage.make<Sprite>();
    int goneDone = 0;
    tweenScale(gone, 1, 0, 0.3, Easing::BackIn, [&] { ++goneDone; });
    eng.stepFrames(2);
    // Two of the six frames have run. An unfinished tween ends with its item and does not report
    // completion.
    gone->destroy();
    eng.stepFrames(10);
    EXPECT_EQ(goneDone, 0);
}

// ---------------------------------------------------------------- art

class ArtTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        dir = tempDir("art");
        fs::create_directories(dir / "art" / "Boom");
        std::ofstream(dir / "art" / "Boom" / "a.svg") << "<svg/>";
        // Frames are numbered from 1, so the label explode names the second. The third is empty,
        // and the fourth replaces the item's size and origin with its own.
        std::ofstream(dir / "art" / "Boom" / "item.json") << R"({
            "size": [40, 20], "origin": [20, 10],
            "frames": ["a.svg", "a.svg", "", {"file": "a.svg", "size": [10, 10], "origin": [0, 0]}],
            "labels": {"quiet": 1, "explode": 2, "after": 4}})";
        fs::create_directories(dir / "art" / "Broken");
        // Unreadable JSON costs just this one item: loadArt() below must still succeed, and the
        // lookup of Broken then finds nothing.
        std::ofstream(dir / "art" / "Broken" / "item.json") << "{ nope";
        ASSERT_TRUE(loadArt(dir.string()));
    }
    void TearDown() override {
        PlatformTest::TearDown();
        // Runs after the reset has cleared the stage and before the files go. It points the art at
        // a folder that does not exist, so later tests do not find this test's items.
        loadArt((dir / "none").string());
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(ArtTest, FramesLabelsAndScripts) {
    ASSERT_NE(findArt("Boom"), nullptr);
    EXPECT_EQ(findArt("Broken"), nullptr);
    auto* boom = stage.make<ArtItem>("Boom");
    EXPECT_EQ(boom->totalFrames(), 4);
    Rect r = boom->contentBounds();
    EXPECT_DOUBLE_EQ(r.x, -20);
    EXPECT_DOUBLE_EQ(r.w, 40);
    std::vector<int> seen;
    boom->addFrameScript(3, [&] { seen.push_back(3); });
    boom->addFrameScript(4, [&] {
        seen.push_back(4);
        boom->stop();
    });
    // Starts at frame 2, so one step reaches the empty frame 3 and the next reaches 4, where the
    // script stops it. The other steps then change nothing.
    boom->gotoAndPlay("explode");
    EXPECT_EQ(boom->currentLabel(), "explode");
    eng.stepFrames(1);
    EXPECT_EQ(boom->currentFrame(), 3);
    EXPECT_TRUE(boom->contentBounds().empty());  // an empty frame
    eng.stepFrames(5);
    EXPECT_EQ(boom->currentFrame(), 4);
    EXPECT_FALSE(boom->isPlaying());
    EXPECT_EQ(seen, (std::vector<int>{3, 4}));
    EXPECT_DOUBLE_EQ(boom->contentBounds().w, 10);  // per-frame size

    boom->gotoAndPlay(4);  // playing loops round to frame 1
    eng.stepFrames(1);
    EXPECT_EQ(boom->currentFrame(), 1);
    EXPECT_EQ(boom->currentLabel(), "quiet");
    // The script destroys the very item that is running it. From frame 1 the first of the three
    // steps gets there.
    boom->addFrameScript(2, [&] { boom->destroy(); });
    eng.stepFrames(3);
    EXPECT_EQ(stage.numChildren(), 0);

    ArtItem unknown("NoSuchItem");  // placeholder box around the origin
    EXPECT_EQ(unknown.totalFrames(), 1);
    EXPECT_DOUBLE_EQ(unknown.contentBounds().w, 30);
    // 0 stands for no such label, which cannot be mistaken for a frame because numbering starts at
    // 1.
    EXPECT_EQ(unknown.frameOfLabel("x"), 0);
}

// A frame marked "baked" draws the build's bitmap of it when the build made
// one, and its SVG otherwise.
TEST_F(ArtTest, BakedFramesUseTheBuildsBitmapOnlyWhenItIsThere) {
    fs::create_directories(dir / "art" / "Bg");
    std::ofstream(dir / "art" / "Bg" / "bg.svg") << "<svg/>";
    // Both frames use the same drawing and only the first is marked, so a difference between them
    // comes from the mark alone.
    std::ofstream(dir / "art" / "Bg" / "item.json") << R"({
        "size": [100, 50], "frames": [{"file": "bg.svg", "baked": true}, "bg.svg"]})";
    const fs::path baked = dir / "baked";
    ASSERT_TRUE(loadArt(dir.string(), baked.string()));
    ASSERT_NE(findArt("Bg"), nullptr);
    EXPECT_EQ(findArt("Bg")->frames[0].baked, "");  // not built

    fs::create_directories(baked / "Bg");
    std::ofstream(baked / "Bg" / "bg.bmp") << "BM";
    // The bitmap is looked up while loading, so one that appears later is seen only after another
    // loadArt().
    ASSERT_TRUE(loadArt(dir.string(), baked.string()));
    EXPECT_EQ(findArt("Bg")->frames[0].baked, (baked / "Bg" / "bg.bmp").string());
    EXPECT_EQ(findArt("Bg")->frames[1].baked, "");  // not marked
    // The SVG's name is kept beside the bitmap's path, so the frame can still be drawn from its
    // drawing.
    EXPECT_EQ(findArt("Bg")->frames[0].file, "bg.svg");
    EXPECT_EQ(findArt("Bg")->frames[1].path, (dir / "art" / "Bg" / "bg.svg").string());
    EXPECT_TRUE(findArt("Bg")->frames[1].svg);
    ASSERT_TRUE(loadArt(dir.string()));  // no build folder given
    EXPECT_EQ(findArt("Bg")->frames[0].baked, "");
}

// ---------------------------------------------------------------- text and controls

TEST_F(PlatformTest, TextLayoutAndInput) {
    TextField tf("Hello", 20, {0, 1}, Font::Sans, Align::Center);
    tf.width = 200;
    tf.autoSize = true;
    Point sz = tf.textSize();
    // A loose range, because the exact width depends on the font.
    EXPECT_GT(sz.x, 20);
    EXPECT_LT(sz.x, 100);
    Rect box = tf.contentBounds();
    // Centred text shrinks around the middle of the width that was set, 200 / 2 = 100, and not
    // towards the left edge.
    EXPECT_NEAR(box.x + box.w / 2, 100, 1e-9);  // fitted around the centre
    tf.text = "one\ntwo three";
    EXPECT_EQ(tf.lines().size(), 2u);
    tf.wordWrap = true;
    // Four fifths of the longest line is too narrow for "two three" but wide enough for either
    // word alone.
    tf.width = tf.textSize().x * 0.8;
    EXPECT_EQ(tf.lines(), (std::vector<std::string>{"one", "two", "three"}));

    auto* field = stage.make<TextField>();
    field->input = true;
    field->maxChars = 3;
    field->width = 100;
    field->height = 20;
    int changes = 0;
    field->onChange = [&] { ++changes; };
    // The field sits at the stage's origin and is 100 by 20, so the point is inside it.
    stage.click(10, 10);  // a click gives an input field the focus
    EXPECT_TRUE(field->focused());
    stage.textInput("aé");
    stage.textInput("xyz");
    // The limit counts characters, not bytes: the accented letter takes two bytes in UTF-8 but one
    // place, which leaves room for just the x.
    EXPECT_EQ(field->text, "aéx");
    // Key code 8 deletes the last character, and must take both bytes of the accented one
    // together.
    stage.keyDown(8);
    EXPECT_EQ(field->text, "aé");
    stage.keyDown(8);
    EXPECT_EQ(field->text, "a");
    // Two insertions and two deletions. The cut-off insertion counts as one change.
    EXPECT_EQ(changes, 4);
    std::vector<int> keys;
    auto* owner = stage.make<Sprite>();
    // The owner sets how long the listener lives: 13 arrives before it is destroyed, 27 after.
    stage.addKeyListener([&](const KeyEvent& e) { keys.push_back(e.keyCode); }, owner);
    stage.keyDown(13);
    owner->destroy();
    stage.keyDown(27);
    EXPECT_EQ(keys, (std::vector<int>{13}));
}

TEST_F(PlatformTest, CheckBoxAndSlider) {
    auto* cb = stage.make<CheckBox>("Sound", true);
    cb->x = 10;
    cb->y = 10;
    int changes = 0;
    cb->onChange = [&] { ++changes; };
    stage.click(18, 18);
    EXPECT_FALSE(cb->selected());
    EXPECT_EQ(changes, 1);

    // Range 0 to 100, starting at 50, in steps of 10 on a track 200 px long, so each step covers
    // 20 px.
    auto* sl = stage.make<Slider>(0, 100, 50, 10, 200);
    sl->x = 100;
    sl->y = 300;
    EXPECT_EQ(sl->value(), 50);
    std::vector<double> values;
    sl->onChange = [&] { values.push_back(sl->value()); };
    // 160 of 200 px is 80 percent, and the press alone moves the value there.
    stage.mouseDown(100 + 160, 300);
    EXPECT_EQ(sl->value(), 80);
    // 43 px would be 21.5, which snaps to 20. Distance from the track does not matter during a
    // drag.
    stage.mouseMove(100 + 43, 400);  // off the track while held: still follows
    eng.stepFrames(1);
    EXPECT_EQ(sl->value(), 20);
    stage.mouseUp(900, 700);  // released anywhere: the drag ends
    eng.stepFrames(1);
    stage.mouseMove(100 + 200, 300);
    eng.stepFrames(1);
    EXPECT_EQ(sl->value(), 100);  // last position at the release, clamped
    EXPECT_EQ(values.back(), 100);
    // Values set by code snap to the nearest step as well.
    sl->setValue(37);
    EXPECT_EQ(sl->value(), 40);
}

// ---------------------------------------------------------------- sound

TEST_F(PlatformTest, SoundsCompleteOnTheGameClock) {
    fs::path dir = tempDir("sound");
    writeSilence(dir / "Beep.wav", 8000, 2000);  // 0.25 s
    // Long items wait in music/ to be streamed; they time the same way.
    fs::create_directories(dir / "music");
    fs::copy_file(dir / "Beep.wav", dir / "music" / "Song.wav");
    // The second argument asks for no audio device. Lengths and completions then still follow the
    // engine's clock.
    ASSERT_TRUE(SoundSystem::init(dir.string(), false));
    EXPECT_TRUE(soundExists("Beep"));
    EXPECT_DOUBLE_EQ(soundLengthMs("Beep"), 250);
    EXPECT_DOUBLE_EQ(soundLengthMs("Song"), 250);
    // Two plays of 250 ms end at 500, so the channel must still be playing at 499.
    Channel song = playSound("Song", 2);
    ASSERT_TRUE(song);
    eng.advance(499);
    EXPECT_TRUE(song->playing());
    eng.advance(1);
    EXPECT_FALSE(song->playing());
    int done = 0;
    Channel ch = playSound("Beep", 3);
    ASSERT_TRUE(ch);
    ch->onComplete = [&] { ++done; };
    eng.advance(749);
    EXPECT_TRUE(ch->playing());
    eng.advance(1);
    EXPECT_FALSE(ch->playing());
    EXPECT_EQ(done, 1);

    Channel stopped = playSound("Beep");
    // A sound that is stopped, alone or by stopAllSounds(), does not complete. The count therefore
    // stays at 1 through the long advance below.
    stopped->onComplete = [&] { ++done; };
    stopped->stop();
    Channel all = playSound("Beep");
    all->onComplete = [&] { ++done; };
    stopAllSounds();
    playSound("Beep");  // fire and forget: kept until it ends
    eng.advance(1000);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(playSound("Missing"), nullptr);
    SoundSystem::shutdown();
    fs::remove_all(dir);
}

// With a device (the dummy driver) samples load only when played, and stay
// within their budget however many items a session plays; a freed item
// plays again.
TEST_F(PlatformTest, LoadedSamplesStayWithinTheirBudget) {
    fs::path dir = tempDir("sound_budget");
    constexpr std::uint32_t kSamples = 262144;  // 0.5 MB at 22050 Hz
    // Fourteen clips of 0.5 MB make 7 MB, well above the 4 MB limit checked below, so some must be
    // freed on the way.
    constexpr int kItems = 14;
    for (int i = 0; i < kItems; ++i)
        writeSilence(dir / ("Clip" + std::to_string(i) + ".wav"), 22050, kSamples);
    ASSERT_TRUE(SoundSystem::init(dir.string(), true));
    EXPECT_EQ(SoundSystem::loadedSampleBytes(), 0u);
    std::size_t most = 0;
    // The second round asks again for clips that had to be freed in the first.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kItems; ++i) {
            Channel ch = playSound("Clip" + std::to_string(i));
            ASSERT_TRUE(ch);
            // Whatever else is freed, the clip now playing must be loaded, and it takes two bytes
            // per sample.
            EXPECT_GE(SoundSystem::loadedSampleBytes(), std::size_t{kSamples} * 2);
            most = std::max(most, SoundSystem::loadedSampleBytes());
            ch->stop();
        }
    }
    // 4 MB holds eight of these clips, and the lower bound requires that at least six were kept
    // together.
    EXPECT_LE(most, std::size_t{4} << 20);
    EXPECT_GE(most, std::size_t{3} << 20);  // a budget, not one item at a time
    // Starting again without a device drops every loaded sample.
    SoundSystem::init(dir.string(), false);
    EXPECT_EQ(SoundSystem::loadedSampleBytes(), 0u);
    SoundSystem::shutdown();
    fs::remove_all(dir);
}

// ---------------------------------------------------------------- store

TEST_F(PlatformTest, StoreKeepsValuesAcrossReopenAndSurvivesACorruptFile) {
    fs::path dir = tempDir("store");
    // The folder is shared by all stores, so it is set back at the end, before this one is
    // deleted.
    LocalStore::setFolder(dir.string());
    {
        LocalStore s("userData");
        EXPECT_FALSE(s.getNumber("highScore1"));
        s.setNumber("highScore1", 12.5);
        s.setString("name", "Zoë");
    }
    LocalStore again("userData");
    EXPECT_EQ(again.getNumber("highScore1"), 12.5);
    EXPECT_EQ(again.getString("name"), "Zoë");
    EXPECT_FALSE(again.getNumber("name"));  // wrong type reads as absent
    // No temporary file may remain beside the store once its values are saved.
    EXPECT_FALSE(fs::exists(again.path() + ".tmp"));

    std::ofstream(again.path(), std::ios::trunc) << "{\"highScore1\": 3,";  // cut short
    std::vector<std::string> traces;
    setTraceHook([&](const std::string& line) { traces.push_back(line); });
    // Opening a damaged store does not fail. Its values read as absent, and two reads must still
    // give one report.
    LocalStore broken("userData");
    EXPECT_FALSE(broken.getNumber("highScore1"));
    EXPECT_FALSE(broken.getNumber("highScore2"));
    EXPECT_EQ(traces.size(), 1u);  // reported once
    broken.setNumber("highScore2", 7);
    // A second store reads the value back from disk, so writing replaced the damaged file with a
    // readable one.
    EXPECT_EQ(LocalStore("userData").getNumber("highScore2"), 7);
    LocalStore::setFolder(testStoreFolder());
    fs::remove_all(dir);
}

// A normal run prints no debug lines; the warnings a player needs still
// show. A test's hook hears both, asked for or not.
TEST_F(PlatformTest, TheDebugTraceIsPrintedOnlyWhenAskedFor) {
    // The switch outlives the test, so its value is kept here and put back at the end.
    const bool wasOn = debugTrace();
    struct Case {
        bool asked;
        const char* printed;
    };
    const Case cases[] = {{false, "NUVO: store: cannot write\n"},
                          {true, "aircraft: BLU511 requests taxi\nNUVO: store: cannot write\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        setDebugTrace(c.asked);
        // No hook is set at this point, so lines go to the error stream: the trace depends on the
        // switch, the warning does not.
        testing::internal::CaptureStderr();
        trace("aircraft: BLU511 requests taxi");
        warn("store: cannot write");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);

        std::vector<std::string> heard;
        // While a hook is set it takes the lines instead of the error stream, and a warning
        // arrives without its printed prefix.
        setTraceHook([&](const std::string& line) { heard.push_back(line); });
        testing::internal::CaptureStderr();
        trace("shift: ends with screen code 9");
        warn("art: no folder");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(heard,
                  (std::vector<std::string>{"shift: ends with screen code 9", "art: no folder"}));
        // The hook refers to a vector that ends with this pass, and the next pass needs the error
        // stream back.
        setTraceHook({});
    }
    setDebugTrace(wasOn);
}

TEST_F(PlatformTest, LifecycleListenersEndWithTheirOwner) {
    int activations = 0, deactivations = 0;
    auto* owner = stage.make<Sprite>();
    addActivateListener([&] { ++activations; }, owner);
    addDeactivateListener(
        [&] {
            ++deactivations;
            // Destroys the owner from within its own listener. Both listeners end there, so the
            // second deactivation and activation count nothing.
            owner->destroy();
        },
        owner);
    fireActivate();
    fireDeactivate();
    fireDeactivate();
    fireActivate();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(deactivations, 1);
}

TEST_F(PlatformTest, SoftwareCanvasDrawsTheTree) {
    // Every canvas position below is half its stage position: the holder at (200, 200) is drawn at
    // (100, 100).
    auto canvas = makeSoftwareCanvas(500, 362);  // half size: the stage is scaled to fit
    ASSERT_TRUE(canvas);
    auto* holder = stage.make<Sprite>();
    holder->x = 200;
    holder->y = 200;
    auto* red = holder->make<Shape>();
    red->fillRect(-50, -10, 100, 20, {0xFF0000, 1});
    red->rotation = 90;  // now 20 wide, 100 tall
    auto* dim = holder->make<Shape>();
    dim->fillCircle(300, 0, 40, {0x00FF00, 1});
    dim->alpha = 0.5;
    auto* label = stage.make<TextField>("NUVO", 40, Color{0xFFFFFF, 1}, Font::SansBold);
    label->x = 600;
    label->y = 400;
    label->autoSize = true;
    stage.make<ArtItem>("NoSuchItem")->x = 900;
    renderStage(*canvas);
    // On the stage this is (200, 240). The turned bar spans 190 to 210 across and 150 to 250 down,
    // so the point is inside only if the rotation was applied.
    EXPECT_EQ(canvasPixel(*canvas, 100, 100 + 20), 0xFF0000u);  // inside the turned bar
    EXPECT_EQ(canvasPixel(*canvas, 100 + 20, 100), 0x000000u);  // outside it
    // The circle's centre is 300 px right of the holder, at (500, 200) on the stage.
    std::uint32_t g = canvasPixel(*canvas, 250, 100);
    EXPECT_NEAR((g >> 8) & 0xFF, 128, 3);  // half-transparent green
    int lit = 0;
    for (int x = 300; x < 400; ++x)
        for (int y = 200; y < 230; ++y)
            if (canvasPixel(*canvas, x, y) & 0x808080) ++lit;
    EXPECT_GT(lit, 50);                           // the text drew something
    EXPECT_NE(canvasPixel(*canvas, 450, 0), 0u);  // placeholder box around (900, 0)
}

TEST_F(PlatformTest, RandomIsSeedable) {
    seedRandom(7);
    // The namespace is spelled out because some platforms declare a random() of their own, which
    // would make the plain name ambiguous.
    double a = plat::random(), b = plat::random();
    seedRandom(7);
    EXPECT_EQ(plat::random(), a);
    EXPECT_EQ(plat::random(), b);
    for (int i = 0; i < 1000; ++i) {
        double r = plat::random();
        // The range includes 0 but not 1. ASSERT ends the test at the first value outside it
        // instead of reporting up to a thousand.
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 1);
    }
}

}  // namespace
