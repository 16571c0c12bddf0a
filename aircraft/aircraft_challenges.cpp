/*
 * Adds the challenge shift's runway tests and go-around ban to the aircraft, reaching the shift by
 * a dynamic_cast of p that gives null on any other shift, in which case the challenge step is
 * skipped.
 */
#include "aircraft/aircraft_challenges.h"

#include "aircraft/airfield.h"

void ChallengeField::freeIfOwn(int& segment, const Aircraft& a) {
    if (segment == a.arrayPos) segment = -1;
}

ChallengeField* Aircraft_Challenges::challengeShift() const {
    return dynamic_cast<ChallengeField*>(p);
}

void Aircraft_Challenges::touchDown() {
    Aircraft::touchDown();
    ChallengeField* g = challengeShift();
    if (!g) return;
    // The runway of the plan held now, after any runway change.
    if (flightPlan == Plan::k06arrival) g->occupancyTest(*this, 6, true);
    if (flightPlan == Plan::k12arrival) g->occupancyTest(*this, 12, true);
}

void Aircraft_Challenges::onRollStartedAtOnce() {
    ChallengeField* g = challengeShift();
    if (!g) return;
    if (flightPlan == Plan::k06departure || flightPlan == Plan::k06departureApron2)
        g->occupancyTest(*this, 6, false);
    if (flightPlan == Plan::k12departure) g->occupancyTest(*this, 12, false);
}

void Aircraft_Challenges::makeGoAround() {
    ChallengeField* g = challengeShift();
    // Returning before the base call leaves the flight plan alone and charges no 1000, whatever
    // the altitude.
    if (g && g->noPullups) {
        p->showSupervisor("happy", "No sir, there will be no go arounds on THIS shift!\n\nHa ha!");
        return;
    }
    Aircraft::makeGoAround();
}
