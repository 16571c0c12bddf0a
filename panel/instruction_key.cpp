/*
 * Turns an instruction key into its text, for display and for streams. The stream operator goes
 * through name(), so both give the same spelling.
 */
#include "panel/instruction_key.h"

#include <ostream>

// The result points at a string literal, so it is never null, stays valid for the whole run and
// must not be freed.
const char* name(InstructionKey key) {
    using K = InstructionKey;
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a key added to the enum but not here.
    switch (key) {
        case K::none:
            return "";
        case K::commenceTaxi:
            return "commenceTaxi";
        case K::commenceTaxi06:
            return "commenceTaxi06";
        case K::commenceTaxi12:
            return "commenceTaxi12";
        case K::commenceTaxi36:
            return "commenceTaxi36";
        case K::commenceTaxi24:
            return "commenceTaxi24";
        case K::commenceTaxi30:
            return "commenceTaxi30";
        case K::commenceTaxi18:
            return "commenceTaxi18";
        case K::commenceTaxi04l:
            return "commenceTaxi04l";
        case K::commenceTaxi04r:
            return "commenceTaxi04r";
        case K::commenceTaxi09:
            return "commenceTaxi09";
        case K::commenceTaxi22l:
            return "commenceTaxi22l";
        case K::commenceTaxi22r:
            return "commenceTaxi22r";
        case K::commenceTaxi27:
            return "commenceTaxi27";
        case K::holdShort:
            return "holdShort";
        case K::crossRunway:
            return "crossRunway";
        case K::lineUp:
            return "lineUp";
        case K::clearedForTakeoff:
            return "clearedForTakeoff";
        case K::goAround:
            return "goAround";
        case K::continueTaxiing:
            return "continueTaxiing";
        case K::abortTakeOff:
            return "abortTakeOff";
        case K::extendDownwindLeg:
            return "extendDownwindLeg";
        case K::shortenDownwindLeg:
            return "shortenDownwindLeg";
        case K::turnBaseLeg:
            return "turnBaseLeg";
        case K::changeRunways:
            return "changeRunways";
    }
    // Reached only by a value cast from outside the enumerators; it reads the same as none.
    return "";
}

std::ostream& operator<<(std::ostream& out, InstructionKey key) {
    // The key none writes no characters.
    return out << name(key);
}
