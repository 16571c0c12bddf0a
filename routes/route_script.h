// A route script steers one aircraft along one route: an ordered list of
// checkpoints, the current one chosen by the aircraft's hitTestCounter and
// run once per frame after the aircraft has moved.
//
// Each route is a table of rows (index, test, actions, next), built by the
// row builders of routes/checkpoints.h. Families of routes (other airport
// flows, challenge and emergency copies) derive from a route and patch the
// few rows and hooks that differ.
//
// Contract with the aircraft:
// - The script finishes its set-up when it is added to its aircraft
//   (onAddedToStage): p, gp, the table, and for arrivals the unloading wait
//   and the start index.
// - Before dropping a script the aircraft calls detach(): from then on the
//   script never acts (its checkpoints do nothing, its wait is stopped).
// - Scripts switch their aircraft to another script, or take it out of play,
//   from inside their own checkpoints and timer handler; the aircraft must
//   drop the old script with destroy() (deferred), never delete it at once.
// - Holding slots: only the scripts and commenceTaxi release them, through
//   releaseHolding(); deletePlane empties any slot that names the aircraft.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "aircraft/flight_route.h"

class Aircraft;
class Airfield;

namespace route {
struct Row;
}

class RouteScript : public FlightRoute {
  public:
    RouteScript();
    ~RouteScript() override;

    Aircraft* p = nullptr;   // the aircraft (display parent)
    Airfield* gp = nullptr;  // its shift

    void onAddedToStage() override;

    // The table as built (empty for Inactive); for tools and tests.
    const std::vector<route::Row>& rows() const { return rows_; }

  protected:
    // Fills the table and does the script's own set-up (once, when added).
    virtual void setUp() {}
    // Turns rows_ into myFunctionArray.
    void installRows(std::vector<route::Row> rows);

  private:
    void runRow(int index);
    std::vector<route::Row> rows_;
    bool setUpDone_ = false;
};

// The script of an idle aircraft: no checkpoints, never armed.
class Inactive : public RouteScript {};

// The route script an aircraft flies now; nullptr for none.
RouteScript* routeOf(const Aircraft& aircraft);

namespace route {
// A flow's route scripts by flight-plan code, as a table of rows.
struct ByCode {
    int code;
    std::unique_ptr<RouteScript> (*make)();
};
template <class R>
std::unique_ptr<RouteScript> make() {
    return std::make_unique<R>();
}
// The script of `code` in the table; an Inactive for any code it lacks.
std::unique_ptr<RouteScript> ofCode(std::span<const ByCode> routes, int code);
}  // namespace route

// Releases the holding slot of `apron` (1, 2, 3) of the shift: the waiting
// arrival rolls again (0.006; 0.004 on the small-aircraft apron), one
// checkpoint back to its stand assignment point, and the slot is emptied.
void releaseHolding(Airfield& shift, int apron);
// The holding slot of an apron (nullptr for other numbers).
Aircraft** holdingSlot(Airfield& shift, int apron);
