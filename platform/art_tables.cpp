// Reading an art item's frame and label table (assets/art/<Name>/item.json).
// The only part of the art that parses JSON, in a file of its own so that it
// compiles beside the rest.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/display.h"
#include "platform/internal.h"

namespace plat {
namespace detail {

namespace {

bool isSvg(const std::string& file) {
    std::string ext = std::filesystem::path(file).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    return ext == ".svg";
}

bool readPair(const nlohmann::json& j, double& a, double& b) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    a = j[0].get<double>();
    b = j[1].get<double>();
    return true;
}

// One entry of an item's frame list: a file name alone, or an object that may
// also give its own size and origin and ask for a pre-rasterised copy.
bool parseFrame(const nlohmann::json& f, const std::filesystem::path& bakedDir,
                const std::string& itemName, ArtFrame& fr, std::string& why) {
    if (f.is_string()) {
        fr.file = f.get<std::string>();
        if (fr.file.empty()) fr.w = fr.h = 0;  // an empty frame has no box
        return true;
    }
    if (!f.is_object()) {
        why = "bad frame entry";
        return false;
    }
    if (f.contains("file") && f["file"].is_string()) fr.file = f["file"].get<std::string>();
    if (f.contains("size") && !readPair(f["size"], fr.w, fr.h)) {
        why = "bad frame size";
        return false;
    }
    if (f.contains("origin") && !readPair(f["origin"], fr.originX, fr.originY)) {
        why = "bad frame origin";
        return false;
    }
    if (f.value("baked", false) && !bakedDir.empty()) {
        auto bmp = bakedDir / itemName / std::filesystem::path(fr.file).replace_extension(".bmp");
        if (std::filesystem::exists(bmp)) fr.baked = bmp.string();
    }
    return true;
}

// Labels that name no frame of the item are dropped, not reported.
void readLabels(const nlohmann::json& j, ArtDef& def) {
    if (!j.contains("labels") || !j["labels"].is_object()) return;
    for (auto& [label, frame] : j["labels"].items()) {
        if (!frame.is_number_integer()) continue;
        int n = frame.get<int>();
        if (n >= 1 && n <= static_cast<int>(def.frames.size())) def.labels[label] = n;
    }
}

}  // namespace

bool readArtItem(const std::string& path, const std::string& bakedFolder, ArtDef& def,
                 std::string& why) {
    const std::filesystem::path file = path, bakedDir = bakedFolder;
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    double w = 0, h = 0, ox = 0, oy = 0;
    if (j.contains("size") && !readPair(j["size"], w, h)) {
        why = "bad size";
        return false;
    }
    if (j.contains("origin") && !readPair(j["origin"], ox, oy)) {
        why = "bad origin";
        return false;
    }
    if (!j.contains("frames") || !j["frames"].is_array() || j["frames"].empty()) {
        why = "no frames";
        return false;
    }
    std::set<std::string> checked;
    for (const auto& f : j["frames"]) {
        ArtFrame fr{"", "", false, w, h, ox, oy, ""};
        if (!parseFrame(f, bakedDir, def.name, fr, why)) return false;
        if (!fr.file.empty()) fr.path = (file.parent_path() / fr.file).string();
        fr.svg = isSvg(fr.file);
        // Frames repeat files (an animation holds a drawing): look at each once.
        if (!fr.file.empty() && checked.insert(fr.file).second && !std::filesystem::exists(fr.path))
            why += (why.empty() ? "missing " : ", ") + fr.file;
        def.frames.push_back(fr);
    }
    readLabels(j, def);
    return true;
}

}  // namespace detail
}  // namespace plat
