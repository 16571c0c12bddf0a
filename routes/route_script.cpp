/*
 * Turns a route's rows into one callable per checkpoint and runs them against the aircraft.
 * onAddedToStage() binds the aircraft and its shift once, then setUp() builds the table and hands
 * it to installRows(). runRow() checks the row's test, runs its actions in order and moves the
 * index on unless an action did so itself.
 */
#include "routes/route_script.h"

#include "aircraft/aircraft.h"
#include "aircraft/airfield.h"
#include "routes/checkpoints.h"

RouteScript::RouteScript() = default;
RouteScript::~RouteScript() = default;

void RouteScript::onAddedToStage() {
    if (setUpDone_) return;
    setUpDone_ = true;
    p = dynamic_cast<Aircraft*>(parent());
    gp = p ? p->shift() : nullptr;
    setUp();
}

void RouteScript::installRows(std::vector<route::Row> rows) {
    rows_ = std::move(rows);
    myFunctionArray.clear();
    myFunctionArray.resize(rows_.size());
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (rows_[i].empty) continue;
        // Empty rows keep an empty slot, so a position in the array equals the checkpoint index.
        myFunctionArray[i] = [this, i] { runRow(i); };
    }
}

void RouteScript::runRow(int index) {
    if (detached_ || !p || !gp) return;
    // A switched-away script is only destroyed later, so `row` stays valid.
    const route::Row& row = rows_[index];
    if (row.test && !row.test(*this)) return;
    bool indexSet = false;
    for (const route::Op& op : row.ops) {
        op.fn(*this, row.next);
        indexSet = indexSet || op.setsIndex;
        // A switch of script or a removal ends the row.
        if (detached_) return;
    }
    if (!indexSet && row.next >= 0) p->hitTestCounter = row.next;
}

Aircraft** holdingSlot(Airfield& shift, int apron) {
    return shift.stands.holdingSlot(apron);
}

void releaseHolding(Airfield& shift, int apron) {
    Aircraft** slot = holdingSlot(shift, apron);
    if (!slot || !*slot) return;
    Aircraft* holder = *slot;
    holder->speed = apron == 3 ? 0.004 : 0.006;
    // Undoes the step past the assignment row: a holder at 11 returns to 10 and asks for a stand
    // again.
    holder->hitTestCounter -= 1;
    *slot = nullptr;
}

std::unique_ptr<RouteScript> route::ofCode(std::span<const ByCode> routes, int code) {
    for (const ByCode& r : routes)
        if (r.code == code) return r.make();
    return std::make_unique<Inactive>();
}

RouteScript* routeOf(const Aircraft& aircraft) {
    return dynamic_cast<RouteScript*>(aircraft.flight);
}
