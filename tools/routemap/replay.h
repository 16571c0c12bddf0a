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

struct StandInfo {
    const char* stand;
    double x, y, heading;  // parked centre and heading
    int departureCode;
};

// Parked positions as the routes leave them (30 x 30 px bodies).
inline const std::vector<StandInfo>& stands() {
    static const std::vector<StandInfo> kStands = {
        {"apron1stand1", 616.7, 499.7, 150, 3}, {"apron1stand2", 640.5, 486.3, 150, 3},
        {"apron1stand3", 663.2, 473.5, 150, 3}, {"apron1stand4", 688.2, 459.1, 150, 3},
        {"apron2stand1", 463.3, 327.7, 260, 5}, {"apron2stand2", 467.9, 353.7, 260, 5},
        {"apron2stand3", 472.2, 380.1, 260, 4}, {"apron2stand4", 476.5, 405.3, 260, 4},
        {"apron3stand1", 815.7, 298.3, 270, 7}, {"apron3stand2", 815.5, 320.3, 270, 7},
    };
    return kStands;
}

inline const char* kStandNames[] = {"apron1stand1", "apron1stand2", "apron1stand3", "apron1stand4",
                                    "apron2stand1", "apron2stand2", "apron2stand3", "apron2stand4",
                                    "apron3stand1", "apron3stand2"};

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
        for (const char* n : kStandNames)
            *shift->standFlag(n) = false;
        shift->activeAreaApron2stand1 = shift->activeAreaApron2stand3 =
            shift->activeAreaApron2stand4 = false;
        shift->thld06occupied = -1;
    }

    // Takes every stand of the apron of `stand` that comes before it, frees
    // the others, so the next arrival of that apron parks there.
    void steerTo(const std::string& stand) {
        const std::string apron = stand.substr(0, 5);
        for (const char* n : kStandNames) {
            const std::string name = n;
            if (name.substr(0, 5) != apron) continue;
            *shift->standFlag(name) = name < stand;
        }
    }

    Aircraft* spawn(int code) { return shift->spawn(code); }

    static void record(Aircraft* a, Track* t) {
        if (!t || !a->active) return;
        t->path.push_back({a->posX, a->posY});
        t->altitude.push_back(a->altitude);
        t->end = {a->posX, a->posY};
        t->endHeading = a->heading;
    }

    // Steps frames until done() (at most `limit`), recording the track. With
    // `clear`, a hold is cleared one frame after it stopped the aircraft:
    // the crossing for arrivals, the take-off for departures.
    bool fly(Aircraft* a, const std::function<bool()>& done, int limit, Track* t,
             bool clear = true) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (clear && a->stopForAtc) {
                if (t) t->holds.push_back({a->posX, a->posY});
                if (a->flightPlan.find("arrival") != std::string::npos)
                    a->crossRunway();
                else
                    a->takeoff();
            }
            plat::Engine::get().stepFrames(1);
            record(a, t);
        }
        return done();
    }

    static bool parked(const Aircraft* a) { return a->flightPhase == "loading" && a->speed == 0; }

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
                a, [a] { return a->flightPhase == "requestingTaxi"; }, 1200, nullptr))
            return false;
        if (a->flightPlan == "06departureApron2")
            a->commenceTaxi(6);
        else if (a->flightPlan == "12departure")
            a->commenceTaxi(12);
        else if (a->flightPlan == "36departure")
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
