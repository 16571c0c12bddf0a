/*
 * Carries an arrival from its set-up through parking and unloading to its change into a departure,
 * and builds the table of a departure. A stand assignment row calls one of the park methods, which
 * either books a stand and jumps to its legs or leaves the aircraft in the apron's holding slot.
 * The last leg calls unloading(), which starts the wait, and the timer then calls readyForTaxi().
 * The functions at the end build the rows for the legs, whose spacing must match the step passed
 * to parkOn().
 */
#include "routes/scripts.h"

#include <cmath>

#include "aircraft/aircraft.h"
#include "aircraft/airfield.h"

using namespace route;

// --- arrivals ---

void ArrivalScript::setUp() {
    // With the default spread of 40000, a draw of 0.25 gives 10000 + 10000 = 20000 ms.
    randomTimerPeriod = std::ceil(plat::random() * waitSpread()) + 10000;
    timer = makeTimer(randomTimerPeriod, 1);
    Table t(kSize);
    build(t);
    installRows(t.take());
    // Runs after the table is installed; a departure has no such step and keeps the index it
    // finds.
    if (startIndex() >= 0 && p) p->hitTestCounter = startIndex();
}

void ArrivalScript::deleteTimer() {
    if (!timer) return;
    timer->stop();
    // Dropping the handler as well cuts the timer's link to this script.
    timer->onComplete = nullptr;
}

void ArrivalScript::restartTimer() {
    if (!timer || detached_) return;
    timer->onComplete = [this] { readyForTaxi(); };
    timer->start();
}

void ArrivalScript::unloading() {
    // The unloading row stays current, so its test passes again on later frames. Without this flag
    // each of them would restart the wait and call setScore() again.
    if (timerCalled || !timer) return;
    timerCalled = true;
    p->speed = 0;
    timer->onComplete = [this] { readyForTaxi(); };
    timer->start();
    p->implementFlightPlan(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           Phase::loading);
    p->elapsedTime = static_cast<double>(plat::now()) - p->startTime;
    p->setScore();
}

const std::vector<Turnaround>& ArrivalScript::turnarounds() const {
    static const std::vector<Turnaround> kTable = {
        {"apron1stand1", 3, Plan::k06departure, "right"},
        {"apron1stand2", 3, Plan::k06departure, "right"},
        {"apron1stand3", 3, Plan::k06departure, "right"},
        {"apron1stand4", 3, Plan::k06departure, "right"},
        {"apron2stand1", 5, Plan::k12departure, "left"},
        {"apron2stand2", 5, Plan::k12departure, "left"},
        {"apron2stand3", 4, Plan::k06departureApron2, "left"},
        {"apron2stand4", 4, Plan::k06departureApron2, "left"},
        {"apron3stand1", 7, Plan::k36departure, "right"},
        {"apron3stand2", 7, Plan::k36departure, "right"},
    };
    return kTable;
}

void ArrivalScript::readyForTaxi() {
    if (detached_ || !p) return;
    // The handler stays attached (it runs now); with timerCalled off nothing
    // restarts the wait.
    timerCalled = false;
    // The departure's set-up does not touch the index, so it is put back to its first row here.
    p->hitTestCounter = 0;
    const Turnaround* row = nullptr;
    for (const Turnaround& t : turnarounds())
        if (p->parkingSpot == t.stand) row = &t;
    // Every parked arrival holds a stand; without one it stays where it is.
    if (!row) return;
    // The switch of plan comes last because it replaces this script.
    Aircraft* a = p;
    a->showRequestingTaxiSymbol(row->side);
    a->changeFlightPlan(row->code, a->posX, a->posY, 0, row->plan, Phase::requestingTaxi,
                        a->heading, a->altitude, 0, 0);
}

void ArrivalScript::holdAtApron(int apron) {
    p->speed = 0;
    if (Aircraft** slot = holdingSlot(*gp, apron)) *slot = p;
}

