// The pooled aircraft of the challenge shift: the east-flow aircraft flying
// the challenge route copies, tested against the runway segments when it
// touches down or rolls at once on clearance in the separation challenge,
// and refusing go-arounds while the how-long challenge forbids them.
#pragma once

#include "aircraft/aircraft.h"

class Level1_Challenges;

class Aircraft_Challenges : public Aircraft {
  public:
    using Aircraft::Aircraft;

    Level1_Challenges* challengeShift() const;

    void makeGoAround() override;

  protected:
    std::unique_ptr<RouteScript> createRoute(int code) override;
    std::unique_ptr<ControlPanel> createPanel() override;
    void touchDown() override;
    void onRollStartedAtOnce() override;
};
