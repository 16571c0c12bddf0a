#include "platform/store.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/engine.h"

namespace plat {

namespace {

std::string& folderOverride() {
    static auto* dir = new std::string;
    return *dir;
}

std::string defaultFolder() {
    static auto* dir = new std::string;
    if (dir->empty()) {
        if (char* p = SDL_GetPrefPath("nuvo", "nuvo")) {
            *dir = p;
            SDL_free(p);
        } else {
            trace(std::string("store: no per-user data folder (") + SDL_GetError() +
                  "); using the current folder");
            *dir = ".";
        }
    }
    return *dir;
}

// Each unreadable file is reported once, not at every read.
void reportOnce(const std::string& path, const std::string& why) {
    static auto* told = new std::set<std::string>;
    if (told->insert(path + why).second) trace("store: " + path + ": " + why);
}

nlohmann::json readStore(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        reportOnce(path, std::filesystem::exists(path, ec) ? "cannot be read; counts as empty"
                                                           : "not there yet; counts as empty");
        return nlohmann::json::object();
    }
    std::stringstream buf;
    buf << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        reportOnce(path, "unreadable contents; counts as empty");
        return nlohmann::json::object();
    }
    return j;
}

void writeStore(const std::string& path, const nlohmann::json& j) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        out.flush();
        if (!out) {
            trace("store: cannot write " + tmp);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) trace("store: cannot replace " + path + ": " + ec.message());
}

}  // namespace

void LocalStore::setFolder(const std::string& dir) {
    folderOverride() = dir;
}

LocalStore::LocalStore(std::string name) {
    std::filesystem::path dir = folderOverride().empty() ? defaultFolder() : folderOverride();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    path_ = (dir / (name + ".json")).string();
}

std::optional<double> LocalStore::getNumber(const std::string& key) const {
    nlohmann::json j = readStore(path_);
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

std::optional<std::string> LocalStore::getString(const std::string& key) const {
    nlohmann::json j = readStore(path_);
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

void LocalStore::setNumber(const std::string& key, double value) {
    nlohmann::json j = readStore(path_);
    j[key] = value;
    writeStore(path_, j);
}

void LocalStore::setString(const std::string& key, const std::string& value) {
    nlohmann::json j = readStore(path_);
    j[key] = value;
    writeStore(path_, j);
}

}  // namespace plat
