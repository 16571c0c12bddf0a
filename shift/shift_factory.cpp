/*
 * Finds the flow record for a screen code and delegates construction to it.
 */
#include "shift/shift_factory.h"

#include "shift/flows.h"

std::unique_ptr<plat::DisplayObject> makeShift(int code, const RunState& run) {
    const FlowRecord* flow = flowOfScreen(code);
    return flow ? flow->makeShift(run) : nullptr;
}
