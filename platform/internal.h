// Platform-internal hooks between the parts of platform/; not for game code.
#pragma once

#include <string>

namespace plat {
class DisplayObject;
namespace detail {

// An item is going away: drop the lifecycle listeners it owns.
void forgetOwner(DisplayObject* obj);
// Clears listeners, sounds and input state between tests.
void resetForTests();

// Text layout shared by TextField and the renderers.
bool fontMetricsAvailable();
double textWidth(const std::string& utf8, int font, double size);
std::string fontPath(int font);

}  // namespace detail
}  // namespace plat
