// The player's instructions, the full circle, the go-around and the runway
// change. The panel offers each instruction only where it applies, so most
// handlers have no guard of their own.
#include <cmath>

#include "aircraft/aircraft.h"
#include "aircraft/airfield.h"
#include "common/delegate.h"

void Aircraft::commenceTaxi(std::optional<int> runway) {
    flightPlan = Plan::k06departure;
    if (runway == 6)
        flightPlan = Plan::k06departureApron2;
    else if (runway == 12)
        flightPlan = Plan::k12departure;
    else if (runway == 36)
        flightPlan = Plan::k36departure;
    // The west apron's stands are free as soon as the pushback starts.
    if (apron == 2) freeStand();
    startTaxiing();
    if (p) {
        StandBoard& stands = p->stands;
        if (stands.setPushbackBusy(parkingSpot, true)) holdsPushbackArea = true;
        // The held west-apron arrival rolls again unless a pushback out of
        // west stand 3 or 4 is under way.
        Aircraft** slot = stands.holdingSlot(2);
        if (*slot && !stands.pushbackBusy("apron2stand3") && !stands.pushbackBusy("apron2stand4")) {
            (*slot)->speed = 0.006;
            (*slot)->hitTestCounter -= 1;  // runs its stand assignment again
            *slot = nullptr;
        }
    }
    hideRequestingTaxiSymbol();
}

void Aircraft::startTaxiing() {
    flightPhase = Phase::taxiing;
    if (apron == 1 || apron == 2) {
        speed = 0.003;
        fauxBackup();
    } else {
        speed = 0.006;
    }
}

void Aircraft::fauxBackup() {
    // Turned round and mirrored on both axes: the picture looks the same while
    // the aircraft moves tail first.
    heading = DelegateClass::FixDegrees(std::trunc(heading + 180));
    headingAssigned = heading;
    for (plat::ArtItem* item : {body, shadow}) {
        if (!item) continue;
        item->rotation += 180;
        item->scaleX *= -1;
        item->scaleY *= -1;
    }
    backingUp = !backingUp;
}

void Aircraft::lineUp() {
    flightPhase = Phase::liningUp;
    // Already on its line-up point (held short too late to stop before the
    // runway), it stays there until cleared for take-off.
    if (!waitsAtLineUpPoint) stopForAtc = false;
    lineUpClearanceGiven = true;
    takeoffClearanceGiven = false;
}

void Aircraft::takeoff() {
    // Only on the line-up point does the roll start now, whatever the phase;
    // one held at its hold line taxis on and rolls, with its sound, from the
    // line-up point.
    bool rollNow = false;
    if (stopForAtc && waitsAtLineUpPoint) {
        flightPhase = Phase::rolling;
        startAircraftSound("takeoff");
        rollNow = true;
    } else {
        flightPhase = Phase::clearedForTakeoff;
    }
    stopForAtc = false;
    waitsAtLineUpPoint = false;
    takeoffClearanceGiven = true;
    if (rollNow) onRollStartedAtOnce();
}

void Aircraft::holdShort() {
    flightPhase = Phase::taxiAndHold;
    withdrawRunwayClearances();
}

void Aircraft::holdShortOfCrossing(const char* crossedRunway) {
    if (flightPhase == Phase::taxiOut) {
        flightPhase = Phase::taxiAndHold;
        if (crossedRunway) referenceToRunway = crossedRunway;
    } else {
        flightPhase = Phase::taxiing;
    }
    withdrawRunwayClearances();
}

void Aircraft::withdrawRunwayClearances() {
    crossRunwayClearance = false;
    lineUpClearanceGiven = false;
    takeoffClearanceGiven = false;
}

void Aircraft::crossRunway() {
    clearedToCross(Phase::taxiIn);
}

void Aircraft::clearedToCross(Phase phase) {
    crossRunwayClearance = true;
    stopForAtc = false;
    flightPhase = phase;
}

void Aircraft::continueTaxiing() {
    stopGivingWay();
}

void Aircraft::stopGivingWay() {
    stopForTraffic = -1;
    storingHeadingAssignedBeforeGivingWay = false;
    headingAssigned = headingAssignedBeforeGivingWay;
}

namespace {
bool establishingFinal(const Aircraft& a) {
    return a.flightPhase == Phase::committedToLand && isEstablishingFinal(a.changingRunwayStatus);
}
}  // namespace

void Aircraft::speedUp() {
    if (heading != headingAssigned) return;
    if (establishingFinal(*this)) return;
    if (speedAdjusted > 1) return;
    speed *= 1.25;
    rememberSpeed = speed;
    speedAdjusted *= 1.25;
}