void ArrivalScript::takeStand(const std::string& stand, int index) {
    p->bookStand(stand);
    p->hitTestCounter = index;
}

// With firstLeg 8 and step 2, the stand at place 3 starts at 8 + 2 * 3 = 14. When no stand is free
// the index is left alone, which releaseHolding() relies on when it steps back by one.
bool ArrivalScript::parkOn(int apron, int firstLeg, int step) {
    const StandBoard& board = gp->stands;
    const StandSpec* stand = board.nextFor(apron);
    if (!stand) {
        holdAtApron(apron);
        return false;
    }
    takeStand(stand->name, firstLeg + step * board.takePosition(*stand));
    return true;
}

void ArrivalScript::parkOnApron1(int firstLeg) {
    parkOn(1, firstLeg, 2);
}

void ArrivalScript::parkOnApron2(int firstLeg) {
    // Only a jet that got a stand is set rolling; one in the holding slot must keep its speed of
    // 0.
    if (parkOn(2, firstLeg, 2))
        p->implementFlightPlan(std::nullopt, std::nullopt, std::nullopt, 0.006, 350.0,
                               std::nullopt);
}

void ArrivalScript::parkApron3(int firstLeg) {
    parkOn(3, firstLeg, 4);
}

// --- departures ---

void DepartureScript::setUp() {
    Table t(kSize);
    build(t);
    installRows(t.take());
}

// --- stand legs ---

namespace route {

// Two rows per stand: with first 8, the third stand (n = 2) gets 12 and 13. The second row uses
// the same stop line for all four, and kStay keeps the aircraft on it until the wait ends.
std::vector<Row> southStandLegs(int first) {
    const Op unload = as(&ArrivalScript::unloading);
    const double turnIn[4][2] = {{635, 513}, {659, 500}, {684, 491}, {709, 477}};
    std::vector<Row> rows;
    for (int n = 0; n < 4; ++n) {
        const int i = first + 2 * n;
        rows.push_back(
            {i, bearingBelow(turnIn[n][0], turnIn[n][1], 150), {fly({.heading = 150})}, i + 1});
        rows.push_back({i + 1, bearingAbove(600, 509, 240), {unload}, kStay});
    }
    return rows;
}

std::vector<Row> westStandLegs(int first) {
    const Op unload = as(&ArrivalScript::unloading);
    const double turn[4][2] = {{432, 341}, {432, 368}, {432, 395}, {432, 420}};
    std::vector<Row> rows;
    for (int n = 0; n < 4; ++n) {
        const int i = first + 2 * n;
        rows.push_back(
            {i, bearingBelow(turn[n][0], turn[n][1], 261), {fly({.heading = 260})}, i + 1});
        rows.push_back({i + 1, bearingBelow(480, 426, 171), {unload}, kStay});
    }
    return rows;
}

// Four rows per stand, hence step 4 in parkApron3(). The aircraft is halted before each turn, and
// the next row waits for the exact heading, so it does not roll while turning.
std::vector<Row> smallStandLegs(int first) {
    const Op unload = as(&ArrivalScript::unloading);
    const double stop[2][2] = {{813, 298}, {813, 320}};
    const double turn[2][2] = {{816, 248}, {816, 243}};
    std::vector<Row> rows;
    for (int n = 0; n < 2; ++n) {
        const int i = first + 4 * n;
        rows.push_back({i,
                        bearingBelow(stop[n][0], stop[n][1], 90),
                        {fly({.speed = 0.0, .heading = 90})},
                        i + 1});
        rows.push_back({i + 1, headingIs(90), {fly({.speed = 0.004})}, i + 2});
        rows.push_back({i + 2,
                        bearingAbove(turn[n][0], turn[n][1], 355),
                        {fly({.speed = 0.0, .heading = 270})},
                        i + 3});
        rows.push_back({i + 3, headingIs(270), {unload}, kStay});
    }
    return rows;
}

}  // namespace route
