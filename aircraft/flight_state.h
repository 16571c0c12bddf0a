// The flight phase and the flight plan of an aircraft, the states of its
// downwind leg and of a runway change, and the way it turns, as values. Each value
// is named as the game names it, shown and logged by that name; a plan whose
// name starts with a digit gets a leading k ("06arrival" is k06arrival).
#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>

enum class Phase {
    none,  // idle
    finalApproach,
    committedToLand,
    taxiAndHold,
    taxiIn,
    taxiInCrossed,
    taxiOut,
    loading,
    requestingTaxi,
    taxiing,
    liningUp,
    clearedForTakeoff,
    rolling,
    departed,
};

enum class Plan {
    none,  // idle
    // Crossing-runway airport, east flow.
    k06arrival,
    k12arrival,
    k36arrival,
    k06departure,
    k06departureApron2,
    k12departure,
    k36departure,
    // Crossing-runway airport, west flow.
    k24arrival,
    k30arrival,
    k18arrival,
    k24departure,
    k30departure,
    k18departure,
    // Parallel-runway airport, east flow.
    k04larrival,
    k04rarrival,
    k09arrival,
    k04ldeparture,
    k04rdeparture,
    k09departure,
    // Parallel-runway airport, west flow.
    k22larrival,
    k22rarrival,
    k27arrival,
    k22ldeparture,
    k22rdeparture,
    k27departure,
    // Manoeuvres that suspend the route.
    threeSixty,
    goAround,
};

// Downwind leg of a small-aircraft arrival; null once the base leg is turned.
enum class DownwindState { canExtend, canShorten, canTurnBase, null };

// Step of a step-by-step runway change, by the runway left and the one joined.
enum class RunwayChangeStatus {
    normal,  // no change under way
    breakOffFrom06,
    joinBaseFor12,
    baseFor12,
    establishingFinal12,
    breakOffFrom12,
    joinBaseFor06,
    baseFor06,
    establishingFinal06,
    breakOffFrom24,
    joinBaseFor30,
    baseFor30,
    establishingFinal30,
    breakOffFrom30,
    joinBaseFor24,
    baseFor24,
    establishingFinal24,
};

// Way of a full circle or of a turn after take-off.
enum class TurnDirection { left, right };

// The last value of each, for a walk over all of them: move these along when
// a value is added at the end.
inline constexpr Phase kLastPhase = Phase::departed;
inline constexpr Plan kLastPlan = Plan::goAround;
inline constexpr DownwindState kLastDownwindState = DownwindState::null;
inline constexpr RunwayChangeStatus kLastRunwayChangeStatus =
    RunwayChangeStatus::establishingFinal24;

// The game's name of the value: "" for none.
const char* name(Phase phase);
const char* name(Plan plan);
const char* name(DownwindState state);
const char* name(RunwayChangeStatus status);
const char* name(TurnDirection direction);

// The value of a name ("" is none); nothing for a name that is no phase or plan.
std::optional<Phase> phaseNamed(std::string_view name);
std::optional<Plan> planNamed(std::string_view name);
std::optional<DownwindState> downwindStateNamed(std::string_view name);
std::optional<RunwayChangeStatus> runwayChangeStatusNamed(std::string_view name);

// An arrival's plan (its name ends in "arrival").
bool isArrival(Plan plan);
// The last step of a runway change, turning onto the new final.
bool isEstablishingFinal(RunwayChangeStatus status);

// Shown by name, also in test failures.
std::ostream& operator<<(std::ostream& out, Phase phase);
std::ostream& operator<<(std::ostream& out, Plan plan);
std::ostream& operator<<(std::ostream& out, DownwindState state);
std::ostream& operator<<(std::ostream& out, RunwayChangeStatus status);
std::ostream& operator<<(std::ostream& out, TurnDirection direction);
