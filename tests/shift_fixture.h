// What the shift, aircraft, panel and route suites share: a fresh engine with
// the art loaded, a real Main on the stage, the test clock and the voice queue.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "aircraft/aircraft.h"
#include "common/delegate.h"
#include "common/sounds.h"
#include "panel/control_panel.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "shell/main.h"
#include "shift/level1.h"
#include "shift/overlays.h"
#include "tools/routemap/replay.h"

namespace shift_fixture {

// The children of `parent` that are a T, in display order.
template <class T>
std::vector<T*> childrenOf(const plat::DisplayObject* parent) {
    std::vector<T*> out;
    for (int i = 0; i < parent->numChildren(); ++i)
        if (auto* c = dynamic_cast<T*>(parent->childAt(i))) out.push_back(c);
    return out;
}

// How many supervisor messages on the shift read `text`.
inline int countShown(const Level1* shift, const std::string& text) {
    int n = 0;
    for (Supervisor* s : childrenOf<Supervisor>(shift))
        n += s->message == text;
    return n;
}

inline bool shows(const Level1* shift, const std::string& text) {
    return countShown(shift, text) > 0;
}

inline int supervisorCount(const Level1* shift) {
    return static_cast<int>(childrenOf<Supervisor>(shift).size());
}

// A fresh clock and stage, seeded random numbers and the art loaded.
inline void resetWithArt(std::uint64_t seed) {
    plat::Engine::get().resetForTests();
    plat::seedRandom(seed);
    plat::loadArt(std::string(NUVO_SOURCE_DIR) + "/assets");
}

// Moves the clock to `ms` after the start.
inline void at(plat::Ms ms) {
    plat::Engine::get().advance(ms - plat::Engine::get().clock());
}

// Steps frames until `done` holds (at most `limit` frames); false if never.
template <class F>
bool stepUntil(F done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        plat::Engine::get().stepFrames(1);
    }
    return done();
}

// No timed arrivals and none of the initial flights left in play.
inline void clearField(Level1* shift) {
    if (shift->timer36) shift->timer36->stop();
    if (shift->timer0612) shift->timer0612->stop();
    for (Aircraft* a : shift->aircraftArray)
        if (a->active) a->deletePlane();
}

// The stands of the parallel-runway airport in one flow.
inline const StandBoardSpec& parallelStands(bool west) {
    return west ? parallelWestStands() : parallelEastStands();
}

// Where an aircraft parked on `name` stands: centre and heading (30 x 30 px
// bodies), as the routes leave it.
inline const StandSpec& parkedOn(const StandBoardSpec& stands, const std::string& name) {
    for (const StandSpec& p : stands.stands)
        if (name == p.name) return p;
    throw std::runtime_error("no stand " + name);
}

// Where a parked aircraft stands on `name` (crossing-runway airport, east flow).
inline const StandSpec& standInfo(const std::string& name) {
    return parkedOn(crossingEastStands(), name);
}

// Every button of a panel with its label, in the order the panel adds them.
inline std::array<std::pair<const plat::ArtItem*, const plat::TextField*>, 9> panelButtons(
    const ControlPanel* cp) {
    return {{{cp->button1, cp->button1text},
             {cp->button2, cp->button2text},
             {cp->button3, cp->button3text},
             {cp->buttonLeft, cp->buttonLefttext},
             {cp->buttonRight, cp->buttonRighttext},
             {cp->button360Left, cp->button360Lefttext},
             {cp->button360Right, cp->button360Righttext},
             {cp->buttonDepartureLeft, cp->buttonDepartureLefttext},
             {cp->buttonDepartureRight, cp->buttonDepartureRighttext}}};
}

// The panel's visible wide buttons, each as " | n:label=key".
inline std::string wideButtonsShown(const ControlPanel* cp) {
    const std::pair<const plat::ArtItem*, std::string> wides[] = {
        {cp->button1, "1:" + cp->button1text->text + "=" + name(cp->instruction1)},
        {cp->button2, "2:" + cp->button2text->text + "=" + name(cp->instruction2)},
        {cp->button3, "3:" + cp->button3text->text + "=" + name(cp->instruction3)}};
    std::string s;
    for (const auto& [b, text] : wides)
        if (b->visible) s += " | " + text;
    return s;
}

