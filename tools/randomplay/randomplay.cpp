// Random play: drives every kind of shift headless on the game clock the way
// a careless player would (panels opened on random aircraft, random offered
// buttons pressed, pauses, resumes and quits at random), reaching each shift
// through the menus and leaving it through its result screen (a score-board
// submission after a game over, against a local score server that answers or
// fails), and checks after every frame that nothing is stuck or broken:
//   - an aircraft in play that has not moved for 15 simulated minutes of
//     unpaused play,
//   - an explosion that does not end,
//   - a pool slot that is neither in play nor back in the pool, or in play
//     far off the field,
//   - a number of an aircraft or the shift that is not finite (a NaN
//     position passes every other check),
//   - stands, pushback areas, holding slots, the runway-06 lock or the open
//     panel not held by exactly the live aircraft that should hold them,
//   - a screen that is never left, a number shown as "nan" or worse, a
//     submission whose score board does not show it (or shows a table when
//     the server failed),
// and, every 20 simulated seconds, that memory and the display tree stay flat.
// Continuous play takes every traffic intensity in turn. A careful player
// (--careful P) also sees a coming collision in time with chance P and sends
// one of the pair around, holds it short, aborts its take-off or turns it,
// so that shifts live to their late stages; it quits less. A shift that ends
// (or is quit) is started again; every fault is printed with the seed and
// simulated time that reproduce it.
//
//   randomplay [--seed N] [--minutes M] [--kind NAME]... [--list] [--verbose]
//              [--careful P] [--intensity 1..10] [--trace SLOT FROM_MINUTE]
//
// --minutes is simulated time per kind (default 10); with no --kind every
// kind runs in turn. --trace follows one pool slot of every kind from that
// minute on. Exit status 1 when any fault was seen.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "aircraft/aircraft.h"
#include "panel/control_panel.h"
#include "platform/app.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/sound.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "shell/main.h"
#include "shell/results.h"
#include "shell/scoreboard.h"
#include "shell/screens.h"
#include "shell/settings.h"
#include "shift/alert.h"
#include "shift/challenge_modes.h"
#include "shift/flows.h"
#include "shift/info_bar.h"
#include "shift/level1.h"
#include "shift/level1_emr.h"
#include "tests/http_test_server.h"
#include "tools/proc_status.h"
#include "tools/randomplay/checks.h"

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
    bool continuous;
};

// Every shift the flow and mode records start.
const std::vector<Kind> kKinds = [] {
    std::vector<Kind> all;
    for (const ShiftStart& s : shiftStarts())
        all.push_back({s.name.c_str(), s.screen, s.arg, s.continuous});
    return all;
}();

// Every kind, in list order.
std::vector<const Kind*> allKinds() {
    std::vector<const Kind*> all;
    for (const Kind& k : kKinds)
        all.push_back(&k);
    return all;
}

constexpr int kFps = plat::kFrameRate;
constexpr int kStuckFrames = 15 * 60 * kFps;    // unpaused, without moving
constexpr int kExplosionLimit = 10 * kFps;      // an explosion lasts under 3 s
constexpr int kOffFieldFrames = 2 * 60 * kFps;  // far off the field
constexpr double kOffFieldMargin = 300;         // px beyond the playfield
constexpr int kScreenStepFrames = kFps / 2;     // a player's pace on the menus
constexpr int kScreenLimitFrames = 3 * 60 * kFps;
constexpr int kFaultsPerShift = 12;  // the first of a flood say enough
// The careful player looks this far ahead for a coming collision.
constexpr int kLookAheadFrames = 4 * kFps;
constexpr int kLandingLookAheadFrames = 20 * kFps;

int countNodes(const plat::DisplayObject* item) {
    int n = 1;
    for (int i = 0; i < item->numChildren(); ++i)
        n += countNodes(item->childAt(i));
    return n;
}

// The item of that name and kind anywhere under `item`.
template <class T>
T* findNamed(plat::DisplayObject* item, const std::string& name) {
    if (auto* t = dynamic_cast<T*>(item); t && item->name == name) return t;
    for (int i = 0; i < item->numChildren(); ++i)
        if (T* found = findNamed<T>(item->childAt(i), name)) return found;
    return nullptr;
}

template <class T>
T* findChild(const plat::DisplayObject* parent) {
    for (int i = parent->numChildren() - 1; i >= 0; --i)
        if (auto* c = dynamic_cast<T*>(parent->childAt(i))) return c;
    return nullptr;
}

