// Shared by the test suites.
#pragma once

#include <string>

// The store folder every test starts with, so no test touches the player's
// own best results.
const std::string& testStoreFolder();
