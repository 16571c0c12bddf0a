/*
 * Drives game time: advance() walks the clock to its target, each time jumping to the earliest due
 * event, a frame tick or a timer, and running its handlers. A frame runs the frame listeners
 * first, then steps the scale tweens. Handlers may add, cancel or destroy things while a container
 * is being walked, so removal often just sets a flag or fills the graveyard, and the erasing waits
 * until the walk is over. Timers, now() and the tween functions share the one Engine instance,
 * while the random generator and trace settings are separate statics.
 */
#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "platform/display.h"
#include "platform/http.h"
#include "platform/internal.h"

namespace plat {

namespace {

// Until seedRandom is called every run draws the same sequence; resetForTests returns to this
// seed.
constexpr std::uint64_t kDefaultSeed = 20;

std::mt19937_64& rng() {
    static std::mt19937_64 gen(kDefaultSeed);
    return gen;
}

std::function<void(const std::string&)>& traceHook() {
    static auto* hook = new std::function<void(const std::string&)>;
    return *hook;
}

bool& debugTraceOn() {
    static bool on = false;
    return on;
}

// Rounds half up, with a minimum of 1: 0.4 gives 1 and 16.5 gives 17. With a delay of 0 a
// repeating timer would be due again at the current clock, and the loop in advance() would never
// end.
Ms roundedDelay(double ms) {
    if (!(ms >= 1)) return 1;  // also catches NaN
    return static_cast<Ms>(std::floor(ms + 0.5));
}

}  // namespace

Ms now() {
    return Engine::get().clock();
}

// The largest result is 1 - 2^-53, so 1.0 itself never comes out.
double random() {
    // 53 random bits: the same sequence on every platform for a given seed.
    return static_cast<double>(rng()() >> 11) * (1.0 / 9007199254740992.0);
}

void seedRandom(std::uint64_t seed) {
    rng().seed(seed);
}

// An installed hook gets the line whatever the debug flag says.
void trace(const std::string& line) {
    if (traceHook()) {
        traceHook()(line);
        return;
    }
    if (debugTraceOn()) std::fprintf(stderr, "%s\n", line.c_str());
}

// Shares the hook with trace() and passes it the line without the prefix.
void warn(const std::string& line) {
    if (traceHook()) {
        traceHook()(line);
        return;
    }
    std::fprintf(stderr, "NUVO: %s\n", line.c_str());
}

void setDebugTrace(bool on) {
    debugTraceOn() = on;
}
bool debugTrace() {
    return debugTraceOn();
}

void setTraceHook(std::function<void(const std::string&)> hook) {
    traceHook() = std::move(hook);
}

// ---------------------------------------------------------------- Timer

Timer::Timer(double delayMs, int repeatCount) : delayMs_(delayMs), repeatCount_(repeatCount) {
    Engine::get().registerTimer(this);
}

Timer::~Timer() {
    Engine::get().unregisterTimer(this);
}

void Timer::start() {
    if (running_) return;
    // Also catches a limit lowered by setRepeatCount: after 5 ticks and a new limit of 3, the
    // count starts again from 0.
    if (repeatCount_ > 0 && count_ >= repeatCount_) count_ = 0;
    Engine::get().armTimer(this);
}

void Timer::stop() {
    // Clearing the flag is enough, because advance() and nextDue() skip timers that are not
    // running and armTimer writes a new due time.
    running_ = false;
}

void Timer::reset() {
    running_ = false;
    count_ = 0;
}

void Timer::setDelay(double ms) {
    delayMs_ = ms;
    if (running_) Engine::get().armTimer(this);
}

// ---------------------------------------------------------------- easing

double ease(Easing e, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (e) {
        case Easing::Linear:
            return t;
        case Easing::BounceOut:
            // 2.75 squared is 7.5625, so this arc reaches 1 at t = 1 / 2.75. The later arcs are
            // the same parabola shifted: they dip to 0.75, 0.9375 and 0.984375 and come back to 1.
            if (t < 1 / 2.75) return 7.5625 * t * t;
            if (t < 2 / 2.75) {
                t -= 1.5 / 2.75;
                return 7.5625 * t * t + 0.75;
            }
            if (t < 2.5 / 2.75) {
                t -= 2.25 / 2.75;
                return 7.5625 * t * t + 0.9375;
            }
            t -= 2.625 / 2.75;
            return 7.5625 * t * t + 0.984375;
        // Goes below zero first: at t = 0.3 it gives 0.09 * (0.81 - 1.70), about -0.08, so the
        // scale briefly moves away from its goal. At t = 1 it gives (s + 1) - s = 1.
        case Easing::BackIn: {
            constexpr double s = 1.70158;
            return t * t * ((s + 1) * t - s);
        }
    }
    return t;
}

void tweenScale(DisplayObject* target, double from, double to, double seconds, Easing easing,
                std::function<void()> onDone) {
    Engine::get().addTween(target, from, to, seconds, easing, std::move(onDone));
}

void cancelTweens(DisplayObject* target) {
    Engine::get().cancelTweens(target);
}

// ---------------------------------------------------------------- Engine

Engine& Engine::get() {
    // Never destroyed: items and timers living in statics may still unregister at exit.
    static Engine* engine = new Engine;
    return *engine;
}

void Engine::registerTimer(Timer* t) {
    timers_.push_back(t);
}

void Engine::unregisterTimer(Timer* t) {
    auto it = std::find(timers_.begin(), timers_.end(), t);
    // The order of timers_ carries no meaning, since advance() picks by due_ and seq_, so the last
    // entry can fill the gap.
    if (it != timers_.end()) {
        *it = timers_.back();
        timers_.pop_back();
    }
    // Tells fireTimer that its timer is gone, so it does not touch the freed object after the
    // tick.
    if (firing_ == t) firing_ = nullptr;
}

// The interval counts from the current clock. Re-arming takes a new seq_, which puts the timer
// behind others already armed for the same millisecond.
void Engine::armTimer(Timer* t) {
    t->running_ = true;
    t->due_ = clock_ + roundedDelay(t->delayMs_);
    t->seq_ = ++timerSeq_;
}

void Engine::advance(Ms ms) {
    // The request is dropped, not postponed: running it would dispatch other events in the middle
    // of a handler.
    if (dispatchDepth_ > 0) {
        trace("Engine::advance called from inside a handler; ignored");
        return;
    }
    // Replies are handled before the clock moves, so timers their callbacks arm count from the old
    // time.
    pollHttp();
    collectGarbage();
    const Ms target = clock_ + std::max<Ms>(ms, 0);
    for (;;) {
        const Ms nextFrame = static_cast<Ms>(frames_ + 1) * kFrameMs;
        Timer* next = nullptr;
        for (Timer* t : timers_) {
            if (!t->running_) continue;
            if (!next || t->due_ < next->due_ || (t->due_ == next->due_ && t->seq_ < next->seq_))
                next = t;
        }
        const bool frameDue = nextFrame <= target;
        const bool timerDue = next && next->due_ <= target;
        if (!frameDue && !timerDue) break;
        // With the clock at 0, a repeating 70 ms timer and advance(120), this runs the frame at
        // 50, the timer at 70 and the frame at 100. The next events, at 140 and 150, lie past the
        // target.
        if (frameDue && (!timerDue || nextFrame <= next->due_)) {
            clock_ = nextFrame;
            runFrame();
        } else {
            // Handlers see the exact due time in now(), and a repeating timer re-armed from it
            // does not drift.
            clock_ = next->due_;
            fireTimer(next);
        }
        collectGarbage();
    }
    clock_ = target;
}

Ms Engine::nextDue() const {
    Ms due = static_cast<Ms>(frames_ + 1) * kFrameMs;
    for (const Timer* t : timers_)
        if (t->running_) due = std::min(due, t->due_);
    return std::max(due, clock_);
}

void Engine::stepFrames(int n) {
    for (int i = 0; i < n; ++i)
        advance(kFrameMs);
}

// The timer is stopped or re-armed before onTick runs, so a stop(), reset() or setDelay() made by
// the handler has the last word.
void Engine::fireTimer(Timer* t) {
    ++t->count_;
    const int reached = t->count_;
    const bool completes = t->repeatCount_ > 0 && t->count_ >= t->repeatCount_;
    if (completes)
        t->running_ = false;
    else
        armTimer(t);
    DispatchGuard guard;
    firing_ = t;
    if (t->onTick) {
        auto fn = t->onTick;  // the handler may replace or destroy it
        fn();
    }
    // Restarted, reset or destroyed by its own tick: no completion.
    if (completes && firing_ == t && t->count_ == reached && !t->running_ && t->onComplete) {
        auto fn = t->onComplete;
        fn();
    }
    firing_ = nullptr;
}

void Engine::runFrame() {
    ++frames_;
    DispatchGuard guard;
    inFrame_ = true;
    const std::size_t n = frameListeners_.size();  // listeners added now start next frame
    for (std::size_t i = 0; i < n; ++i) {
        if (frameListeners_[i].removed) continue;
        // Copied because the handler may add a listener, and a growing vector would move the
        // function while it runs.
        auto fn = frameListeners_[i].fn;
        fn();
    }
    inFrame_ = false;
    stepTweens();
    compactListeners();
}

void Engine::stepTweens() {
    // Tweens added by onDone lie past n and take their first step at the next frame. Cancelling
    // only sets dead, so indexes hold until the erase at the end.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (tweens_[i].dead) continue;
        Tween& tw = tweens_[i];
        const double p =
            tw.durationMs <= 0 ? 1.0 : static_cast<double>(clock_ - tw.start) / tw.durationMs;
        const bool done = p >= 1;
        // The last step uses the end value itself, free of rounding. A linear 250 ms tween from 0
        // to 2 started at clock 0 has p = 50 / 250 = 0.2 at the first frame, so its scale is 0.4.
        const double s = done ? tw.to : tw.from + (tw.to - tw.from) * ease(tw.easing, p);
        tw.target->scaleX = s;
        tw.target->scaleY = s;
        if (done) {
            tw.dead = true;
            auto fn = std::move(tw.onDone);
            if (fn) fn();  // may add tweens: no references into tweens_ past here
        }
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

void Engine::compactListeners() {
    // Erasing now would shift entries under the index in runFrame, which calls this again after
    // its loop.
    if (inFrame_) return;
    std::erase_if(frameListeners_, [](const FrameListener& l) { return l.removed; });
}

int Engine::addFrameListener(std::function<void()> fn, DisplayObject* owner) {
    int id = nextListenerId_++;
    frameListeners_.push_back({id, std::move(fn), owner});
    return id;
}

// A listener may remove itself or a later one, which is then skipped in the same frame. An unknown
// id does nothing.
void Engine::removeFrameListener(int id) {
    for (auto& l : frameListeners_)
        if (l.id == id) l.removed = true;
}

void Engine::addTween(DisplayObject* target, double from, double to, double seconds, Easing e,
                      std::function<void()> onDone) {
    if (!target || target->destroyed()) return;
    cancelTweens(target);
    // The starting scale shows at once, not only from the next frame.
    target->scaleX = from;
    target->scaleY = from;
    Ms duration = static_cast<Ms>(std::floor(std::max(seconds, 0.0) * 1000 + 0.5));
    tweens_.push_back({target, from, to, clock_, duration, e, std::move(onDone)});
}

// The onDone of a cancelled tween does not run.
void Engine::cancelTweens(DisplayObject* target) {
    for (auto& t : tweens_)
        if (t.target == target) t.dead = true;
}

// Tweens hold the object by raw pointer, so without this the next frame would write a scale into
// freed memory.
void Engine::objectDestroyed(DisplayObject* obj) {
    for (auto& l : frameListeners_)
        if (l.owner == obj) l.removed = true;
    compactListeners();
    cancelTweens(obj);
    Stage::get().forget(obj);
    detail::forgetOwner(obj);
}

void Engine::deferDestroy(std::unique_ptr<DisplayObject> obj) {
    if (obj) graveyard_.push_back(std::move(obj));
}

void Engine::collectGarbage() {
    if (dispatchDepth_ > 0) return;
    while (!graveyard_.empty()) {
        // Moved out first, because a destructor that calls deferDestroy would otherwise push into
        // the vector being cleared.
        auto dead = std::move(graveyard_);
        graveyard_.clear();
        dead.clear();  // destructors may defer more
    }
}

// Timers are not owned here, so they are stopped but stay registered. nextListenerId_ keeps
// counting, so an id from before the reset cannot match a later listener.
void Engine::resetForTests() {
    Stage& stage = Stage::get();
    while (stage.numChildren() > 0)
        stage.removeChild(stage.childAt(stage.numChildren() - 1));
    graveyard_.clear();
    detail::resetForTests();
    for (Timer* t : timers_) {
        t->running_ = false;
        t->count_ = 0;
    }
    frameListeners_.clear();
    tweens_.clear();
    clock_ = 0;
    frames_ = 0;
    timerSeq_ = 0;
    dispatchDepth_ = 0;
    firing_ = nullptr;
    inFrame_ = false;
    seedRandom(kDefaultSeed);
}

}  // namespace plat
