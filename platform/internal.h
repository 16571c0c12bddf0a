// Platform-internal hooks between the parts of platform/; not for game code.
#pragma once

#include <string>

namespace plat {
class DisplayObject;
struct ArtDef;
namespace detail {

// An item is going away: drop the lifecycle listeners it owns.
void forgetOwner(DisplayObject* obj);
// Clears listeners, sounds and input state between tests.
void resetForTests();

// Text layout shared by TextField and the renderers.
bool fontMetricsAvailable();
double textWidth(const std::string& utf8, int font, double size);
std::string fontPath(int font);

// Reads one item.json into `def` (whose name is set). A missing frame file is
// only reported in `why`; a malformed table rejects the whole item.
bool readArtItem(const std::string& file, const std::string& bakedDir, ArtDef& def,
                 std::string& why);

}  // namespace detail
}  // namespace plat