// One step of a runway change: in `state`, it comes on the first frame the
// bearing from the body to `to` is above (or below) `bound`, and leads to
// `next`; from then on the assigned heading is `heading` (0: straight on).
// The first step switches to `plan` at checkpoint 1.
struct RunwayChangeStep {
    RunwayChangeStatus state;
    plat::Point to;
    bool above;
    int bound;
    RunwayChangeStatus next;
    int heading = 0;
    Plan plan = Plan::none;
};

// Flies an aircraft just told to change runways through `steps` frame by
// frame: each step comes on the first frame its test passes, the assigned
// heading holds between steps, the last one slows it to 0.02 and commits it
// at checkpoint 2, and the new runway's approach gate gives the former speed
// back.
inline void flyRunwayChange(Aircraft* a, const std::vector<RunwayChangeStep>& steps) {
    auto passes = [a](const RunwayChangeStep& s) {
        const int bearing = DelegateClass::directPoint(a->body, s.to.x, s.to.y);
        return s.above ? bearing > s.bound : bearing < s.bound;
    };
    std::size_t done = 0;
    int heading = a->headingAssigned;
    double speed = a->speed;
    bool movedInState = false;  // a frame in this state has passed
    for (int frame = 0; frame < 3000 && done < steps.size(); ++frame) {
        const RunwayChangeStep& s = steps[done];
        ASSERT_EQ(a->changingRunwayStatus, s.state);
        if (movedInState) {
            EXPECT_FALSE(passes(s)) << s.state << ": passed a frame before its step";
        }
        speed = a->speed;
        plat::Engine::get().stepFrames(1);
        movedInState = true;
        if (a->changingRunwayStatus == s.state) {
            EXPECT_EQ(a->headingAssigned, heading) << s.state;
            continue;
        }
        EXPECT_EQ(a->changingRunwayStatus, s.next);
        EXPECT_TRUE(passes(s)) << s.state;
        heading = s.heading ? s.heading : static_cast<int>(a->heading);
        EXPECT_EQ(a->headingAssigned, heading) << s.next;
        if (s.plan != Plan::none) {
            EXPECT_EQ(a->flightPlan, s.plan);
            EXPECT_EQ(a->hitTestCounter, 1);
        }
        movedInState = false;
        ++done;
    }
    ASSERT_EQ(done, steps.size()) << "stuck in " << a->changingRunwayStatus;
    EXPECT_EQ(a->flightPhase, Phase::committedToLand);
    EXPECT_EQ(a->hitTestCounter, 2);
    EXPECT_DOUBLE_EQ(a->speed, 0.02);
    EXPECT_DOUBLE_EQ(a->rememberSpeed, speed);
    ASSERT_NE(speed, 0.02);  // else the gate's restore would not show
    for (int frame = 0; frame < 3000 && a->hitTestCounter == 2; ++frame) {
        EXPECT_DOUBLE_EQ(a->speed, 0.02);
        plat::Engine::get().stepFrames(1);
    }
    ASSERT_NE(a->hitTestCounter, 2) << "never met the approach gate";
    EXPECT_DOUBLE_EQ(a->speed, speed);
    EXPECT_GT(a->altitude, 0);  // the gate comes before the touchdown
}

// A shift whose salary changes are recorded on their way in.
template <class Shift>
class PayRecording : public Shift {
  public:
    using Shift::Shift;
    std::vector<double> pays;
    void updateSalary(double amount) override {
        pays.push_back(amount);
        Shift::updateSalary(amount);
    }
};

// One supervisor message as the shift showed it: when (clock ms), mood, text.
struct Said {
    plat::Ms at = 0;
    std::string mood;
    std::string text;
    bool operator==(const Said&) const = default;
};

