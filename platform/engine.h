// The one clock of the game, the fixed frame tick, millisecond timers, scale
// tweens, random numbers and the debug trace. Nothing here touches SDL, so every
// rule built on it runs headless in tests, where the clock is moved by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class DisplayObject;

using Ms = std::int64_t;

// The game runs its frame tick at a fixed rate; every per-frame count (motion,
// turns, animations) assumes it.
constexpr int kFrameRate = 20;
constexpr Ms kFrameMs = 1000 / kFrameRate;

// Milliseconds since the engine started (getTimer-style).
Ms now();

// A repeating or counted millisecond timer on the game clock. Delays are
// rounded to whole milliseconds, at least 1. Timers due at the same
// millisecond fire in the order they were armed; a frame tick due at that
// millisecond runs before them.
// - repeatCount 0 repeats for ever; n > 0 delivers n ticks, then completes.
// - start() on a stopped timer arms a fresh full interval; the count of ticks
//   already delivered is kept.
// - start() after the timer completed resets the count and runs again.
// - stop() disarms it; reset() disarms it and sets the count to 0.
// - onTick runs at every tick, then onComplete after the last one.
// A Timer may be destroyed (or stopped) from inside its own handlers.
class Timer {
  public:
    explicit Timer(double delayMs = 0, int repeatCount = 0);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start();
    void stop();
    void reset();
    bool running() const { return running_; }
    int currentCount() const { return count_; }
    int repeatCount() const { return repeatCount_; }
    double delay() const { return delayMs_; }
    // Takes effect from the next time the timer is armed (a running timer is re-armed now).
    void setDelay(double ms);
    void setRepeatCount(int n) { repeatCount_ = n; }

    std::function<void()> onTick;
    std::function<void()> onComplete;

  private:
    friend class Engine;
    double delayMs_;
    int repeatCount_;
    int count_ = 0;
    bool running_ = false;
    Ms due_ = 0;
    std::uint64_t seq_ = 0;  // orders timers due at the same millisecond
};

enum class Easing { Linear, BounceOut, BackIn };
double ease(Easing e, double t);  // t in 0..1

// Tweens scaleX and scaleY of a display item from `from` to `to` over `seconds`
// (measured on the game clock, stepped at every frame tick). A new tween of a
// target replaces the one it had. The tween ends with its target: destroying
// the target cancels it. onDone runs once when it finishes.
void tweenScale(DisplayObject* target, double from, double to, double seconds, Easing easing,
                std::function<void()> onDone = {});
void cancelTweens(DisplayObject* target);

// Uniform random number in [0, 1), from one seedable source.
double random();
void seedRandom(std::uint64_t seed);

// Debug trace line, printed on stderr only while the debug trace is on.
void trace(const std::string& line);
// A problem the player needs to know about (results not saved, art or sound
// missing): always printed on stderr.
void warn(const std::string& line);
// Off by default; the app turns it on when asked (NUVO_DEBUG=1, --debug).
void setDebugTrace(bool on);
bool debugTrace();
// Tests may capture the trace and the warnings; an empty function restores stderr.
void setTraceHook(std::function<void(const std::string&)> hook);

// Engine: owns the clock and dispatches frames, timers and tweens in time
// order. The app's main loop advances it from real time; tests call advance()
// or stepFrames() directly.
class Engine {
  public:
    static Engine& get();

    // Moves the clock on by `ms`, firing every frame tick, timer and tween step
    // that falls due on the way, in time order. Frames fall on multiples of kFrameMs.
    void advance(Ms ms);
    // Advances exactly n frames (n * kFrameMs).
    void stepFrames(int n);
    // Resets clock, timers, frame listeners, tweens and the stage; for tests.
    void resetForTests();

    Ms clock() const { return clock_; }
    std::uint64_t frameCount() const { return frames_; }
    // When the next frame tick or timer falls due on the clock: nothing can
    // change before then unless input comes, so the main loop may sleep.
    Ms nextDue() const;

    // Frame listeners run once per frame tick in the order they were added.
    // The returned id removes it; listeners tied to an owner also end when the
    // owner is destroyed.
    int addFrameListener(std::function<void()> fn, DisplayObject* owner = nullptr);
    void removeFrameListener(int id);

    // Runs deferred destructions (items removed inside their own handlers).
    // Called after every dispatched event; safe to call at any time outside a handler.
    void collectGarbage();

    // Internal bookkeeping used by Timer, DisplayObject and tweens.
    void registerTimer(Timer* t);
    void unregisterTimer(Timer* t);
    void armTimer(Timer* t);
    void objectDestroyed(DisplayObject* obj);
    void deferDestroy(std::unique_ptr<DisplayObject> obj);
    void addTween(DisplayObject* target, double from, double to, double seconds, Easing e,
                  std::function<void()> onDone);
    void cancelTweens(DisplayObject* target);

  private:
    Engine() = default;
    void runFrame();
    void fireTimer(Timer* t);
    void stepTweens();
    void compactListeners();

    struct FrameListener {
        int id;
        std::function<void()> fn;
        DisplayObject* owner;
        bool removed = false;
    };
    struct Tween {
        DisplayObject* target;
        double from, to;
        Ms start, durationMs;
        Easing easing;
        std::function<void()> onDone;
        bool dead = false;
    };

    Ms clock_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t timerSeq_ = 0;
    int nextListenerId_ = 1;
    std::vector<Timer*> timers_;
    std::vector<FrameListener> frameListeners_;
    std::vector<Tween> tweens_;
    std::vector<std::unique_ptr<DisplayObject>> graveyard_;
    int dispatchDepth_ = 0;
    Timer* firing_ = nullptr;  // the timer whose handlers run now (cleared if it dies)
    bool inFrame_ = false;
    friend class Timer;
    friend struct DispatchGuard;
};

// Marks a running handler: deferred destructions wait until the outermost one ends.
struct DispatchGuard {
    DispatchGuard() { ++Engine::get().dispatchDepth_; }
    ~DispatchGuard() { --Engine::get().dispatchDepth_; }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;
};

}  // namespace plat
