// Random play: drives every kind of shift headless on the game clock the way
// a careless player would (panels opened on random aircraft, random offered
// buttons pressed, pauses, resumes and quits at random) and checks after
// every frame that nothing is stuck:
//   - an aircraft in play that has not moved for 15 simulated minutes of
//     unpaused play,
//   - an explosion that does not end,
//   - a pool slot that is neither in play nor back in the pool, or in play
//     far off the field,
// and, every 20 simulated seconds, that memory and the display tree stay flat.
// A shift that ends (or is quit) is started again; every fault is printed
// with the seed and simulated time that reproduce it.
//
//   randomplay [--seed N] [--minutes M] [--kind NAME]... [--list] [--verbose]
//              [--trace SLOT FROM_MINUTE]
//
// --minutes is simulated time per kind (default 10); with no --kind every
// kind runs in turn. --trace follows one pool slot of every kind from that
// minute on. Exit status 1 when any fault was seen.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "panel/control_panel.h"
#include "platform/app.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/sound.h"
#include "platform/store.h"
#include "shell/main.h"
#include "shift/alert.h"
#include "shift/flows.h"
#include "shift/info_bar.h"
#include "shift/level1.h"
#include "tools/proc_status.h"

#if defined(__SANITIZE_ADDRESS__)
#define NUVO_RANDOMPLAY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUVO_RANDOMPLAY_ASAN 1
#endif
#endif

namespace {

struct Kind {
    const char* name;
    int screen;
    int arg;
};

// Every shift the flow and mode records start.
const std::vector<Kind> kKinds = [] {
    std::vector<Kind> all;
    for (const ShiftStart& s : shiftStarts())
        all.push_back({s.name.c_str(), s.screen, s.arg});
    return all;
}();

constexpr int kFps = plat::kFrameRate;
constexpr int kStuckFrames = 15 * 60 * kFps;    // unpaused, without moving
constexpr int kExplosionLimit = 10 * kFps;      // an explosion lasts under 3 s
constexpr int kOffFieldFrames = 2 * 60 * kFps;  // far off the field
constexpr double kOffFieldMargin = 300;         // px beyond the playfield

int countNodes(const plat::DisplayObject* item) {
    int n = 1;
    for (int i = 0; i < item->numChildren(); ++i)
        n += countNodes(item->childAt(i));
    return n;
}

template <class T>
T* findChild(const plat::DisplayObject* parent) {
    for (int i = parent->numChildren() - 1; i >= 0; --i)
        if (auto* c = dynamic_cast<T*>(parent->childAt(i))) return c;
    return nullptr;
}

std::string describeOne(const Aircraft* a) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "%s slot %d plan '%s' phase '%s' at (%.1f, %.1f) heading %.0f speed %.4f "
                  "checkpoint %d%s%s%s",
                  a->ident.c_str(), a->arrayPos, name(a->flightPlan), name(a->flightPhase), a->posX,
                  a->posY, a->heading, a->speed, a->hitTestCounter,
                  a->stopForAtc ? " held by the tower" : "",
                  a->stopForTraffic != -1 ? " giving way" : "", a->exploding ? " exploding" : "");
    return buf;
}

// The aircraft, and the chain of those it gives way to.
std::string describe(const Aircraft* a) {
    std::string s = describeOne(a);
    const Airfield* shift = a->shift();
    std::set<const Aircraft*> seen{a};
    while (shift && a->stopForTraffic >= 0 &&
           a->stopForTraffic < static_cast<int>(shift->aircraftArray.size())) {
        a = shift->aircraftArray[a->stopForTraffic];
        if (!seen.insert(a).second) {
            s += " to slot " + std::to_string(a->arrayPos) + " again";
            break;
        }
        s += " to " + std::string(a->active ? "" : "idle ") + describeOne(a);
    }
    return s;
}

bool waitsForTheTower(const Aircraft* a) {
    return a->stopForAtc || a->stopForTraffic != -1 || a->flightPhase == Phase::requestingTaxi;
}

// What the checks remember of one pool slot during one shift.
struct SlotWatch {
    double x = 0, y = 0;
    int stillFrames = 0;  // unpaused frames in play without moving
    int explodingFrames = 0;
    int offFieldFrames = 0;
    bool queued = false;  // once waited 15 minutes in a moving queue
    bool reported = false;
};

class Player {
  public:
    Player(std::uint64_t seed, bool verbose) : rng_(seed), seed_(seed), verbose_(verbose) {}

    // Follows one pool slot from `fromMinute` on: its state every second and
    // every button pressed for it.
    void trace(int slot, double fromMinute) {
        traceSlot_ = slot;
        traceFrom_ = fromMinute;
    }

