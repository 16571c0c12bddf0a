#include "routes/route_script.h"

#include "aircraft/aircraft.h"
#include "shift/level1.h"

RouteScript::~RouteScript() = default;

void RouteScript::runCheckpoint(int index) {
    if (index < 0 || index >= static_cast<int>(myFunctionArray.size())) return;
    auto& cp = myFunctionArray[index];
    if (cp) cp();
}

void RouteScript::onAddedToStage() {
    if (setUpDone_) return;
    setUpDone_ = true;
    p = dynamic_cast<Aircraft*>(parent());
    gp = p ? p->shift() : nullptr;
    setUp();
}
