// What the shift, aircraft, panel and route suites share: a fresh engine with
// the art loaded, a real Main on the stage, the test clock and the voice queue.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "aircraft/aircraft.h"
#include "panel/control_panel.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "shell/main.h"
#include "shell/sounds.h"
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

// Where a parked aircraft stands on `name`.
inline const replay::StandInfo& standInfo(const std::string& name) {
    for (const auto& s : replay::stands())
        if (s.stand == name) return s;
    throw std::runtime_error("no stand " + name);
}

// The panel's visible wide buttons, each as " | n:label=key".
inline std::string wideButtonsShown(const ControlPanel* cp) {
    const std::pair<const plat::ArtItem*, std::string> wides[] = {
        {cp->button1, "1:" + cp->button1text->text + "=" + cp->instruction1},
        {cp->button2, "2:" + cp->button2text->text + "=" + cp->instruction2},
        {cp->button3, "3:" + cp->button3text->text + "=" + cp->instruction3}};
    std::string s;
    for (const auto& [b, text] : wides)
        if (b->visible) s += " | " + text;
    return s;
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

}  // namespace shift_fixture

// A real Main on the stage; each suite picks its seed in SetUp.
class MainOnStage : public ::testing::Test {
  protected:
    void putMainOnStage(std::uint64_t seed) {
        shift_fixture::resetWithArt(seed);
        main_ = plat::Stage::get().addChild(std::make_unique<Main>());
    }
    void TearDown() override { plat::Engine::get().resetForTests(); }

    // Starts screen `code` with the argument, as the menus do.
    template <class S>
    S* startShift(int code, int timerInstance) {
        main_->nextEvent(code, timerInstance);
        auto* shift = dynamic_cast<S*>(main_->current());
        EXPECT_NE(shift, nullptr);
        return shift;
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
