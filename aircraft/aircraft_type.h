// The aircraft types: what the type of a flight decides, kept in one place
// (a type object per type). Every type is one of the three constants below;
// a flight's `aircraftType` points at one of them and is never null.
#pragma once

// The body image of a turn in the air leans to its side.
enum class Bank { left = -1, level = 0, right = 1 };

class AircraftType {
  public:
    static const AircraftType jet;
    static const AircraftType slowJet;  // drawn only while the shift has slow jets on
    static const AircraftType small;    // the light traffic of the small-aircraft runway

    // 2, 9 or 16: the art numbers the type's frames from it, and the call
    // signs are handed out by it.
    int code;
    double cruiseSpeed;
    // A slow jet is allowed 13 s more on the approaches of its flow.
    bool earnsSlowJetBonus;

    // The Body art holds per type two liveries (`livery` 0 or 3) of a left,
    // level and right image each, then the night image for all of them.
    int dayFrame(int livery, Bank bank) const { return code + livery + static_cast<int>(bank); }
    int nightFrame() const { return code + 5; }
    int bodyFrame(int livery, Bank bank, bool night) const {
        return night ? nightFrame() : dayFrame(livery, bank);
    }
    int shadowFrame() const { return code; }
};