    int faults = 0;
    int shiftsStarted = 0;
    int instructions = 0;
    int pauses = 0;
    int quits = 0;
    int queued = 0;  // aircraft that waited 15 minutes in a queue that moves

    // Plays `kind` for `frames` frames of simulated time.
    void play(const Kind& kind, int frames) {
        kind_ = &kind;
        plat::Engine& engine = plat::Engine::get();
        main_ = findChild<Main>(&plat::Stage::get());
        const int sampleFrames = 20 * kFps;
        for (int f = 0; f < frames; ++f) {
            frame_ = f;
            if (!shift_ || main_->current() != shift_) startShift();
            if (shift_ && !shift_->ended()) act();
            engine.stepFrames(1);
            engine.collectGarbage();
            if (shift_ && main_->current() == shift_) {
                check();
                if (tracing() && f % kFps == 0 &&
                    traceSlot_ < static_cast<int>(shift_->aircraftArray.size())) {
                    const Aircraft* a = shift_->aircraftArray[traceSlot_];
                    if (a->active)
                        std::printf("  %.2f min: %s altitude %.0f\n", minutes(),
                                    describe(a).c_str(), a->altitude);
                }
            }
            if (f % sampleFrames == 0) sample();
        }
        checkFlat();
        leaveShift();
    }

  private:
    double chance() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double minutes() const { return frame_ / (60.0 * kFps); }

    void fault(const std::string& what) {
        ++faults;
        std::printf("FAULT [%s seed %llu, %.2f simulated min] %s\n", kind_->name,
                    static_cast<unsigned long long>(seed_), minutes(), what.c_str());
    }

    // Leaves whatever screen is shown and starts the kind again.
    void startShift() {
        if (plat::DisplayObject* shown = main_->current()) {
            if (shift_ && shown == shift_) return;  // still winding down
            shown->destroy();
        }
        shift_ = nullptr;
        plat::Engine::get().collectGarbage();
        main_->resetGameParameters();
        main_->nextEvent(kind_->screen, kind_->arg);
        shift_ = dynamic_cast<Level1*>(main_->current());
        if (!shift_) {
            fault("no shift for this kind");
            return;
        }
        ++shiftsStarted;
        slots_.assign(shift_->aircraftArray.size(), SlotWatch{});
        panelFor_ = nullptr;
        pressAt_ = -1;
        resumeAt_ = -1;
        if (verbose_)
            std::printf("[%s %.2f min] shift %d started\n", kind_->name, minutes(), shiftsStarted);
    }

    void leaveShift() {
        if (plat::DisplayObject* shown = main_->current()) shown->destroy();
        plat::Engine::get().collectGarbage();
        shift_ = nullptr;
    }

    // --- the player ---

    void act() {
        InfoBar* bar = shift_->infoBar;
        if (shift_->paused) {
            if (frame_ >= resumeAt_ && bar) bar->pauseFunction();
            return;
        }
        if (Alert* alert = findChild<Alert>(shift_)) {
            if (alert->mouseChildren && chance() < 0.05) {
                if (chance() < 0.5) {
                    ++quits;
                    alert->quit();
                    return;
                }
                alert->closePopup();
            }
        }
        // About once in 20 minutes the menu; about once in 2 minutes a pause.
        if (bar && chance() < 1.0 / (20 * 60 * kFps)) {
            bar->menuButtonDown();
            bar->menuButtonUp();
            return;
        }
        if (bar && chance() < 1.0 / (2 * 60 * kFps)) {
            ++pauses;
            resumeAt_ = frame_ + 1 + pick(30 * kFps);
            bar->pauseFunction();
            return;
        }
        if (panelFor_ && frame_ >= pressAt_) {
            press();
            return;
        }
        // About every second and a half a click on some aircraft.
        if (chance() < 1.0 / 30) openPanel();
    }

    // Mostly one that waits for the tower, so that the traffic keeps flowing
    // (a player who never clears anyone jams any airport); else any.
    void openPanel() {
        std::vector<Aircraft*> inPlay, waiting;
        for (Aircraft* a : shift_->aircraftArray) {
            if (!a->active) continue;
            inPlay.push_back(a);
            if (waitsForTheTower(a)) waiting.push_back(a);
        }
        if (inPlay.empty()) return;
        const std::vector<Aircraft*>& from = !waiting.empty() && chance() < 0.7 ? waiting : inPlay;
        Aircraft* a = from[pick(static_cast<int>(from.size()))];
        a->showPanel();
        if (!a->panelIsOpen() || !panelOf(a)) return;
        panelFor_ = a;
        pressAt_ = frame_ + 5 + pick(40);
    }

