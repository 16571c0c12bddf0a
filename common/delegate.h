// Stateless helpers shared by every aircraft and route script.
#pragma once

#include <array>
#include <string>

namespace plat {
class DisplayObject;
}

struct DelegateClass {
    // One correction into 1..360 at most, no rounding.
    static double FixDegrees(double value);
    // Whole-degree bearing 1..360 from the item's position to (x, y), rounded half up.
    static int directPoint(const plat::DisplayObject* obj, double x, double y);
    // Frees the stand of that name on the aircraft's shift; other names do nothing.
    // Any aircraft that shows its shift's stand board will do.
    template <class Plane>
    static void parkingAvailable(Plane* aircraft, const std::string& stand) {
        if (!aircraft) return;
        if (auto* board = aircraft->standBoard()) board->free(stand);
    }
    // Next call sign of the type's list (advancing the shift's counter); "" for other types.
    template <class S>
    static std::string setIdent(int type, S* shift) {
        if (!shift) return "";
        return nextCallSign(type, shift->smallAircraftIdentCounter,
                            shift->largeAircraftIdentCounter);
    }

    // The call-sign lists, in the order they are handed out.
    static const std::array<const char*, 8> kSmallCallSigns;
    static const std::array<const char*, 30> kLargeCallSigns;
    // setIdent on bare counters (each the 1-based position of the next call sign).
    static std::string nextCallSign(int type, int& smallCounter, int& largeCounter);
};
