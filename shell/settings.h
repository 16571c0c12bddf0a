// App-wide settings given on the command line or by the environment.
#pragma once

#include <string>

// Base address of the online score server ("" when none is set).
const std::string& scoreServer();
void setScoreServer(std::string url);

// Whether the debug trace is asked for by NUVO_DEBUG's value (set, and not
// "0") or the --debug flag.
bool debugTraceAsked(const char* nuvoDebug, bool debugFlag);
