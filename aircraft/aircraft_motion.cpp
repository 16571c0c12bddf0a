// Per-frame motion: glide path and climb, turns, movement, and the hand-over
// to the route's current checkpoint.
#include <cmath>

#include "aircraft/aircraft.h"
#include "aircraft/airfield.h"
#include "common/delegate.h"

void Aircraft::altitudeChange() {
    if (speed == 0) return;
    if (flightPlan == Plan::threeSixty) return;  // frozen during a full circle
    if (!altitudeChangeEnabled) return;
    if (isClimbPlan(flightPlan)) {
        if (altitude < 500) altitude += 1.5;
        return;
    }
    // Glide path: follows the distance to the threshold, not the time.
    const double dx = posX - thldX;
    const double dy = posY - thldY;
    const double glide = std::sqrt(dx * dx + dy * dy) * glideFactor() - 20;
    if (glide < 10) {
        touchDown();
        return;
    }
    altitude = glide;
}

void Aircraft::touchDown() {
    // The first roll-out checkpoint, whether or not the approach gate was met.
    if (flightPlan != Plan::k36arrival) hitTestCounter = 3;
    altitude = 0;
    altitudeChangeEnabled = false;
    refreshOpenPanel();
}

void Aircraft::headingChange() {
    if (exploding) return;
    if (heading != headingAssigned) {
        heading = DelegateClass::FixDegrees(heading);
        // The shorter way round; no second test for equality after the fix.
        bool right;
        if (heading <= 180)
            right = headingAssigned > heading && headingAssigned <= heading + 180;
        else
            right = headingAssigned > heading || headingAssigned < heading - 180;
        if (altitude > 0) {
            heading += right ? 1 : -1;
            showBodyFrame(right ? Bank::right : Bank::left);
        } else {
            // Ground turns step in twos between the routes' even headings. An
            // odd heading, left by a touchdown in mid-turn, would hunt one
            // degree either side of an even target for ever: it ends on it.
            const double ahead = right ? headingAssigned - heading : heading - headingAssigned;
            const double gap = ahead < 0 ? ahead + 360 : ahead;
            if (gap == 1 && std::fmod(heading, 2) != 0)
                heading = headingAssigned;
            else
                heading += right ? 2 : -2;
        }
    } else {
        showBodyFrame(Bank::level);
    }
    body->rotation = heading;
    shadow->rotation = heading;
}

void Aircraft::moveAircraft() {
    if (stopForTraffic != -1 || stopForAtc) return;
    const double radians = (heading - 90) * mathPiDiv180;
    posX += std::cos(radians) * speed * 50;
    posY += std::sin(radians) * speed * 50;
    body->x = posX;
    body->y = posY;
    shadow->x = posX + altitude * shadowDist + 1;
    shadow->y = posY + altitude * shadowDist + 1;
    afterBodyPlaced();
    if (flightPlan == Plan::threeSixty)
        threeSixty();
    else if (flightPlan == Plan::goAround)
        checkStageBoundaries();
    else if (flight)
        flight->runCheckpoint(hitTestCounter);
    leaveIfDepartedOffField();
    panelIndication->x = posX;
    panelIndication->y = posY;
    afterMarkerPlaced();
}

void Aircraft::leaveIfDepartedOffField() {
    // A departure turned off its route can miss the checkpoints before its
    // boundary row; outside the playfield it leaves play all the same. An
    // exploding one leaves when its explosion ends.
    if (!active || exploding || flightPhase != Phase::departed) return;
    if (offField(0)) deletePlane();
}