inline void PrintTo(const Said& s, std::ostream* os) {
    std::string text;
    for (char c : s.text)
        text += c == '\n' ? std::string("\\n") : std::string(1, c);
    *os << "{" << s.at << " ms, " << s.mood << ", \"" << text << "\"}";
}

// A shift as a test holds it. Every use checks that the shift still runs, so
// a test whose shift ended early fails at that use (an exception the test
// runner reports) instead of reading a freed shift and aborting the binary.
// raw() is for identity only and is never dereferenced.
template <class S>
class Held {
  public:
    Held() = default;
    explicit Held(S* shift) : shift_(shift), freed_(std::make_shared<bool>(false)) {
        if (!shift_) return;
        // A timer the shift owns, never started: it is destroyed with the
        // shift, and with it the guard that marks the shift freed.
        struct Guard {
            std::shared_ptr<bool> freed;
            ~Guard() {
                if (freed) *freed = true;
            }
        };
        auto guard = std::make_shared<Guard>();
        guard->freed = freed_;
        shift_->makeTimer(1, 1)->onComplete = [guard] {};
    }

    // The shift exists and has not ended.
    bool running() const { return shift_ && !*freed_ && !shift_->destroyed() && !shift_->ended(); }
    S* get() const {
        if (!running())
            throw std::logic_error(shift_ ? "the shift has ended; the test used it afterwards"
                                          : "no shift");
        return shift_;
    }
    S* operator->() const { return get(); }
    S& operator*() const { return *get(); }
    operator S*() const { return get(); }
    S* raw() const { return shift_; }

    // Both, so that a non-const item pointer matches one exactly (with only
    // the const one, clang finds the built-in pointer comparison as good).
    friend bool operator==(plat::DisplayObject* o, const Held& h) { return o == h.shift_; }
    friend bool operator==(const plat::DisplayObject* o, const Held& h) { return o == h.shift_; }
    friend void PrintTo(const Held& h, std::ostream* os) { *os << "shift at " << h.shift_; }

  private:
    S* shift_ = nullptr;
    std::shared_ptr<bool> freed_;
};

}  // namespace shift_fixture

// A real Main on the stage; each suite picks its seed in SetUp.
class MainOnStage : public ::testing::Test {
  protected:
    void putMainOnStage(std::uint64_t seed) {
        shift_fixture::resetWithArt(seed);
        main_ = plat::Stage::get().addChild(std::make_unique<Main>());
    }
    void TearDown() override { plat::Engine::get().resetForTests(); }

    // Starts screen `code` with the argument, as the menus do; the shift is
    // held so that a use after its end fails the test.
    template <class S>
    shift_fixture::Held<S> startShift(int code, int timerInstance) {
        main_->nextEvent(code, timerInstance);
        auto* shift = dynamic_cast<S*>(main_->current());
        EXPECT_NE(shift, nullptr);
        return shift_fixture::Held<S>(shift);
    }

    // Keeps every queued clip in the queue: nothing starts playing.
    void holdVoiceQueue() {
        sounds->voiceArray.clear();
        sounds->voiceArrayEmpty = false;
    }
    std::vector<std::string> clips() const {
        return {sounds->voiceArray.begin(), sounds->voiceArray.end()};
    }
    bool queued(const std::string& clip) const {
        const auto c = clips();
        return std::find(c.begin(), c.end(), clip) != c.end();
    }
    // The spoken clip `clip` ("S_runway06") is queued in the voice of `a`'s pilot.
    bool queuedFrom(const Aircraft* a, const std::string& clip) const {
        return queued(Sounds::inVoice(clip, Sounds::pilotVoice(a->ident)));
    }
    // The spoken clip `clip` is queued in some pilot's voice.
    bool queuedInAnyVoice(const std::string& clip) const {
        for (int v = 1; v <= Sounds::kPilotVoices; ++v)
            if (queued(Sounds::inVoice(clip, v))) return true;
        return false;
    }

    Main* main_ = nullptr;
    Sounds* sounds = nullptr;
};