void Aircraft::slowDown() {
    if (heading != headingAssigned) return;
    if (establishingFinal(*this)) return;
    if (speedAdjusted < 1) return;
    speed *= 0.8;
    rememberSpeed = speed;
    speedAdjusted *= 0.8;
}

void Aircraft::makeThreeSixty(TurnDirection direction) {
    if (flightPhase == Phase::committedToLand) return;
    threeSixtyCounter = 0;
    rememberFlightPlan = flightPlan;
    rememberFlightPhase = flightPhase;
    rememberHitTestCounter = hitTestCounter;
    rememberHeadingAssigned = headingAssigned;
    rememberPosX = posX;
    rememberPosY = posY;
    threeSixtyDirection = direction;
    flightPlan = Plan::threeSixty;
}

void Aircraft::threeSixty() {
    // The circle pauses, its end included: the explosion runs on to its end.
    if (exploding) return;
    if (threeSixtyCounter <= 360) {
        ++threeSixtyCounter;
        const bool left = threeSixtyDirection == TurnDirection::left;
        heading += left ? -1 : 1;
        showBodyFrame(left ? Bank::left : Bank::right);
        headingAssigned = DelegateClass::FixDegrees(heading);
        return;
    }
    // Back where the circle began, on the route where it was left.
    flightPlan = rememberFlightPlan;
    flightPhase = rememberFlightPhase;
    hitTestCounter = rememberHitTestCounter;
    headingAssigned = rememberHeadingAssigned;
    posX = rememberPosX;
    posY = rememberPosY;
    showBodyFrame(Bank::level);
    refreshOpenPanel();
}

void Aircraft::makeGoAround() {
    if (altitude < 25) return;
    flightPlan = Plan::goAround;
    if (p) p->updateSalary(-1000);
}

void Aircraft::turnOnDeparture(TurnDirection direction) {
    headingAssigned =
        DelegateClass::FixDegrees(headingAssigned + (direction == TurnDirection::left ? -45 : 45));
}

void Aircraft::extendDownwindLeg() {
    downwindState = DownwindState::canShorten;
}

void Aircraft::shortenDownwindLeg() {
    downwindState = DownwindState::canExtend;
}

void Aircraft::turnBaseLeg() {
    downwindState = DownwindState::null;
    implementFlightPlan(2, std::nullopt, std::nullopt, std::nullopt, tables_.baseLegHeading,
                        std::nullopt);
    refreshOpenPanel();
}

void Aircraft::abortTakeOff() {
    for (const AbortRow& row : tables_.aborts) {
        if (flightPlan != row.plan) continue;
        changeFlightPlan(row.code, posX, posY, row.speed, row.arrivalPlan, Phase::committedToLand,
                         heading, altitude, row.thldX, row.thldY);
        if (row.runwayHeading) headingAssigned = rememberHeadingAssigned = *row.runwayHeading;
        hitTestCounter = row.checkpoint;
        break;
    }
    lineUpClearanceGiven = false;
    takeoffClearanceGiven = false;
}

void Aircraft::changeRunways() {
    if (flightPhase == Phase::committedToLand) return;
    hitTestCounter = 1;
    for (const BreakOffRow& row : tables_.breakOffs) {
        if (flightPlan != row.plan) continue;
        headingAssigned = DelegateClass::directPoint(body, row.px, row.py);
        changingRunwayStatus = row.state;
        break;
    }
}

void Aircraft::changeRunway() {
    for (const RunwayChangeRow& row : tables_.runwayChanges) {
        if (changingRunwayStatus != row.state) continue;
        const int bearing = DelegateClass::directPoint(body, row.px, row.py);
        const bool passed = row.above ? bearing > row.bound : bearing < row.bound;
        if (!passed) return;
        changingRunwayStatus = row.next;
        switch (row.kind) {
            case RunwayChangeRow::Switch:
                // Straight on, now on the other runway's route and glide path.
                changeFlightPlan(row.code, posX, posY, speed, row.plan, flightPhase, heading,
                                 altitude, row.thldX, row.thldY);
                hitTestCounter = 1;
                break;
            case RunwayChangeRow::Base:
                headingAssigned = row.heading;
                break;
            case RunwayChangeRow::Final:
                // The approach gate gives the former speed back.
                rememberSpeed = speed;
                speed = 0.02;
                headingAssigned = row.heading;
                flightPhase = Phase::committedToLand;
                hitTestCounter = 2;
                break;
        }
        return;
    }
}
