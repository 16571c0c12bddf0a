// App lifecycle listeners and the small app-wide settings; no SDL here.
#include <vector>

#include "platform/app.h"
#include "platform/internal.h"
#include "platform/sound.h"

namespace plat {

namespace {

struct Listener {
    int id;
    // Empty once the owner is gone; fire() skips such entries and erases them after its walk.
    std::function<void()> fn;
    DisplayObject* owner;
};

struct Lifecycle {
    std::vector<Listener> activate, deactivate;
    int nextId = 1;
    std::string assets;
};

Lifecycle& life() {
    // Allocated once and never freed, so it stays usable while other statics are destroyed at
    // exit.
    static auto* l = new Lifecycle;
    return *l;
}

void fire(std::vector<Listener>& list) {
    {
        DispatchGuard guard;
        // The size is taken up front, so a listener added during the walk first runs at the next
        // firing.
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!list[i].fn) continue;
            // Runs a copy: the callback may add a listener, which can reallocate the vector, or
            // empty its own entry through forgetOwner().
            auto fn = list[i].fn;
            fn();
        }
    }
    std::erase_if(list, [](const Listener& l) { return !l.fn; });
    Engine::get().collectGarbage();
}

}  // namespace

int addActivateListener(std::function<void()> fn, DisplayObject* owner) {
    // Both lists draw from one counter, so an id is unique across them.
    int id = life().nextId++;
    life().activate.push_back({id, std::move(fn), owner});
    return id;
}

int addDeactivateListener(std::function<void()> fn, DisplayObject* owner) {
    int id = life().nextId++;
    life().deactivate.push_back({id, std::move(fn), owner});
    return id;
}

void fireActivate() {
    fire(life().activate);
}
void fireDeactivate() {
    fire(life().deactivate);
}

bool offersAppPause(const std::string& platform) {
    return platform == "Android" || platform == "iOS";
}

void setAssetsDir(const std::string& dir) {
    life().assets = dir;
}
const std::string& assetsDir() {
    return life().assets;
}

namespace detail {

void forgetOwner(DisplayObject* obj) {
    // Emptied, not erased: a list may be being walked right now.
    for (auto* list : {&life().activate, &life().deactivate})
        for (auto& l : *list)
            if (l.owner == obj) l.fn = nullptr;
}

void resetForTests() {
    // nextId and the assets folder keep their values.
    life().activate.clear();
    life().deactivate.clear();
    Stage::get().resetInput();
    stopAllSounds();
}

}  // namespace detail
}  // namespace plat