    void press() {
        Aircraft* a = panelFor_;
        panelFor_ = nullptr;
        ControlPanel* cp = a->panelIsOpen() ? panelOf(a) : nullptr;
        if (!cp || cp->closed()) return;
        using Click = void (ControlPanel::*)();
        struct Button {
            plat::ArtItem* item;
            plat::TextField* label;
            Click click;
        };
        const Button buttons[] = {
            {cp->button1, cp->button1text, &ControlPanel::button1Clicked},
            {cp->button2, cp->button2text, &ControlPanel::button2Clicked},
            {cp->button3, cp->button3text, &ControlPanel::button3Clicked},
            {cp->buttonLeft, cp->buttonLefttext, &ControlPanel::buttonLeftClicked},
            {cp->buttonRight, cp->buttonRighttext, &ControlPanel::buttonRightClicked},
            {cp->button360Left, cp->button360Lefttext, &ControlPanel::button360LeftClicked},
            {cp->button360Right, cp->button360Righttext, &ControlPanel::button360RightClicked},
            {cp->buttonDepartureLeft, cp->buttonDepartureLefttext,
             &ControlPanel::buttonDepartureLeftClicked},
            {cp->buttonDepartureRight, cp->buttonDepartureRighttext,
             &ControlPanel::buttonDepartureRightClicked},
        };
        std::vector<const Button*> offered;
        for (const Button& b : buttons)
            if (b.item && b.item->visible) offered.push_back(&b);
        // Now and then the panel is closed, or the field clicked beside it.
        const double r = chance();
        if (offered.empty() || r < 0.08) {
            cp->buttonCloseClicked();
        } else if (r < 0.12) {
            shift_->clickBg();
        } else {
            ++instructions;
            const Button& b = *offered[pick(static_cast<int>(offered.size()))];
            if (tracing() && a->arrayPos == traceSlot_)
                std::printf("  %.2f min: pressed '%s'\n", minutes(),
                            b.label ? b.label->text.c_str() : "?");
            (cp->*b.click)();
        }
    }

    // --- the checks ---

    void check() {
        const auto& pool = shift_->nextAvailableAircraft;
        std::map<const Aircraft*, int> inPool;
        for (const Aircraft* a : pool)
            ++inPool[a];
        for (std::size_t i = 0; i < shift_->aircraftArray.size(); ++i) {
            Aircraft* a = shift_->aircraftArray[i];
            SlotWatch& w = slots_[i];
            const int pooled = inPool.count(a) ? inPool[a] : 0;
            if (pooled > 1 || (a->active && pooled) || (!a->active && !pooled)) {
                if (!w.reported)
                    fault("pool slot " + std::to_string(i) + " is " +
                          (a->active ? "in play" : "idle") + " and " + std::to_string(pooled) +
                          " times in the pool: " + describe(a));
                w.reported = true;
            }
            if (!a->active) {
                w = SlotWatch{};
                continue;
            }
            const bool moved = a->posX != w.x || a->posY != w.y;
            w.x = a->posX;
            w.y = a->posY;
            if (moved || shift_->paused || main_->paused)
                w.stillFrames = moved ? 0 : w.stillFrames;
            else
                ++w.stillFrames;
            w.explodingFrames = a->exploding ? w.explodingFrames + 1 : 0;
            const bool farOff =
                a->posX < -kOffFieldMargin || a->posX > plat::Stage::kWidth + kOffFieldMargin ||
                a->posY < -kOffFieldMargin || a->posY > plat::Stage::kHeight + kOffFieldMargin;
            w.offFieldFrames = farOff ? w.offFieldFrames + 1 : 0;
            if (w.reported) continue;
            if (w.stillFrames > kStuckFrames && !w.queued && queuesBehindTraffic(a)) {
                w.queued = true;
                ++queued;
            }
            if (w.stillFrames > kStuckFrames && !queuesBehindTraffic(a)) {
                fault("stuck for 15 minutes: " + describe(a));
                w.reported = true;
                if (verbose_) dumpField();
            } else if (w.explodingFrames > kExplosionLimit) {
                fault("an explosion that does not end: " + describe(a));
                w.reported = true;
            } else if (w.offFieldFrames > kOffFieldFrames) {
                fault("in play far off the field: " + describe(a));
                w.reported = true;
            }
        }
    }

    // Gives way, directly or down a line of others, to one that has moved
    // within the limit: a queue the player is too slow to clear, not a jam.
    bool queuesBehindTraffic(const Aircraft* a) const {
        std::set<const Aircraft*> seen{a};
        const auto& all = shift_->aircraftArray;
        while (a->stopForTraffic >= 0 && a->stopForTraffic < static_cast<int>(all.size())) {
            a = all[a->stopForTraffic];
            if (!a->active || !seen.insert(a).second) return false;
            if (slots_[a->arrayPos].stillFrames <= kStuckFrames) return true;
        }
        return false;
    }

    void dumpField() const {
        for (const Aircraft* b : shift_->aircraftArray)
            if (b->active) std::printf("    %s\n", describeOne(b).c_str());
    }

