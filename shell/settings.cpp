/*
 * Keeps one score server address for the whole program and turns the debug switches into a yes or
 * no.
 */
#include "shell/settings.h"

#include <cstring>
#include <utility>

namespace {
std::string& scoreServerValue() {
    static std::string value;
    return value;
}
}  // namespace

const std::string& scoreServer() {
    return scoreServerValue();
}

void setScoreServer(std::string url) {
    scoreServerValue() = std::move(url);
}

bool debugTraceAsked(const char* nuvoDebug, bool debugFlag) {
    // Null, empty and exactly "0" mean off; "00" means on.
    return debugFlag || (nuvoDebug && *nuvoDebug && std::strcmp(nuvoDebug, "0") != 0);
}
