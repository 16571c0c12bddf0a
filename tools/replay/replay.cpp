/*
 * Plays one shift without a player, under a fixed seed, and turns it into text lines that can be
 * stored gzipped and compared. `play()` installs a factory that builds recording shifts, points
 * `gLog` at its own vector and steps the engine until the shift's screen is replaced or the time
 * is up. Events arrive two ways: `Recorded` logs calls as they come in, while `Watcher` compares
 * each frame with the one before. Both go through `record()`, which stamps the frame number. The
 * engine, the factory and `gLog` are shared globals, so runs must follow one another, never
 * overlap.
 */
#include "tools/replay/replay.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "aircraft/aircraft.h"
#include "platform/app.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "shell/main.h"
#include "shell/screens.h"
#include "shift/flow_list.h"
#include "shift/level1.h"
#include "tools/replay/controller.h"

namespace replaylog {

namespace {

constexpr std::uint64_t kSeed = 1;
constexpr int kContinuousIntensity = 10;
constexpr int kDigestEvery = 20;
// A multiple of 20 at any whole frame rate, so the once-a-minute tick always gets past the
// `kDigestEvery` test that comes before it.
constexpr int kFullDigestEvery = 60 * plat::kFrameRate;
constexpr std::uint64_t kFnvBasis = 14695981039346656037ull;

// 64-bit FNV-1a.
std::uint64_t fnv(std::uint64_t h, const std::string& bytes) {
    // Unsigned, because a negative char would be sign-extended and flip the upper bits of the hash
    // as well. The multiplication is meant to wrap at 64 bits.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
// Shifts that end on their own are stopped here if they do not.
constexpr int kLongestShiftMinutes = 90;
constexpr int kContinuousMinutes = 60;

// Exact and stable: 17 significant digits read back to the same double.
std::string num(double v) {
    // The longest result is 24 characters: sign, 17 digits, point and an exponent such as e-308.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Borrowed from the running `play()`; while it is null, `record()` does nothing.
std::vector<std::string>* gLog = nullptr;

void record(const std::string& what) {
    if (gLog) gLog->push_back(std::to_string(plat::Engine::get().frameCount()) + " " + what);
}

// A shift that reports its salary changes, landings, take-offs and
// collisions on their way in, and otherwise plays as the shift it wraps.
template <class Shift>
class Recorded : public Shift {
  public:
    using Shift::Shift;

    // The line holds the requested amount and the score before it is applied, so it has to be
    // written ahead of the base call.
    void updateSalary(double amount) override {
        record("salary " + num(amount) + " from " + std::to_string(this->_score));
        Shift::updateSalary(amount);
    }
    void incrementLandings() override {
        record("landing");
        Shift::incrementLandings();
    }
    void incrementTakeoffs() override {
        record("takeoff");
        Shift::incrementTakeoffs();
    }

  protected:
    void collide(Aircraft* a, Aircraft* b) override {
        // Logged if at least one of the two is not yet exploding. Further calls for a pair already
        // exploding reach the base class but add no line.
        if (!a->exploding || !b->exploding)
            record("collision " + std::to_string(a->arrayPos) + " " + std::to_string(b->arrayPos));
        Shift::collide(a, b);
    }
};

std::unique_ptr<plat::DisplayObject> makeRecordedShift(int code, const RunState& run) {
    return makeShiftAs<Recorded>(code, run);
}

// Once a frame, after the shift's update: the changes of state that have no
// call of their own, and every 20 frames the digest of the aircraft.
class Watcher {
  public:
    Watcher(Level1* shift, bool everyAircraft) : shift_(shift), everyAircraft_(everyAircraft) {}

    void everyFrame() {
        if (shift_->ended()) return;
        const std::vector<Aircraft*>& all = shift_->aircraftArray;
        // New slots start inactive with no traffic stop, so an aircraft already active on the
        // first frame is logged as a spawn.
        slots_.resize(all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Aircraft& a = *all[i];
            Slot& s = slots_[i];
            const std::string slot = std::to_string(i);
            // The ident test catches a slot reused between two frames: it was active both times,
            // so only a spawn is logged, with no "gone" before it.
            if (a.active && (!s.active || a.ident != s.ident))
                record("spawn " + slot + " " + a.ident + " " + name(a.flightPlan) + " " +
                       name(a.flightPhase));
            else if (!a.active && s.active)
                record("gone " + slot);
            // -1 means not stopped for traffic. A change from 5 to 7 logs a new "giveway" for 7
            // without a "release" in between.
            if (a.stopForTraffic != s.stopForTraffic) {
                if (a.stopForTraffic != -1)
                    record("giveway " + slot + " for " + std::to_string(a.stopForTraffic));
                else
                    record("release " + slot);
            }
            s = {a.active, a.ident, a.stopForTraffic};
        }
        const StandBoard& board = shift_->stands;
        // Added entries are zero, so stands already booked at the first look are logged as booked.
        stands_.resize(board.all().size());
        for (std::size_t k = 0; k < board.all().size(); ++k) {
            const StandSpec& stand = board.all()[k];
            const bool booked = board.booked(stand);
            if (booked != static_cast<bool>(stands_[k]))
                record(std::string("stand ") + stand.name + (booked ? " booked" : " freed"));
            stands_[k] = booked;
        }
        const std::uint64_t tick = plat::Engine::get().frameCount();
        if (tick % kDigestEvery != 0) return;
        // Every 20 frames a hash of the exact state of every aircraft, and
        // every minute (or with `everyAircraft`, every 20 frames) the state itself.
        const bool full = everyAircraft_ || tick % kFullDigestEvery == 0;
        // Restarted for each digest, so the hash depends on the present state alone and not on
        // earlier digests.
        std::uint64_t hash = kFnvBasis;
        int count = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Aircraft& a = *all[i];
            if (!a.active) continue;
            ++count;
            // The slot index is part of the hashed text, so two aircraft swapping slots changes
            // the digest even if their states are equal otherwise.
            const std::string state = std::to_string(i) + " " + num(a.posX) + " " + num(a.posY) +
                                      " " + num(a.heading) + " " + num(a.altitude) + " " +
                                      name(a.flightPhase);
            hash = fnv(hash, state + "\n");
            if (full) record("@" + state);
        }
        // 32 bits are plenty to tell a change, and keep the logs small.
        char digest[64];
        // Folds the upper half into the lower, so all 64 bits affect the eight hex digits.
        std::snprintf(digest, sizeof digest, "digest %d %08x", count,
                      static_cast<unsigned>((hash ^ (hash >> 32)) & 0xffffffffu));
        record(digest);
    }

  private:
    struct Slot {
        bool active = false;
        std::string ident;
        int stopForTraffic = -1;
    };
    Level1* shift_;
    bool everyAircraft_;
    std::vector<Slot> slots_;
    std::vector<char> stands_;  // booked, by board order
};

std::string screenName(const plat::DisplayObject* screen) {
    return screen ? screen->name : "none";
}

}  // namespace

const std::vector<Run>& runs() {
    // Built on the first call and unchanged afterwards, so pointers to its elements, as
    // `findRun()` returns, stay valid. The names are borrowed from the strings of `shiftStarts()`,
    // which must outlive this list.
    static const std::vector<Run> all = [] {
        std::vector<Run> made;
        for (const ShiftStart& s : shiftStarts())
            made.push_back({s.name.c_str(), s.screen, s.arg,
                            s.continuous ? kContinuousMinutes : kLongestShiftMinutes});
        return made;
    }();
    return all;
}

const Run* findRun(const std::string& name) {
    for (const Run& r : runs())
        if (name == r.name) return &r;
    return nullptr;
}

std::vector<std::string> play(const Run& run, bool everyAircraft) {
    std::vector<std::string> lines;
    lines.push_back(std::string("# replay ") + run.name + ": screen " + std::to_string(run.screen) +
                    " " + std::to_string(run.arg) + ", seed " + std::to_string(kSeed) +
                    ", intensity " + std::to_string(kContinuousIntensity) + ", up to " +
                    std::to_string(run.minutes) + " min");
    plat::Engine& engine = plat::Engine::get();
    engine.resetForTests();
    // Seeded before the shift is built, so that random draws made during its construction repeat
    // too.
    plat::seedRandom(kSeed);
    plat::setAssetsDir(std::string(NUVO_SOURCE_DIR) + "/assets");
    plat::loadArt(std::string(NUVO_SOURCE_DIR) + "/assets");
    gLog = &lines;
    Main::ShiftFactory& factory = Main::shiftFactory();
    // `factory` is a reference to the game's own setting, so a copy is needed to put it back at
    // the end.
    const Main::ShiftFactory gameFactory = factory;
    factory = makeRecordedShift;

    Main* main = plat::Stage::get().addChild(std::make_unique<Main>());
    main->continuousPlayIntensity = intensityInterval(kContinuousIntensity);
    // Taken before `nextEvent()`, since afterwards `current()` is the screen of the run.
    plat::DisplayObject* intro = main->current();
    main->nextEvent(run.screen, run.arg);
    if (intro) intro->destroy();
    engine.collectGarbage();
    // Null when the run's screen is not a `Level1`; the log then has no frames played, just the
    // header and the screen line.
    auto* shift = dynamic_cast<Level1*>(main->current());
    record("screen " + screenName(main->current()));
    if (shift) {
        // The frame listeners capture these two locals by reference, so no frame may be stepped
        // after this block until the engine has been reset.
        ScriptedController controller(shift);
        controller.onGiven = [](const Aircraft& a, const std::string& key) {
            record("instruction " + std::to_string(a.arrayPos) + " " + a.ident + " " + key);
        };
        Watcher watcher(shift, everyAircraft);
        // Both end with the shift.
        engine.addFrameListener([&] { controller.everyFrame(); }, shift);
        engine.addFrameListener([&] { watcher.everyFrame(); }, shift);
        const int frames = run.minutes * 60 * plat::kFrameRate;
        // Once the screen has changed, `shift` may be gone; from then on its address is compared
        // but never followed.
        for (int f = 0; f < frames && main->current() == shift; ++f)
            engine.stepFrames(1);
        if (main->current() != shift)
            record("screen " + screenName(main->current()));
        else
            record("stopped after " + std::to_string(run.minutes) + " min");
    }
    engine.resetForTests();
    factory = gameFactory;
    // Must be cleared before returning, as it points at a local vector.
    gLog = nullptr;
    return lines;
}

bool readLog(const std::string& path, std::vector<std::string>& lines) {
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) return false;
    lines.clear();
    std::string line;
    char buf[4096];
    // `gzgets` returns at most 4095 characters, so longer lines are joined until a newline shows
    // up: 5000 characters arrive as 4095, then 905 with the newline.
    while (gzgets(in, buf, sizeof buf)) {
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(line);
    int err = 0;
    // `gzgets` returns null both at the end and on an error, so the state is asked for here,
    // before `gzclose` frees it. On failure `lines` keeps what was read so far.
    gzerror(in, &err);
    const bool ok = err == Z_OK || err == Z_STREAM_END;
    gzclose(in);
    return ok;
}

bool writeLog(const std::string& path, const std::vector<std::string>& lines) {
    // No name or time in the header: the same log makes the same bytes.
    gzFile out = gzopen(path.c_str(), "wb9");
    if (!out) return false;
    bool ok = true;
    for (const std::string& l : lines) {
        // After one failure the remaining writes are skipped. An empty line passes, since zero
        // bytes written equals its size.
        ok = ok &&
             gzwrite(out, l.data(), static_cast<unsigned>(l.size())) == static_cast<int>(l.size());
        ok = ok && gzputc(out, '\n') == '\n';
    }
    // `gzclose` stands first so that it runs even after a failed write; it also flushes buffered
    // data, so its own result counts.
    return gzclose(out) == Z_OK && ok;
}

std::string logFile(const Run& run) {
    return std::string(run.name) + ".log.gz";
}

std::string firstDifference(const std::vector<std::string>& expected,
                            const std::vector<std::string>& actual) {
    const std::size_t n = std::max(expected.size(), actual.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string* e = i < expected.size() ? &expected[i] : nullptr;
        const std::string* a = i < actual.size() ? &actual[i] : nullptr;
        if (e && a && *e == *a) continue;
        return "line " + std::to_string(i + 1) +
               " differs\n  committed: " + (e ? *e : "(end of log)") +
               "\n  this run:  " + (a ? *a : "(end of log)");
    }
    return {};
}

}  // namespace replaylog