    void sample() {
        nodes_.push_back(countNodes(&plat::Stage::get()));
        rss_.push_back(procStatusKb("VmRSS"));
        if (verbose_)
            std::printf("[%s %.2f min] %d display items, %ld kB resident\n", kind_->name, minutes(),
                        nodes_.back(), rss_.back());
    }

    // The last third of the run may not grow above the first third.
    void checkFlat() {
        const std::size_t n = nodes_.size();
        if (n >= 6) {
            const std::size_t third = n / 3;
            auto maxOf = [](const auto& v, std::size_t from, std::size_t to) {
                return *std::max_element(v.begin() + from, v.begin() + to);
            };
            const int earlyNodes = maxOf(nodes_, 1, third + 1);
            const int lateNodes = maxOf(nodes_, n - third, n);
            if (lateNodes > earlyNodes * 5 / 4 + 200)
                fault("the display tree grows: " + std::to_string(earlyNodes) + " items early, " +
                      std::to_string(lateNodes) + " late");
#ifndef NUVO_RANDOMPLAY_ASAN
            const long earlyKb = maxOf(rss_, 1, third + 1);
            const long lateKb = maxOf(rss_, n - third, n);
            if (lateKb > earlyKb + 32 * 1024)
                fault("memory grows: " + std::to_string(earlyKb) + " kB early, " +
                      std::to_string(lateKb) + " kB late");
#endif
        }
        nodes_.clear();
        rss_.clear();
    }

    std::mt19937_64 rng_;
    std::uint64_t seed_;
    bool verbose_;
    int traceSlot_ = -1;
    double traceFrom_ = 0;
    bool tracing() const {
        return traceSlot_ >= 0 && minutes() >= traceFrom_;
    }
    const Kind* kind_ = nullptr;
    Main* main_ = nullptr;
    Level1* shift_ = nullptr;
    int frame_ = 0;
    std::vector<SlotWatch> slots_;
    Aircraft* panelFor_ = nullptr;
    int pressAt_ = -1;
    int resumeAt_ = -1;
    std::vector<int> nodes_;
    std::vector<long> rss_;
};

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    double minutes = 10;
    bool verbose = false;
    int traceSlot = -1;
    double traceFrom = 0;
    std::vector<const Kind*> kinds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--minutes" && i + 1 < argc) {
            minutes = std::atof(argv[++i]);
        } else if (arg == "--trace" && i + 2 < argc) {
            traceSlot = std::atoi(argv[++i]);
            traceFrom = std::atof(argv[++i]);
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--list") {
            for (const Kind& k : kKinds)
                std::printf("%s\n", k.name);
            return 0;
        } else if (arg == "--kind" && i + 1 < argc) {
            const std::string name = argv[++i];
            const Kind* found = nullptr;
            for (const Kind& k : kKinds)
                if (name == k.name) found = &k;
            if (!found) {
                std::fprintf(stderr, "randomplay: no kind %s (--list names them)\n", name.c_str());
                return 2;
            }
            kinds.push_back(found);
        } else {
            std::fprintf(stderr,
                         "usage: randomplay [--seed N] [--minutes M] [--kind NAME]... [--list] "
                         "[--verbose] [--trace SLOT FROM_MINUTE]\n");
            return 2;
        }
    }
    if (kinds.empty())
        for (const Kind& k : kKinds)
            kinds.push_back(&k);

    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // Best results of the shifts played go to a folder of our own.
    const std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("nuvo-randomplay-" + std::to_string(getpid()));
    std::filesystem::create_directories(store);
    plat::LocalStore::setFolder(store.string());

    plat::setAssetsDir(std::string(NUVO_SOURCE_DIR) + "/assets");
    plat::loadArt(std::string(NUVO_SOURCE_DIR) + "/assets");
    plat::SoundSystem::init(NUVO_SOUND_DIR, false);
    plat::seedRandom(seed);
    plat::Stage::get().addChild(std::make_unique<Main>());

    Player player(seed, verbose);
    if (traceSlot >= 0) player.trace(traceSlot, traceFrom);
    const int frames = static_cast<int>(minutes * 60 * kFps);
    for (const Kind* k : kinds) {
        const int before = player.faults;
        player.play(*k, frames);
        std::printf("%-26s %6.1f min  %s\n", k->name, minutes,
                    player.faults == before ? "ok" : "FAULTS");
    }
    std::printf(
        "seed %llu: %d shifts, %d instructions, %d pauses, %d quits, %d long queues, %d "
        "faults\n",
        static_cast<unsigned long long>(seed), player.shiftsStarted, player.instructions,
        player.pauses, player.quits, player.queued, player.faults);
    std::filesystem::remove_all(store);
    return player.faults == 0 ? 0 : 1;
}
