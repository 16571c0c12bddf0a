#include "aircraft/aircraft_challenges.h"

#include "panel/control_panel.h"
#include "routes/challenges/routes_challenges.h"
#include "shift/level1_challenges.h"

Level1_Challenges* Aircraft_Challenges::challengeShift() const {
    return dynamic_cast<Level1_Challenges*>(p);
}

std::unique_ptr<RouteScript> Aircraft_Challenges::createRoute(int code) {
    return makeChallengesRoute(code);
}

std::unique_ptr<ControlPanel> Aircraft_Challenges::createPanel() {
    return std::make_unique<ControlPanel_Challenges>(flightPlan, flightPhase, apron, ident,
                                                     referenceToRunway, sounds);
}

void Aircraft_Challenges::touchDown() {
    Aircraft::touchDown();
    Level1_Challenges* g = challengeShift();
    if (!g) return;
    // The runway of the plan held now, after any runway change.
    if (flightPlan == "06arrival") g->occupancyTest(*this, 6, true);
    if (flightPlan == "12arrival") g->occupancyTest(*this, 12, true);
}

void Aircraft_Challenges::onRollStartedAtOnce() {
    Level1_Challenges* g = challengeShift();
    if (!g) return;
    if (flightPlan == "06departure" || flightPlan == "06departureApron2")
        g->occupancyTest(*this, 6, false);
    if (flightPlan == "12departure") g->occupancyTest(*this, 12, false);
}

void Aircraft_Challenges::makeGoAround() {
    Level1_Challenges* g = challengeShift();
    if (g && g->noPullups) {
        g->showSupervisor("happy", "No sir, there will be no go arounds on THIS shift!\n\nHa ha!");
        return;
    }
    Aircraft::makeGoAround();
}
