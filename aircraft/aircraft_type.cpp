/*
 * Defines the three shared aircraft types; their codes lie seven apart, so body frames 1-7, 8-14
 * and 15-21 never overlap.
 */
#include "aircraft/aircraft_type.h"

const AircraftType AircraftType::jet{.code = 2, .cruiseSpeed = 0.02, .earnsSlowJetBonus = false};
const AircraftType AircraftType::slowJet{
    .code = 9, .cruiseSpeed = 0.015, .earnsSlowJetBonus = true};
const AircraftType AircraftType::small{
    .code = 16, .cruiseSpeed = 0.0126, .earnsSlowJetBonus = false};
