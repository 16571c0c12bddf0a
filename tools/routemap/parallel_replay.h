// Replay of the parallel-runway airport's routes for the route map: every
// jet arrival of both runways with each apron onto every stand it can reach
// (crossing the other runway where its apron lies beyond it), every small
// aircraft onto both stands, each turned round and flown out. Holds are
// cleared one frame after they stop the aircraft.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "routes/checkpoints.h"
#include "shift/level3.h"
#include "tools/routemap/replay.h"

namespace replay {

struct ParallelTrack {
    Track track;
    int code;  // of the arrival
    bool departure;
};

// `west`: apron 1 parks on the apron-2 stand flags and apron 2 on the apron-1
// flags (the north-west apron is apron 1 in both flows).
template <class Shift>
std::vector<ParallelTrack> replayParallel(bool west) {
    std::vector<ParallelTrack> out;
    for (const StandSpec& s : (west ? parallelWestStands() : parallelEastStands()).stands) {
        const std::string stand = s.name;
        const int flags = s.apron;
        std::vector<std::pair<int, int>> flights;  // code, apron
        if (flags == 3)
            flights = {{6, 3}};
        else {
            const int apron = west ? 3 - flags : flags;
            flights = {{1, apron}, {2, apron}};
        }
        for (auto [code, apron] : flights) {
            Field<Shift> f;
            steerTo(f.shift->stands, stand);
            ParallelTrack arr{{}, code, false};
            arr.track.name = std::to_string(code) + " apron " + std::to_string(apron) + " " + stand;
            Aircraft* a = f.spawn(code);
            a->apron = apron;
            arr.track.done = Field<Shift>::fly(
                                 a, [a] { return Field<Shift>::parked(a); }, 8000, &arr.track) &&
                             a->parkingSpot == stand;
            std::printf("arrival %-24s %s parked at (%.1f, %.1f) heading %.0f\n",
                        arr.track.name.c_str(), arr.track.done ? "ok " : "LOST", a->posX, a->posY,
                        a->heading);
            ParallelTrack dep{{}, code, true};
            dep.track.name = arr.track.name + " departure";
            bool ok =
                arr.track.done &&
                Field<Shift>::fly(
                    a, [a] { return a->flightPhase == Phase::requestingTaxi; }, 1200, nullptr);
            if (ok) {
                a->commenceTaxi(std::nullopt);
                ok = Field<Shift>::fly(
                    a, [a] { return !a->active; }, 4000, &dep.track);
            }
            std::printf("  departure from %-14s %s\n", stand.c_str(), ok ? "left" : "LOST");
            out.push_back(std::move(arr));
            out.push_back(std::move(dep));
        }
    }
    return out;
}

// Every row of the flow's seven routes.
template <class Shift>
std::vector<route::Row> parallelRows() {
    std::vector<route::Row> rows;
    Field<Shift> f;
    for (int code = 1; code <= 7; ++code) {
        Aircraft* a = f.spawn(0);
        a->changeFlightPlan(code, 500, 300, 0, Plan::none, Phase::none, 40, 0, 0, 0);
        if (a->flight)
            for (const route::Row& r : routeOf(*a)->rows())
                rows.push_back(r);
        a->deletePlane();
    }
    return rows;
}

}  // namespace replay