// A text that shows a number gone wrong: "nan", "inf", or a minus sign
// inside a number ("0-153722867280912930:0-8").
bool badNumberText(const std::string& text) {
    std::string low;
    for (char c : text)
        low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto word = [&low](const std::string& w) {
        for (std::size_t at = low.find(w); at != std::string::npos; at = low.find(w, at + 1)) {
            const bool startOk = at == 0 || !std::isalpha(static_cast<unsigned char>(low[at - 1]));
            const std::size_t end = at + w.size();
            const bool endOk =
                end == low.size() || !std::isalpha(static_cast<unsigned char>(low[end]));
            if (startOk && endOk) return true;
        }
        return false;
    };
    if (word("nan") || word("inf") || word("infinity")) return true;
    for (std::size_t i = 1; i + 1 < low.size(); ++i)
        if (low[i] == '-' && std::isdigit(static_cast<unsigned char>(low[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(low[i + 1])))
            return true;
    return false;
}

void badTexts(const plat::DisplayObject* item, std::vector<std::string>& out) {
    if (auto* t = dynamic_cast<const plat::TextField*>(item))
        if (badNumberText(t->text)) out.push_back(t->text);
    for (int i = 0; i < item->numChildren(); ++i)
        badTexts(item->childAt(i), out);
}

// Where the aircraft waits in a holding slot, with how full that apron is.
std::string holdingNote(const Aircraft* a) {
    Airfield* shift = a->shift();
    if (!shift) return "";
    for (int apron = 1; apron <= StandBoardSpec::kAprons; ++apron) {
        if (*shift->stands.holdingSlot(apron) != a) continue;
        int booked = 0, all = 0;
        for (const StandSpec& s : shift->stands.all()) {
            if (s.apron != apron) continue;
            ++all;
            booked += shift->stands.booked(s);
        }
        return " waiting for a stand on apron " + std::to_string(apron) + " (" +
               std::to_string(booked) + " of " + std::to_string(all) + " booked)";
    }
    return "";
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
    return buf + holdingNote(a);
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

// A local score board: keeps what is submitted and answers the lists with
// the latest submissions first. Each submission the player makes goes to it
// answering, to it failing (status 500), or to no server at all.
class LocalScoreServer {
  public:
    enum class Mode { Answers, Fails, None };

    LocalScoreServer() : server_([this](const std::string& target) { return answer(target); }) {}

    // Points the game at the server for the next request, or at nothing.
    void use(Mode mode) {
        mode_ = mode;
        setScoreServer(mode == Mode::None ? "" : server_.base());
    }
    Mode mode() const { return mode_; }

  private:
    static std::string param(const std::string& target, const std::string& key) {
        const std::size_t q = target.find('?');
        if (q == std::string::npos) return "";
        std::size_t at = q + 1;
        while (at < target.size()) {
            std::size_t end = target.find('&', at);
            if (end == std::string::npos) end = target.size();
            const std::string pair = target.substr(at, end - at);
            if (pair.compare(0, key.size() + 1, key + "=") == 0) return pair.substr(key.size() + 1);
            at = end + 1;
        }
        return "";
    }
    static std::string decoded(const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '%' && i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += s[i] == '+' ? ' ' : s[i];
            }
        }
        return out;
    }
    static std::string jsonString(const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }

    TestHttpServer::Reply answer(const std::string& target) {
        if (mode_ == Mode::Fails) return {500, "", false, false};
        std::lock_guard<std::mutex> lock(mutex_);
        if (target.find(scoreboard::kSubmitPath) != std::string::npos) {
            entries_.insert(entries_.begin(),
                            {decoded(param(target, "username")), param(target, "score")});
            return {200, "ok", false, false};
        }
        std::string body = "[";
        for (std::size_t i = 0; i < entries_.size() && i < 25; ++i)
            body += std::string(i ? "," : "") + "{\"username\":" + jsonString(entries_[i].first) +
                    ",\"score\":" + entries_[i].second + "}";
        return {200, body + "]", false, false};
    }

    std::atomic<Mode> mode_{Mode::None};
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> entries_;  // latest first
    TestHttpServer server_;
};

// What the checks remember of one pool slot during one shift.
struct SlotWatch {
    double x = 0, y = 0;
    int stillFrames = 0;  // unpaused frames in play without moving
    int explodingFrames = 0;
    int offFieldFrames = 0;
    int freeFrames = 0;   // not giving way
    bool queued = false;  // once waited 15 minutes in a moving queue
    bool reported = false;
};

// How a shift went, for the summary.
struct ShiftRecord {
    int shifts = 0;
    std::map<std::string, int> endings;  // by the screen that followed
    int bestLevel = 0;
    int bestTick = 0;
    int tornadoes = 0, southClosures = 0, westClosures = 0, studentPilots = 0, fullShifts = 0;
    double longestMinutes = 0;
};

class Player {
  public:
    Player(std::uint64_t seed, bool verbose, double careful, int intensity)
        : rng_(seed), seed_(seed), verbose_(verbose), careful_(careful), intensity_(intensity) {}

    // Follows one pool slot from `fromMinute` on: its state every second and
    // every button pressed for it.
    void trace(int slot, double fromMinute) {
        traceSlot_ = slot;
        traceFrom_ = fromMinute;
    }

    int faults = 0;
    int shiftsStarted = 0;
    int instructions = 0;
    int saves = 0;  // collisions the careful player saw coming and acted on
    int pauses = 0;
    int quits = 0;
    int queued = 0;  // aircraft that waited 15 minutes in a queue that moves
    int submissions = 0;
    std::map<std::string, ShiftRecord> records;  // by kind

    // Plays `kind` for `frames` frames of simulated time, reaching its
    // shifts through the menus.
    void play(const Kind& kind, int frames) {
        kind_ = &kind;
        // Each kind plays from its own seeds: --kind alone replays it as
        // it went in a run of every kind.
        std::uint64_t h = 1469598103934665603ull;
        for (const char* c = kind.name; *c; ++c)
            h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
        rng_.seed(seed_ ^ h);
        plat::seedRandom(seed_ ^ h);
        // Every intensity in turn: the continuous kinds start one apart, and
        // seeds 1 and 2 between them play all ten.
        continuousShifts_ = 0;
        for (const Kind* k : allKinds()) {
            if (k == &kind) break;
            continuousShifts_ += k->continuous;
        }
        continuousShifts_ += static_cast<int>(3 * (seed_ % 10));
        record_ = &records[kind.name];
        plat::Engine& engine = plat::Engine::get();
        main_ = findChild<Main>(&plat::Stage::get());
        showOnly(screen::kIntro);
        const int sampleFrames = 20 * kFps;
        for (int f = 0; f < frames; ++f) {
            frame_ = f;
            if (shift_ && main_->current() != shift_) shiftGone();
            if (!shift_)
                if (auto* s = dynamic_cast<Level1*>(main_->current())) beginShift(s);
            if (shift_) {
                if (!shift_->ended()) {
                    guard();
                    act();
                }
            } else {
                walk();
            }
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
        if (shift_ && main_->current() == shift_) noteShiftEnd("(still running)");
        clearScreen();
    }

    void useScoreServer(LocalScoreServer* server) { server_ = server; }

  private:
    double chance() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double minutes() const { return frame_ / (60.0 * kFps); }

    void fault(const std::string& what) {
        ++faults;
        std::printf("FAULT [%s seed %llu%s, %.2f simulated min] %s\n", kind_->name,
                    static_cast<unsigned long long>(seed_), carefulNote().c_str(), minutes(),
                    what.c_str());
    }
    std::string carefulNote() const {
        if (careful_ <= 0) return "";
        char buf[32];
        std::snprintf(buf, sizeof buf, " careful %g", careful_);
        return buf;
    }

    // Removes whatever is shown.
    void clearScreen() {
        if (plat::DisplayObject* shown = main_->current()) shown->destroy();
        plat::Engine::get().collectGarbage();
        shift_ = nullptr;
        screen_ = nullptr;
    }
    // Removes whatever is shown and shows screen `code`.
    void showOnly(int code) {
        clearScreen();
        main_->nextEvent(code, 1);
    }

    // --- shifts ---

    void beginShift(Level1* s) {
        shift_ = s;
        emr_ = dynamic_cast<Level1_Emr*>(s);
        ++shiftsStarted;
        ++record_->shifts;
        shiftStart_ = frame_;
        shiftFaults_.clear();
        slots_.assign(shift_->aircraftArray.size(), SlotWatch{});
        flights_ = randomplay::FlightWatch{};
        guardedUntil_.assign(shift_->aircraftArray.size(), -1);
        panelFor_ = nullptr;
        pressAt_ = -1;
        resumeAt_ = -1;
        lastLevel_ = lastTick_ = 0;
        lastLives_ = 0;
        sawSouthClosed_ = sawWestClosed_ = sawStudent_ = false;
        if (kind_->continuous && main_->continuousPlayIntensity != intensityInterval(chosen_))
            fault("continuous play started at " +
                  std::to_string(main_->continuousPlayIntensity.value_or(-1)) +
                  " ms a tick, not at intensity " + std::to_string(chosen_));
        if (verbose_)
            std::printf(
                "[%s %.2f min] shift %d started: %s, mode %d%s\n", kind_->name, minutes(),
                shiftsStarted, shift_->name.c_str(), shift_->timerInstance,
                kind_->continuous ? (", intensity " + std::to_string(chosen_)).c_str() : "");
    }

    // The shift has left the display: what followed it is its ending.
    void shiftGone() {
        shift_ = nullptr;
        screen_ = nullptr;
        emr_ = nullptr;
        panelFor_ = nullptr;
        plat::DisplayObject* next = main_->current();
        noteShiftEnd(next ? next->name : "nothing");
        if (!next) fault("a shift ended and no screen followed it");
    }

    void noteShiftEnd(const std::string& ending) {
        ShiftRecord& r = *record_;
        ++r.endings[ending];
        r.bestLevel = std::max(r.bestLevel, lastLevel_);
        r.bestTick = std::max(r.bestTick, lastTick_);
        r.longestMinutes = std::max(r.longestMinutes, (frame_ - shiftStart_) / (60.0 * kFps));
        if (lastTick_ >= Level1_Emr::kTornadoTick) ++r.tornadoes;
        if (lastTick_ >= Level1_Emr::kEndTick) ++r.fullShifts;
        r.southClosures += sawSouthClosed_;
        r.westClosures += sawWestClosed_;
        r.studentPilots += sawStudent_;
        if (verbose_)
            std::printf(
                "[%s %.2f min] shift ended (%s) after %.1f min, level %d, tick %d, %g "
                "mishaps\n",
                kind_->name, minutes(), ending.c_str(), (frame_ - shiftStart_) / (60.0 * kFps),
                lastLevel_, lastTick_, lastLives_);
    }

    // --- the screens ---

    template <class T>
    T* shown() const {
        return dynamic_cast<T*>(main_->current());
    }

    // Clicks the middle of `item` on the stage, as the mouse would.
    void click(const plat::DisplayObject* item, const char* what) {
        if (!item) {
            fault(std::string("no ") + what + " to click");
            return;
        }
        const plat::Rect r = item->getBounds(nullptr);
        plat::Stage::get().click(r.x + r.w / 2, r.y + r.h / 2);
    }

    void tickBox(plat::CheckBox* box, const char* what) {
        click(box, what);
        if (box && !box->selected()) fault(std::string("the box ") + what + " took no click");
    }

    void walk() {
        plat::DisplayObject* now = main_->current();
        if (!now) {
            fault("no screen is shown");
            showOnly(screen::kIntro);
            return;
        }
        if (now != screen_) {
            screen_ = now;
            screenSince_ = frame_;
            boardWaitFrom_ = -1;
            submitted_ = false;
            checkTexts(now);
        }
        if (frame_ - screenSince_ > kScreenLimitFrames) {
            fault("the screen " + now->name + " is never left");
            showOnly(screen::kIntro);
            return;
        }
        // Replies come in real time: wait for them with the game clock
        // stopped, so that a run does not depend on how fast they come.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (plat::httpPending() > 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            plat::pollHttp();
        }
        if ((frame_ - screenSince_) % kScreenStepFrames != kScreenStepFrames - 1) return;

        if (auto* s = shown<Intro>()) {
            const double r = chance();
            if (r < 0.1)
                click(s->highScoresButton, "high scores button");
            else if (r < 0.15)
                click(s->instructionsButton, "instructions button");
            else
                click(s->playButton, "play button");
        } else if (auto* s = shown<Instructions>()) {
            click(chance() < 0.5 ? s->playGame : s->mainMenu, "help screen button");
        } else if (auto* s = shown<ChooseHighScores>()) {
            if (s->panel)
                leaveBoard(s->panel, false);
            else if (chance() < 0.5 && server_) {
                server_->use(static_cast<LocalScoreServer::Mode>(pick(3)));
                click(chance() < 0.5 ? s->chooseCrossingRunwayHighScoreBoard
                                     : s->chooseParallelRunwayHighScoreBoard,
                      "score board button");
            } else
                click(s->backToMainMenu, "main menu button");
        } else if (auto* s = shown<Options>()) {
            choose(s);
        } else if (auto* s = shown<SepInstructions>()) {
            click(s->playButton, "briefing's play button");
        } else if (auto* s = shown<Intermission>()) {
            click(s->nextButton, "next shift button");
        } else if (auto* s = shown<GameOver>()) {
            gameOver(s);
        } else if (auto* s = shown<ChallengeOver>()) {
            click(s->playAgainButton, "play again button");
        } else {
            fault("an unknown screen " + now->name);
            showOnly(screen::kIntro);
            return;
        }
        // A screen left may be freed at once, and a later one take its
        // address: forget it while its successor shows.
        if (main_->current() != now) screen_ = nullptr;
    }

    void checkTexts(const plat::DisplayObject* item) {
        std::vector<std::string> bad;
        badTexts(item, bad);
        for (const std::string& t : bad)
            shiftFault("'" + item->name + "' shows \"" + t + "\"");
    }

    // Sets the options screen for this kind and plays it.
    void choose(Options* o) {
        const Kind& k = *kind_;
        if (k.screen == screen::kLevel1 && k.arg == 1) {
            click(o->playButton1, "crossing campaign button");
        } else if (k.screen == screen::kLevel3 && k.arg == 1) {
            click(o->savedGameButton, "parallel campaign button");
        } else if (k.arg == 1 && (k.screen == screen::kLevel2 || k.screen == screen::kLevel4)) {
            // The west campaigns follow their east shift's intermission.
            o->destroy();
            screen_ = nullptr;
            main_->nextEvent(
                k.screen == screen::kLevel2 ? screen::kIntermission1 : screen::kIntermission3, 1);
        } else if (k.screen == screen::kChallenge || k.screen == screen::kEmergency) {
            const ChallengeMode* mode =
                k.screen == screen::kChallenge ? challengeModeOf(k.arg) : nullptr;
            plat::CheckBox* box = o->challenges_emergencies;
            if (mode) box = findNamed<plat::CheckBox>(o, mode->optionBox);
            tickBox(box, mode ? mode->optionBox : "challenges_emergencies");
            click(o->playButton2, "play challenge button");
        } else if (k.continuous) {
            const bool crossing = k.screen == screen::kLevel1 || k.screen == screen::kLevel2;
            const bool east = k.screen == screen::kLevel1 || k.screen == screen::kLevel3;
            tickBox(crossing ? o->continuous_config_crossing : o->continuous_config_parallel,
                    "airport");
            tickBox(east ? o->continuous_direction_east : o->continuous_direction_west, "flow");
            tickBox(k.arg == kContinuousByNight ? o->continuous_enviro_night
                                                : o->continuous_enviro_clear,
                    "light");
            chosen_ = intensity_ ? intensity_ : 1 + continuousShifts_++ % 10;
            o->trafficIntensity->setValue(chosen_);
            if (o->trafficIntensity->onChange) o->trafficIntensity->onChange();
            if (o->trafficIntensityDisplay->text != std::to_string(chosen_))
                fault("the intensity slider at " + std::to_string(chosen_) + " shows '" +
                      o->trafficIntensityDisplay->text + "'");
            click(o->playButton3, "play continuous button");
        } else {
            fault("no way on the options screen to this kind");
        }
    }

    // Submits the score once, to a server that answers or fails, and
    // checks what the board shows; then plays again.
    void gameOver(GameOver* s) {
        if (auto* hs = dynamic_cast<HighScore*>(s->highScore)) {
            if (hs->enterName) {
                static const char* const kNames[] = {"Ann", "Bo Li", "Zoë", "O'Brien & Co", ""};
                playerName_ = kNames[pick(5)];
                hs->enterName->input->text = playerName_;
                if (chance() < 0.1) {
                    click(hs->enterName->cancel, "name entry's cancel button");
                } else {
                    ++submissions;
                    click(hs->enterName->submit, "name entry's submit button");
                }
                return;
            }
            leaveBoard(hs, true);
            return;
        }
        if (!submitted_ && server_) {
            submitted_ = true;
            submittedScore_ = s->score;
            server_->use(static_cast<LocalScoreServer::Mode>(pick(3)));
            click(s->submitButton, "submit button");
            return;
        }
        click(s->playAgainButton, "play again button");
    }

    // Waits for the board's table or its apology, checks it and leaves it.
    void leaveBoard(ScoreBoardPanel* panel, bool submitted) {
        if (boardWaitFrom_ < 0) boardWaitFrom_ = frame_;
        const bool answers = server_ && server_->mode() == LocalScoreServer::Mode::Answers;
        if (panel->table) {
            if (!answers) fault("the score board shows a table with no server answering");
            const auto& rows = panel->table->rows[0];
            if (submitted && answers &&
                (rows.empty() || rows[0]->name_t->text != playerName_ ||
                 rows[0]->score_t->text != std::to_string(submittedScore_)))
                fault("the score board does not show the submitted '" + playerName_ + "' " +
                      std::to_string(submittedScore_) + " first");
            checkTexts(panel);
            click(panel->table->returnButton, "score table's return button");
            boardWaitFrom_ = -1;
        } else if (panel->sorry) {
            if (answers) fault("the score board is sorry with a server answering");
            click(panel->sorry->returnButton, "apology's return button");
            boardWaitFrom_ = -1;
        } else if (frame_ - boardWaitFrom_ > 2 * scoreboard::kTimeOutMs / 1000 * kFps) {
            fault(std::string("the score board shows neither a table nor an apology (server ") +
                  (!server_                                             ? "none"
                   : server_->mode() == LocalScoreServer::Mode::Answers ? "answering"
                   : server_->mode() == LocalScoreServer::Mode::Fails   ? "failing"
                                                                        : "not set") +
                  (submitted ? ", after a submission" : ", viewing") +
                  (panel->loading ? ", loading)" : ")"));
            showOnly(screen::kIntro);
        }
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
                if (chance() < 0.5 * (1 - careful_)) {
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

    using Click = void (ControlPanel::*)();
    struct Button {
        plat::ArtItem* item;
        plat::TextField* label;
        Click click;
        InstructionKey key;  // none for the small buttons
    };
    static std::vector<Button> buttonsOf(ControlPanel* cp) {
        using K = InstructionKey;
        return {
            {cp->button1, cp->button1text, &ControlPanel::button1Clicked, cp->instruction1},
            {cp->button2, cp->button2text, &ControlPanel::button2Clicked, cp->instruction2},
            {cp->button3, cp->button3text, &ControlPanel::button3Clicked, cp->instruction3},
            {cp->buttonLeft, cp->buttonLefttext, &ControlPanel::buttonLeftClicked, K::none},
            {cp->buttonRight, cp->buttonRighttext, &ControlPanel::buttonRightClicked, K::none},
            {cp->button360Left, cp->button360Lefttext, &ControlPanel::button360LeftClicked,
             K::none},
            {cp->button360Right, cp->button360Righttext, &ControlPanel::button360RightClicked,
             K::none},
            {cp->buttonDepartureLeft, cp->buttonDepartureLefttext,
             &ControlPanel::buttonDepartureLeftClicked, K::none},
            {cp->buttonDepartureRight, cp->buttonDepartureRighttext,
             &ControlPanel::buttonDepartureRightClicked, K::none},
        };
    }
    static std::vector<Button> offeredOn(ControlPanel* cp) {
        std::vector<Button> offered;
        for (const Button& b : buttonsOf(cp))
            if (b.item && b.item->visible) offered.push_back(b);
        return offered;
    }

    void press() {
        Aircraft* a = panelFor_;
        panelFor_ = nullptr;
        ControlPanel* cp = a->panelIsOpen() ? panelOf(a) : nullptr;
        if (!cp || cp->closed()) return;
        const std::vector<Button> offered = offeredOn(cp);
        // Now and then the panel is closed, or the field clicked beside it.
        const double r = chance();
        if (offered.empty() || r < 0.08) {
            cp->buttonCloseClicked();
        } else if (r < 0.12) {
            shift_->clickBg();
        } else {
            std::vector<Button> choice = offered;
            if (chance() < careful_)
                std::erase_if(choice, [](const Button& b) { return !movesTrafficOn(b); });
            if (choice.empty()) {
                cp->buttonCloseClicked();
                return;
            }
            ++instructions;
            const Button& b = choice[pick(static_cast<int>(choice.size()))];
            if (tracing() && a->arrayPos == traceSlot_)
                std::printf("  %.2f min: pressed '%s'\n", minutes(),
                            b.label ? b.label->text.c_str() : "?");
            (cp->*b.click)();
        }
    }

    // --- the careful player ---

    // An arrival still in the air, coming down to its runway.
    static bool landing(const Aircraft* a) {
        return a->altitude > 0 && isArrival(a->flightPlan) &&
               (a->flightPhase == Phase::finalApproach || a->flightPhase == Phase::committedToLand);
    }
    struct Motion {
        double x, y, vx, vy;  // px and px per frame
    };
    static Motion motionOf(const Aircraft* a) {
        const bool moving = a->stopForTraffic == -1 && !a->stopForAtc;
        const double radians = (a->heading - 90) * a->mathPiDiv180;
        const double v = moving ? a->speed * 50 : 0;
        return {a->posX, a->posY, std::cos(radians) * v, std::sin(radians) * v};
    }
    // The nearest the two come within `frames`, both going straight on; one
    // on the ground beside a landing one counts as standing (a landing roll
    // slows down, a taxiing one may stop on the runway).
    static double closestApproach(const Aircraft* a, const Aircraft* b, int frames) {
        Motion ma = motionOf(a), mb = motionOf(b);
        if (landing(a) && b->altitude <= 0) mb.vx = mb.vy = 0;
        if (landing(b) && a->altitude <= 0) ma.vx = ma.vy = 0;
        const double dx = mb.x - ma.x, dy = mb.y - ma.y;
        const double vx = mb.vx - ma.vx, vy = mb.vy - ma.vy;
        const double vv = vx * vx + vy * vy;
        double t = vv > 0 ? -(dx * vx + dy * vy) / vv : 0;
        t = std::clamp(t, 0.0, static_cast<double>(frames));
        return std::hypot(dx + vx * t, dy + vy * t);
    }

    // Looks for a pair about to collide and, with chance `careful_`, takes
    // one of them out of the way. An arrival is looked at long before it
    // lands: once on the ground it can no longer go around.
    void guard() {
        if (careful_ <= 0 || shift_->paused) return;
        const auto& all = shift_->aircraftArray;
        for (std::size_t i = 0; i < all.size(); ++i) {
            Aircraft* a = all[i];
            if (!a->active || a->exploding) continue;
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                Aircraft* b = all[j];
                if (!b->active || b->exploding) continue;
                if (a->speed <= 0.01 && b->speed <= 0.01) continue;  // they give way
                const bool arrival = landing(a) || landing(b);
                if (!arrival && std::fabs(a->altitude - b->altitude) > 120) continue;
                const double reach = arrival ? 400 : 200;
                if (std::fabs(a->posX - b->posX) > reach || std::fabs(a->posY - b->posY) > reach)
                    continue;
                if (closestApproach(a, b, arrival ? kLandingLookAheadFrames : kLookAheadFrames) >=
                    (arrival ? 30 : 24))
                    continue;
                if (guardedUntil_[i] > frame_ || guardedUntil_[j] > frame_) continue;
                guardedUntil_[i] = guardedUntil_[j] = frame_ + kLookAheadFrames / 2;
                if (chance() >= careful_) continue;
                if (sidestep(a, b))
                    ++saves;
                else  // no way out offered yet: look again later
                    guardedUntil_[i] = guardedUntil_[j] = frame_ + 2 * kLookAheadFrames;
            }
            // After the tornado runway 12 is closed where it is damaged.
            if (emr_ && emr_->damagedRunwayCheckOn() && landing(a) && guardedUntil_[i] <= frame_) {
                const Motion m = motionOf(a);
                const plat::Point at = Level1_Emr::kDamagedPoint;
                const double dx = at.x - m.x, dy = at.y - m.y;
                const double vv = m.vx * m.vx + m.vy * m.vy;
                const double t = std::clamp(vv > 0 ? (dx * m.vx + dy * m.vy) / vv : 0.0, 0.0,
                                            static_cast<double>(kLandingLookAheadFrames));
                if (std::hypot(dx - m.vx * t, dy - m.vy * t) < 30) {
                    guardedUntil_[i] = frame_ + kLookAheadFrames / 2;
                    if (chance() < careful_ && sidestep(a, a)) ++saves;
                }
            }
        }
    }

    // The first offered of the ways out, in order; of two in the air the
    // higher one gives way. Never a circle or a slower approach: those block
    // the arrivals behind.
    bool sidestep(Aircraft* a, Aircraft* b) {
        using K = InstructionKey;
        if (b->altitude > a->altitude) std::swap(a, b);
        // The player's own click waits while the pair is looked at, and
        // comes after the way out.
        Aircraft* pending = panelFor_;
        auto giveBack = [this, pending] {
            shift_->openPanel.close();
            if (pending && pending->active) pending->showPanel();
            panelFor_ = pending && pending->panelIsOpen() ? pending : nullptr;
        };
        Aircraft* pair[2] = {a, b};
        std::vector<Button> offered[2];
        const int count = a == b ? 1 : 2;
        for (int n = 0; n < count; ++n) {
            pair[n]->showPanel();
            if (ControlPanel* cp = pair[n]->panelIsOpen() ? panelOf(pair[n]) : nullptr)
                offered[n] = offeredOn(cp);
        }
        panelFor_ = nullptr;
        auto turn = [](const Button& b) {
            return b.click == &ControlPanel::buttonDepartureRightClicked;
        };
        auto key = [](K k) { return [k](const Button& b) { return b.key == k; }; };
        for (int n = 0; n < count; ++n) {
            const std::function<bool(const Button&)> ways[] = {
                key(K::holdShort),
                key(K::abortTakeOff),
                key(K::goAround),
                key(K::changeRunways),
                turn,
            };
            for (const auto& way : ways) {
                for (const Button& btn : offered[n]) {
                    if (!way(btn)) continue;
                    pair[n]->showPanel();
                    ControlPanel* cp = pair[n]->panelIsOpen() ? panelOf(pair[n]) : nullptr;
                    if (!cp) break;
                    (cp->*btn.click)();
                    if (pending != pair[n]) giveBack();
                    return true;
                }
            }
        }
        giveBack();
        return false;
    }

    // What a careful player gives on its own: what moves the traffic on,
    // never a manoeuvre at random.
    static bool movesTrafficOn(const Button& b) {
        using K = InstructionKey;
        switch (b.key) {
            case K::none:
            case K::goAround:
            case K::abortTakeOff:
            case K::extendDownwindLeg:
            case K::changeRunways:
                return false;
            default:
                return true;
        }
    }

    // --- the checks ---

    // A fault of the shift, once per shift for the same text.
    void shiftFault(const std::string& what) {
        if (shiftFaults_.size() >= kFaultsPerShift || !shiftFaults_.insert(what).second) return;
        fault(what);
        if (shiftFaults_.size() == kFaultsPerShift)
            std::printf("  (more faults of this shift not shown)\n");
    }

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
            w.freeFrames = a->stopForTraffic == -1 ? w.freeFrames + 1 : 0;
            if (verbose_ && w.explodingFrames == 1)
                std::printf("[%s %.2f min] explodes: %s altitude %.0f\n", kind_->name, minutes(),
                            describeOne(a).c_str(), a->altitude);
            const bool farOff =
                !(a->posX >= -kOffFieldMargin && a->posX <= plat::Stage::kWidth + kOffFieldMargin &&
                  a->posY >= -kOffFieldMargin && a->posY <= plat::Stage::kHeight + kOffFieldMargin);
            w.offFieldFrames = farOff ? w.offFieldFrames + 1 : 0;
            if (w.reported) continue;
            if (w.stillFrames > kStuckFrames && !w.queued && queuesBehindTraffic(a)) {
                w.queued = true;
                ++queued;
            }
            // One that a stream of traffic kept waiting is let go for a
            // moment now and then: give it time to roll.
            const bool justLetGo = a->stopForTraffic == -1 && w.freeFrames < 5 * kFps;
            if (w.stillFrames > kStuckFrames && !queuesBehindTraffic(a) && !justLetGo) {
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
        for (const std::string& f : randomplay::nonFiniteValues(*shift_))
            shiftFault("not finite: " + f);
        for (const std::string& f : randomplay::groundStateFaults(*shift_))
            shiftFault(f);
        for (const std::string& f : flights_.update(*shift_))
            shiftFault(f);
        if (frame_ % kFps == 0) {
            randomplay::Faults items;
            randomplay::nonFiniteItems(items, shift_);
            for (const std::string& f : items)
                shiftFault("not finite: " + f);
            checkTexts(shift_);
        }
        lastLevel_ = main_->level;
        lastLives_ = shift_->_lives;
        if (emr_) {
            lastTick_ = emr_->timerActionCounter;
            sawSouthClosed_ = sawSouthClosed_ || emr_->southTerminalClosed;
            sawWestClosed_ = sawWestClosed_ || emr_->westTerminalClosed;
            sawStudent_ = sawStudent_ || lastTick_ >= emr_->studentPilot;
            for (const Aircraft* a : emr_->waitingForTaxiArray)
                if (randomplay::poolIndex(*shift_, a) < 0)
                    shiftFault("a held taxi request names no aircraft of the pool");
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
    double careful_;
    int intensity_;  // 0: every intensity in turn
    int traceSlot_ = -1;
    double traceFrom_ = 0;
    bool tracing() const {
        return traceSlot_ >= 0 && minutes() >= traceFrom_;
    }
    const Kind* kind_ = nullptr;
    ShiftRecord* record_ = nullptr;
    Main* main_ = nullptr;
    Level1* shift_ = nullptr;
    Level1_Emr* emr_ = nullptr;
    int frame_ = 0;
    int shiftStart_ = 0;
    std::set<std::string> shiftFaults_;
    std::vector<SlotWatch> slots_;
    randomplay::FlightWatch flights_;
    std::vector<int> guardedUntil_;
    Aircraft* panelFor_ = nullptr;
    int pressAt_ = -1;
    int resumeAt_ = -1;
    int lastLevel_ = 0, lastTick_ = 0;
    double lastLives_ = 0;
    bool sawSouthClosed_ = false, sawWestClosed_ = false, sawStudent_ = false;
    // The screens.
    const plat::DisplayObject* screen_ = nullptr;  // compared, never read
    int screenSince_ = 0;
    int boardWaitFrom_ = -1;
    int chosen_ = kStartTrafficIntensity;
    int continuousShifts_ = 0;
    LocalScoreServer* server_ = nullptr;
    bool submitted_ = false;  // on the game-over screen shown
    int submittedScore_ = 0;
    std::string playerName_;
    std::vector<int> nodes_;
    std::vector<long> rss_;
};

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    double minutes = 10;
    bool verbose = false;
    double careful = 0;
    int intensity = 0;
    int traceSlot = -1;
    double traceFrom = 0;
    const std::vector<const Kind*> known = allKinds();
    std::vector<const Kind*> kinds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--minutes" && i + 1 < argc) {
            minutes = std::atof(argv[++i]);
        } else if (arg == "--careful" && i + 1 < argc) {
            careful = std::clamp(std::atof(argv[++i]), 0.0, 1.0);
        } else if (arg == "--intensity" && i + 1 < argc) {
            intensity = std::atoi(argv[++i]);
            if (intensity < 1 || intensity > 10) {
                std::fprintf(stderr, "randomplay: the intensity runs from 1 to 10\n");
                return 2;
            }
        } else if (arg == "--trace" && i + 2 < argc) {
            traceSlot = std::atoi(argv[++i]);
            traceFrom = std::atof(argv[++i]);
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--list") {
            for (const Kind* k : known)
                std::printf("%s\n", k->name);
            return 0;
        } else if (arg == "--kind" && i + 1 < argc) {
            const std::string name = argv[++i];
            const Kind* found = nullptr;
            for (const Kind* k : known)
                if (name == k->name) found = k;
            if (!found) {
                std::fprintf(stderr, "randomplay: no kind %s (--list names them)\n", name.c_str());
                return 2;
            }
            kinds.push_back(found);
        } else {
            std::fprintf(stderr,
                         "usage: randomplay [--seed N] [--minutes M] [--kind NAME]... [--list] "
                         "[--verbose] [--careful P] [--intensity 1..10] "
                         "[--trace SLOT FROM_MINUTE]\n");
            return 2;
        }
    }
    if (kinds.empty()) kinds = known;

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

    LocalScoreServer scores;
    Player player(seed, verbose, careful, intensity);
    player.useScoreServer(&scores);
    if (traceSlot >= 0) player.trace(traceSlot, traceFrom);
    const int frames = static_cast<int>(minutes * 60 * kFps);
    for (const Kind* k : kinds) {
        const int before = player.faults;
        player.play(*k, frames);
        const ShiftRecord& r = player.records[k->name];
        std::string endings;
        for (const auto& [screen, n] : r.endings)
            endings += (endings.empty() ? "" : ", ") + std::to_string(n) + " " + screen;
        std::printf("%-26s %6.1f min  %s  %d shifts, longest %.1f min, level %d (%s)\n", k->name,
                    minutes, player.faults == before ? "ok    " : "FAULTS", r.shifts,
                    r.longestMinutes, r.bestLevel, endings.c_str());
        if (k->screen == screen::kEmergency)
            std::printf(
                "%-26s student pilot %d, south apron closed %d, tornado %d, west apron "
                "closed %d, to the end %d (tick %d)\n",
                "", r.studentPilots, r.southClosures, r.tornadoes, r.westClosures, r.fullShifts,
                r.bestTick);
    }
    std::printf(
        "seed %llu%s: %d shifts, %d instructions, %d saves, %d pauses, %d quits, %d "
        "submissions, %d long queues, %d faults\n",
        static_cast<unsigned long long>(seed),
        careful > 0 ? (" careful " + std::to_string(careful)).c_str() : "", player.shiftsStarted,
        player.instructions, player.saves, player.pauses, player.quits, player.submissions,
        player.queued, player.faults);
    setScoreServer("");
    std::filesystem::remove_all(store);
    return player.faults == 0 ? 0 : 1;
}
