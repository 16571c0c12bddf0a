/*
 * Runs route checkpoints by index until the script is detached.
 */
#include "aircraft/flight_route.h"

void FlightRoute::runCheckpoint(int index) {
    if (detached_) return;
    if (index < 0 || index >= static_cast<int>(myFunctionArray.size())) return;
    auto& cp = myFunctionArray[index];
    // Calling an empty std::function would throw, so an empty slot is skipped.
    if (cp) cp();
}

void FlightRoute::detach() {
    if (detached_) return;
    deleteTimer();
    detached_ = true;
}
