// App-wide settings given on the command line or by the environment.
#pragma once

#include <string>

// Base address of the online score server ("" when none is set).
const std::string& scoreServer();
void setScoreServer(std::string url);
