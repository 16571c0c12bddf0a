#include "shell/settings.h"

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
