// The instruction keys of the control panel's wide buttons. Each value is
// named as the game names the key, and shown and logged by that name.
#pragma once

#include <iosfwd>

enum class InstructionKey {
    none,  // no button has set it yet
    // Taxi out; the keys with a runway name the runway of the taxi request.
    commenceTaxi,
    commenceTaxi06,
    commenceTaxi12,
    commenceTaxi36,
    commenceTaxi24,
    commenceTaxi30,
    commenceTaxi18,
    commenceTaxi04l,
    commenceTaxi04r,
    commenceTaxi09,
    commenceTaxi22l,
    commenceTaxi22r,
    commenceTaxi27,
    holdShort,
    crossRunway,
    lineUp,
    clearedForTakeoff,
    goAround,
    continueTaxiing,
    abortTakeOff,
    extendDownwindLeg,
    shortenDownwindLeg,
    turnBaseLeg,
    changeRunways,
};

// The game's name of the key: "" for none.
const char* name(InstructionKey key);

// Shown by name, also in test failures.
std::ostream& operator<<(std::ostream& out, InstructionKey key);
