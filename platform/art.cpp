// The art library (assets/art/<Name>/item.json, read by art_tables.cpp) and
// the ArtItem that shows it.
#include <algorithm>
#include <filesystem>

#include "platform/app.h"
#include "platform/display.h"
#include "platform/internal.h"

namespace plat {

namespace {

struct ArtLibrary {
    bool loaded = false;
    std::map<std::string, ArtDef> items;
};

ArtLibrary& library() {
    // Never deleted, so the library can still be used while other static objects are destroyed at
    // exit.
    static auto* lib = new ArtLibrary;
    return *lib;
}

}  // namespace

bool loadArt(const std::string& assetsDir, const std::string& bakedDir) {
    namespace fs = std::filesystem;
    ArtLibrary& lib = library();
    // Set before the folder is checked, so that a missing folder is not searched again by each
    // findArt().
    lib.loaded = true;
    // This ends the life of every ArtDef handed out earlier: pointers from findArt() and allArt()
    // must not be kept across a load.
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
        bool ok = detail::readArtItem(file.string(), bakedDir, def, why);
        if (!why.empty()) trace("art: " + file.string() + ": " + why);
        // An item with missing picture files is traced but still kept; only an unreadable table
        // leaves it out.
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

// An unknown item counts as one frame, which keeps the clamp in setFrame() valid.
int ArtItem::totalFrames() const {
    const ArtDef* def = findArt(item_);
    return def ? static_cast<int>(def->frames.size()) : 1;
}

// The label in force is the one with the highest frame not past the current one: with labels at 1
// and 5, frame 4 gives the first and frame 7 the second.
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

// Frames count from 1 and out-of-range numbers are clamped. A frame's script runs only on a change
// of frame, so going to the current frame does not run it again.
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
    // Stopping comes first so that a play() in the frame's script still holds afterwards;
    // gotoAndPlay() keeps the same order for a script that stops.
    stop();
    setFrame(frame);
}

void ArtItem::gotoAndStop(const std::string& label) {
    int f = frameOfLabel(label);
    if (f == 0) {
        trace("art: " + item_ + " has no label " + label);
        // An unknown label leaves the frame as it is, but the item still stops.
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
    // A listener_ of 0 means none is registered; without this check a second play() would advance
    // two frames at a time.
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
    // Wraps round after the last frame: three frames run 1, 2, 3, 1.
    setFrame(frame_ >= total ? 1 : frame_ + 1);
}

void ArtItem::addFrameScript(int frame, std::function<void()> fn) {
    // One script per frame: a later one replaces the earlier.
    scripts_[frame] = std::move(fn);
}

Rect ArtItem::contentBounds() const {
    const ArtDef* def = findArt(item_);
    if (!def) return {-15, -15, 30, 30};
    // The frame is clamped again because a reload may have left the item with fewer frames; the
    // list itself must not be empty.
    int i = std::clamp(frame_, 1, static_cast<int>(def->frames.size())) - 1;
    const ArtFrame& fr = def->frames[i];
    // The origin is measured from the art's top left corner: origin 10, 20 in a 40 by 50 frame
    // gives {-10, -20, 40, 50}.
    return {-fr.originX, -fr.originY, fr.w, fr.h};
}

void ArtItem::drawSelf(Canvas& canvas, const Matrix& m, double alpha) const {
    canvas.drawArt(item_, frame_, m, alpha);
}

}  // namespace plat
