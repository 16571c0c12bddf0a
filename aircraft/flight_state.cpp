/*
 * Translates the flight enums to their game names and back. The name() switches are the single
 * source of the text: the reverse lookups walk an enum's values and compare each one's name, the
 * arrival and final-step tests look at the end or start of a name, and the stream operators print
 * it. Changing a string here therefore changes what is parsed, how a plan is classified and what
 * is logged.
 */
#include "aircraft/flight_state.h"

#include <ostream>

// The name() overloads return string literals, so the pointer is never null and stays valid for
// the whole run; the string_view comparisons below rely on that.
const char* name(Phase phase) {
    switch (phase) {
        case Phase::none:
            return "";
        case Phase::finalApproach:
            return "finalApproach";
        case Phase::committedToLand:
            return "committedToLand";
        case Phase::taxiAndHold:
            return "taxiAndHold";
        case Phase::taxiIn:
            return "taxiIn";
        case Phase::taxiInCrossed:
            return "taxiInCrossed";
        case Phase::taxiOut:
            return "taxiOut";
        case Phase::loading:
            return "loading";
        case Phase::requestingTaxi:
            return "requestingTaxi";
        case Phase::taxiing:
            return "taxiing";
        case Phase::liningUp:
            return "liningUp";
        case Phase::clearedForTakeoff:
            return "clearedForTakeoff";
        case Phase::rolling:
            return "rolling";
        case Phase::departed:
            return "departed";
    }
    // Reached only by a number cast to Phase that matches no enumerator. With no default in the
    // switch, a compiler can warn when a new phase lacks its case.
    return "";
}

const char* name(Plan plan) {
    switch (plan) {
        case Plan::none:
            return "";
        case Plan::k06arrival:
            return "06arrival";
        case Plan::k12arrival:
            return "12arrival";
        case Plan::k36arrival:
            return "36arrival";
        case Plan::k06departure:
            return "06departure";
        case Plan::k06departureApron2:
            // The one departure whose name does not end in "departure"; a suffix test like the one
            // in isArrival would miss it.
            return "06departureApron2";
        case Plan::k12departure:
            return "12departure";
        case Plan::k36departure:
            return "36departure";
        case Plan::k24arrival:
            return "24arrival";
        case Plan::k30arrival:
            return "30arrival";
        case Plan::k18arrival:
            return "18arrival";
        case Plan::k24departure:
            return "24departure";
        case Plan::k30departure:
            return "30departure";
        case Plan::k18departure:
            return "18departure";
        case Plan::k04larrival:
            return "04larrival";
        case Plan::k04rarrival:
            return "04rarrival";
        case Plan::k09arrival:
            return "09arrival";
        case Plan::k04ldeparture:
            return "04ldeparture";
        case Plan::k04rdeparture:
            return "04rdeparture";
        case Plan::k09departure:
            return "09departure";
        case Plan::k22larrival:
            return "22larrival";
        case Plan::k22rarrival:
            return "22rarrival";
        case Plan::k27arrival:
            return "27arrival";
        case Plan::k22ldeparture:
            return "22ldeparture";
        case Plan::k22rdeparture:
            return "22rdeparture";
        case Plan::k27departure:
            return "27departure";
        case Plan::threeSixty:
            return "threeSixty";
        case Plan::goAround:
            return "goAround";
    }
    return "";
}

const char* name(DownwindState state) {
    switch (state) {
        case DownwindState::canExtend:
            return "canExtend";
        case DownwindState::canShorten:
            return "canShorten";
        case DownwindState::canTurnBase:
            return "canTurnBase";
        // This is the text "null", not an empty string, so downwindStateNamed("") finds nothing
        // while phaseNamed("") gives Phase::none.
        case DownwindState::null:
            return "null";
    }
    return "";
}

// Only the break-off steps carry the runway being left; the other steps carry the one being
// joined.
const char* name(RunwayChangeStatus status) {
    using S = RunwayChangeStatus;
    switch (status) {
        case S::normal:
            return "normal";
        case S::breakOffFrom06:
            return "breakOffFrom06";
        case S::joinBaseFor12:
            return "joinBaseFor12";
        case S::baseFor12:
            return "baseFor12";
        case S::establishingFinal12:
            return "establishingFinal12";
        case S::breakOffFrom12:
            return "breakOffFrom12";
        case S::joinBaseFor06:
            return "joinBaseFor06";
        case S::baseFor06:
            return "baseFor06";
        case S::establishingFinal06:
            return "establishingFinal06";
        case S::breakOffFrom24:
            return "breakOffFrom24";
        case S::joinBaseFor30:
            return "joinBaseFor30";
        case S::baseFor30:
            return "baseFor30";
        case S::establishingFinal30:
            return "establishingFinal30";
        case S::breakOffFrom30:
            return "breakOffFrom30";
        case S::joinBaseFor24:
            return "joinBaseFor24";
        case S::baseFor24:
            return "baseFor24";
        case S::establishingFinal24:
            return "establishingFinal24";
    }
    return "";
}

const char* name(TurnDirection direction) {
    return direction == TurnDirection::left ? "left" : "right";
}

namespace {

// Searches the values from the first up to `last`.
template <class E>
std::optional<E> named(std::string_view text, E last) {
    // Counting from 0 works only while the enumerators are consecutive and start at 0; `last`
    // itself is included. For "12arrival" the walk passes "" at 0 and "06arrival" at 1, then
    // returns Plan::k12arrival at 2. A value added after `last` is not found until its kLast
    // constant is moved.
    for (int i = 0; i <= static_cast<int>(last); ++i)
        if (text == name(static_cast<E>(i))) return static_cast<E>(i);
    // The match is exact and case-sensitive, so "06Arrival" ends here.
    return std::nullopt;
}

}  // namespace

std::optional<Phase> phaseNamed(std::string_view text) {
    return named(text, kLastPhase);
}

// An empty text gives Plan::none, not nullopt, so a caller that must tell idle from unknown has to
// check both.
std::optional<Plan> planNamed(std::string_view text) {
    return named(text, kLastPlan);
}

std::optional<DownwindState> downwindStateNamed(std::string_view text) {
    return named(text, kLastDownwindState);
}

std::optional<RunwayChangeStatus> runwayChangeStatusNamed(std::string_view text) {
    return named(text, kLastRunwayChangeStatus);
}

// Decided by the name alone: threeSixty and goAround are not arrivals, even when the aircraft was
// arriving before the manoeuvre suspended its route.
bool isArrival(Plan plan) {
    return std::string_view(name(plan)).ends_with("arrival");
}

// True for four statuses, the final step towards 12, 06, 30 and 24; normal gives false.
bool isEstablishingFinal(RunwayChangeStatus status) {
    return std::string_view(name(status)).starts_with("establishingFinal");
}

// A scoped enum does not convert to a number by itself, so streaming needs these overloads.
// Phase::none prints as nothing at all.
std::ostream& operator<<(std::ostream& out, Phase phase) {
    return out << name(phase);
}

std::ostream& operator<<(std::ostream& out, Plan plan) {
    return out << name(plan);
}

std::ostream& operator<<(std::ostream& out, DownwindState state) {
    return out << name(state);
}

std::ostream& operator<<(std::ostream& out, RunwayChangeStatus status) {
    return out << name(status);
}

std::ostream& operator<<(std::ostream& out, TurnDirection direction) {
    return out << name(direction);
}
