// The local key-value store: one small JSON file per store name in the
// game's per-user data folder, written at once on every change. A missing
// file counts as empty; a damaged one (unreadable, not a plain file, or far
// larger than a store) counts as empty too and is kept aside as
// <file>.corrupt (.corrupt.2 and on, when earlier ones are there) when the
// next change is saved.
//
// Several games may save at once: every change reads, edits and writes the
// file under an advisory lock, through a fresh temporary file that is flushed
// to disk and renamed over the old one. A change that cannot take the lock is
// not saved; nor, with no per-user data folder, is any.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace plat {

class LocalStore {
  public:
    explicit LocalStore(std::string name);
    // A number that is not finite, or a value of another kind, counts as absent.
    std::optional<double> getNumber(const std::string& key) const;
    std::optional<std::string> getString(const std::string& key) const;
    // Both return whether the value was saved.
    bool setNumber(const std::string& key, double value);
    bool setString(const std::string& key, const std::string& value);
    // Reads the number under `key` and keeps what `next` makes of it, all
    // under the lock, so that no other game's change comes in between.
    // Writes only when the value changes; returns the value kept, or nothing
    // when it had to be saved and could not be (the file keeps what it had).
    std::optional<double> updateNumber(const std::string& key,
                                       const std::function<double(std::optional<double>)>& next);
    // Empty when there is no per-user data folder to keep the store in.
    const std::string& path() const { return path_; }

    // The folder stores live in; tests point it at a temporary folder. Empty:
    // the game's own folder under the per-user data folder.
    static void setFolder(const std::string& dir);

  private:
    std::string path_;
};

}  // namespace plat
