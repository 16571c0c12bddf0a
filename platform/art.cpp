// Art tables (assets/art/<Name>/item.json) and the ArtItem that shows them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/app.h"
#include "platform/display.h"

namespace plat {

namespace {

struct ArtLibrary {
    bool loaded = false;
    std::map<std::string, ArtDef> items;
};

ArtLibrary& library() {
    static auto* lib = new ArtLibrary;
    return *lib;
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

// A missing frame file is only reported in `why`; a malformed table rejects
// the whole item.
bool parseItem(const std::filesystem::path& file, const std::filesystem::path& bakedDir,
               ArtDef& def, std::string& why) {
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
        ArtFrame fr{"", w, h, ox, oy, ""};
        if (!parseFrame(f, bakedDir, def.name, fr, why)) return false;
        // Frames repeat files (an animation holds a drawing): look at each once.
        if (!fr.file.empty() && checked.insert(fr.file).second &&
            !std::filesystem::exists(file.parent_path() / fr.file))
            why += (why.empty() ? "missing " : ", ") + fr.file;
        def.frames.push_back(fr);
    }
    readLabels(j, def);
    return true;
}

}  // namespace

bool loadArt(const std::string& assetsDir, const std::string& bakedDir) {
    namespace fs = std::filesystem;
    ArtLibrary& lib = library();
    lib.loaded = true;
    lib.items.clear();
    fs::path root = fs::path(assetsDir) / "art";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        warn("art: no folder " + root.string() + "; items show as placeholders");
        return false;
    }
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        fs::path file = entry.path() / "item.json";
        if (!entry.is_directory() || !fs::exists(file)) continue;
        ArtDef def;
        def.name = entry.path().filename().string();
        def.dir = entry.path().string();
        std::string why;
        bool ok = parseItem(file, bakedDir, def, why);
        if (!why.empty()) trace("art: " + file.string() + ": " + why);
        if (ok) lib.items[def.name] = std::move(def);
    }
    return true;
}

const ArtDef* findArt(const std::string& name) {
    ArtLibrary& lib = library();
    if (!lib.loaded && !assetsDir().empty()) loadArt(assetsDir());
    auto it = lib.items.find(name);
    return it == lib.items.end() ? nullptr : &it->second;
}

std::vector<const ArtDef*> allArt() {
    std::vector<const ArtDef*> out;
    for (const auto& [name, def] : library().items)
        out.push_back(&def);
    return out;
}

// ---------------------------------------------------------------- ArtItem

ArtItem::ArtItem(std::string itemName) : item_(std::move(itemName)) {
    name = item_;
}

ArtItem::~ArtItem() = default;

int ArtItem::totalFrames() const {
    const ArtDef* def = findArt(item_);
    return def ? static_cast<int>(def->frames.size()) : 1;
}

std::string ArtItem::currentLabel() const {
    const ArtDef* def = findArt(item_);
    if (!def) return "";
    std::string best;
    int bestFrame = 0;
    for (auto& [label, f] : def->labels) {
        if (f <= frame_ && f > bestFrame) {
            best = label;
            bestFrame = f;
        }
    }
    return best;
}

int ArtItem::frameOfLabel(const std::string& label) const {
    const ArtDef* def = findArt(item_);
    if (!def) return 0;
    auto it = def->labels.find(label);
    return it == def->labels.end() ? 0 : it->second;
}

void ArtItem::setFrame(int f) {
    f = std::clamp(f, 1, totalFrames());
    if (f == frame_) return;
    frame_ = f;
    auto it = scripts_.find(f);
    if (it != scripts_.end()) {
        auto fn = it->second;  // the script may replace scripts or destroy the item
        DispatchGuard guard;
        fn();
    }
}

void ArtItem::gotoAndStop(int frame) {
    stop();
    setFrame(frame);
}

void ArtItem::gotoAndStop(const std::string& label) {
    int f = frameOfLabel(label);
    if (f == 0) {
        trace("art: " + item_ + " has no label " + label);
        f = frame_;
    }
    gotoAndStop(f);
}

void ArtItem::gotoAndPlay(int frame) {
    play();
    setFrame(frame);
}

void ArtItem::gotoAndPlay(const std::string& label) {
    int f = frameOfLabel(label);
    if (f == 0) {
        trace("art: " + item_ + " has no label " + label);
        f = frame_;
    }
    gotoAndPlay(f);
}

void ArtItem::play() {
    playing_ = true;
    if (!listener_ && !destroyed()) listener_ = onEnterFrame([this] { tick(); });
}

void ArtItem::stop() {
    playing_ = false;
    if (listener_) {
        removeEnterFrame(listener_);
        listener_ = 0;
    }
}

void ArtItem::tick() {
    if (!playing_) return;
    int total = totalFrames();
    if (total <= 1) return;
    setFrame(frame_ >= total ? 1 : frame_ + 1);
}

void ArtItem::addFrameScript(int frame, std::function<void()> fn) {
    scripts_[frame] = std::move(fn);
}

Rect ArtItem::contentBounds() const {
    const ArtDef* def = findArt(item_);
    if (!def) return {-15, -15, 30, 30};
    int i = std::clamp(frame_, 1, static_cast<int>(def->frames.size())) - 1;
    const ArtFrame& fr = def->frames[i];
    return {-fr.originX, -fr.originY, fr.w, fr.h};
}

void ArtItem::drawSelf(Canvas& canvas, const Matrix& m, double alpha) const {
    canvas.drawArt(item_, frame_, m, alpha);
}

}  // namespace plat
