// Headless replay of the east-flow routes on a real, quiet shift: lands an
// arrival onto a chosen stand, turns it around and flies the departure out,
// recording where the aircraft went. Shared by the route map tool and the
// route tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "routes/route_script.h"
#include "shell/main.h"
#include "shift/level1.h"

namespace replay {

struct Track {
    std::string name;
    std::vector<plat::Point> path;   // body position after every frame in play
    std::vector<double> altitude;    // altitude on the same frames
    std::vector<plat::Point> holds;  // where it stood held by the tower
    plat::Point end;                 // last position in play
    double endHeading = 0;
    bool done = false;  // reached its goal within the frame limit
};

// Books the stands of the apron of `stand` that an arrival takes before it
// and frees the others, so the next arrival of that apron parks there.
inline void steerTo(StandBoard& board, const std::string& stand) {
    const StandSpec* target = board.find(stand);
    if (!target) return;
    for (const StandSpec& s : board.all())
        if (s.apron == target->apron)
            board.setBooked(s.name, board.takePosition(s) < board.takePosition(*target));
}

// Clears a hold as the player would: the crossing for an arrival, the
// take-off for a departure.
inline void clearHold(Aircraft* a) {
    if (isArrival(a->flightPlan))
        a->crossRunway();
    else
        a->takeoff();
}

// The one flight loop of the replays: steps frames until done() (at most
// `limit`). Before each frame a hold that stopped the aircraft goes to
// `onHold` (none: it stays held), then `beforeFrame` runs; `afterFrame`
// runs after each.
inline bool flyFrames(Aircraft* a, const std::function<bool()>& done, int limit,
                      const std::function<void(Aircraft*)>& onHold,
                      const std::function<void()>& beforeFrame = {},
                      const std::function<void()>& afterFrame = {}) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        if (onHold && a->stopForAtc) onHold(a);
        if (beforeFrame) beforeFrame();
        plat::Engine::get().stepFrames(1);
        if (afterFrame) afterFrame();
    }
    return done();
}

// A shift with no timed arrivals and its initial flights taken away.
template <class Shift = Level1>
class Field {
  public:
    explicit Field(std::uint64_t seed = 7) {
        plat::Engine::get().resetForTests();
        plat::seedRandom(seed);
        plat::loadArt(std::string(NUVO_SOURCE_DIR) + "/assets");
        main = std::make_unique<Main>();
        RunState run = main->runState(1);
        run.soundOn = run.musicOn = run.voiceOn = false;
        auto s = std::make_unique<Shift>(run);
        shift = plat::Stage::get().addChild(std::move(s));
        quiet();
    }
    ~Field() {
        plat::Engine::get().resetForTests();
        main.reset();
    }
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // Stops the timed arrivals and clears the field and all stands.
    void quiet() {
        if (shift->timer36) shift->timer36->stop();
        if (shift->timer0612) shift->timer0612->stop();
        for (Aircraft* a : shift->aircraftArray)
            if (a->active) a->deletePlane();
        shift->stands.clear();
    }

    // The next arrival of the apron of `stand` parks there.
    void steerTo(const std::string& stand) { replay::steerTo(shift->stands, stand); }

    Aircraft* spawn(int code) { return shift->spawn(code); }

    static void record(Aircraft* a, Track* t) {
        if (!t || !a->active) return;
        t->path.push_back({a->posX, a->posY});
        t->altitude.push_back(a->altitude);
        t->end = {a->posX, a->posY};
        t->endHeading = a->heading;
    }

    // Steps frames until done() (at most `limit`), recording the track. A
    // hold is cleared by `clearance` one frame after it stopped the aircraft.
    static bool flyClearing(Aircraft* a, const std::function<bool()>& done, int limit, Track* t,
                            const std::function<void(Aircraft*)>& clearance) {
        return flyFrames(
            a, done, limit,
            [t, &clearance](Aircraft* held) {
                if (t) t->holds.push_back({held->posX, held->posY});
                clearance(held);
            },
            {}, [a, t] { record(a, t); });
    }
    // With `clear`, as the player clears it (clearHold); else it stays held.
    static bool fly(Aircraft* a, const std::function<bool()>& done, int limit, Track* t,
                    bool clear = true) {
        if (clear) return flyClearing(a, done, limit, t, clearHold);
        return flyFrames(a, done, limit, nullptr, {}, [a, t] { record(a, t); });
    }

    static bool parked(const Aircraft* a) {
        return a->flightPhase == Phase::loading && a->speed == 0;
    }

    // Lands `code` (1, 2, 6) with `apron` and parks it on `stand`.
    Aircraft* arrive(int code, int apron, const std::string& stand, Track* t) {
        steerTo(stand);
        Aircraft* a = spawn(code);
        if (!a) return nullptr;
        a->apron = apron;
        const bool ok = fly(
            a, [a] { return parked(a); }, 6000, t);
        if (t) t->done = ok && a->parkingSpot == stand;
        return a;
    }

    // Waits out the unloading, gives the taxi clearance of its plan and
    // flies the departure until it leaves play.
    bool depart(Aircraft* a, Track* t) {
        if (!fly(
                a, [a] { return a->flightPhase == Phase::requestingTaxi; }, 1200, nullptr))
            return false;
        if (a->flightPlan == Plan::k06departureApron2)
            a->commenceTaxi(6);
        else if (a->flightPlan == Plan::k12departure)
            a->commenceTaxi(12);
        else if (a->flightPlan == Plan::k36departure)
            a->commenceTaxi(36);
        else
            a->commenceTaxi(std::nullopt);
        record(a, t);
        const bool ok = fly(
            a, [a] { return !a->active; }, 4000, t);
        if (t) t->done = ok;
        return ok;
    }

    std::unique_ptr<Main> main;
    Shift* shift = nullptr;
};

}  // namespace replay
