// The pooled aircraft of the challenge shift: the east-flow aircraft flying
// the challenge route copies, tested against the runway segments when it
// touches down or rolls at once on clearance in the separation challenge,
// and refusing go-arounds while the how-long challenge forbids them.
#pragma once

#include "aircraft/aircraft.h"

// What the challenge flights and their routes need of the challenge shift.
class ChallengeField {
  public:
    virtual ~ChallengeField() = default;

    bool noPullups = false;
    bool groundStop = false;
    bool apron1full = false, apron2full = false;
    int apron2overflow = 3;
    bool separationRules = false;
    int s06FullLengthInUse = -1;
    int s06EastOf12InUse = -1;
    int s12FullLengthInUse = -1;
    int s12EastOf06InUse = -1;

    // Runway occupancy test of the separation challenge for an aircraft
    // about to touch down (landing) or roll on runway 6 or 12; it then owns
    // that runway's full length. Does nothing outside the separation rules.
    virtual void occupancyTest(const Aircraft& a, int runway, bool landing) = 0;
    // Sets a segment to -1 only while `a` owns it.
    static void freeIfOwn(int& segment, const Aircraft& a);
};

class Aircraft_Challenges : public Aircraft {
  public:
    using Aircraft::Aircraft;

    ChallengeField* challengeShift() const;

    void makeGoAround() override;

  protected:
    void touchDown() override;
    void onRollStartedAtOnce() override;
};
