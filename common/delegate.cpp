/*
 * Compass arithmetic and the handing out of call signs, with no state of its own: positions and
 * counters come from the caller, and a counter goes back already advanced. Bearings run clockwise
 * with 360, not 0, at the top of the screen.
 */
#include "common/delegate.h"

#include <cmath>
#include <numbers>

#include "platform/display.h"

const std::array<const char*, 8> DelegateClass::kSmallCallSigns = {"N991", "N778", "N65Y", "N554",
                                                                   "N476", "N44Y", "N32Y", "N322"};

// Five airlines in turn; the last row breaks the order on purpose.
const std::array<const char*, 30> DelegateClass::kLargeCallSigns = {
    "STB734", "SLJ819", "BLU511", "TUK841", "BJT713",  //
    "STB589", "SLJ776", "BLU477", "TUK551", "BJT462",  //
    "STB468", "SLJ468", "BLU239", "TUK525", "BJT411",  //
    "STB266", "SLJ322", "BLU185", "TUK489", "BJT362",  //
    "STB223", "SLJ262", "BLU156", "TUK151", "BJT245",  //
    "STB114", "BLU654", "TUK861", "BJT819", "SLJ452"};

// One turn at most is added or taken off: 0 becomes 360 and 365 becomes 5, but 725 comes back as
// 365.
double DelegateClass::FixDegrees(double value) {
    if (value > 360) return value - 360;
    if (value < 1) return value + 360;
    return value;
}

int DelegateClass::directPoint(const plat::DisplayObject* obj, double x, double y) {
    const double dx = x - obj->x;
    const double dy = y - obj->y;
    // Screen y grows downwards, so atan2 already turns clockwise; the added 90 moves its zero from
    // the right to the top.
    const double degrees = std::atan2(dy, dx) * 180.0 / std::numbers::pi + 90.0;
    int bearing = static_cast<int>(std::floor(degrees + 0.5));
    if (bearing < 1) bearing += 360;
    return bearing;
}

std::string DelegateClass::nextCallSign(int type, int& smallCounter, int& largeCounter) {
    if (type == 16) {
        // A counter out of range (never set by the game) starts the list again.
        if (smallCounter < 1 || smallCounter > 8) smallCounter = 1;
        std::string ident = kSmallCallSigns[smallCounter - 1];
        // The counter names the next call sign, so it wraps from 8 to 1.
        if (++smallCounter > 8) smallCounter = 1;
        return ident;
    }
    if (type == 2 || type == 9) {
        if (largeCounter < 1 || largeCounter > 30) largeCounter = 1;
        std::string ident = kLargeCallSigns[largeCounter - 1];
        if (++largeCounter > 30) largeCounter = 1;
        return ident;
    }
    return "";
}
