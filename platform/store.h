// The local key-value store: one small JSON file per store name in the
// per-user data folder, written at once on every change (temporary file, then
// rename). A missing or unreadable file counts as empty.
#pragma once

#include <optional>
#include <string>

namespace plat {

class LocalStore {
  public:
    explicit LocalStore(std::string name);
    std::optional<double> getNumber(const std::string& key) const;
    std::optional<std::string> getString(const std::string& key) const;
    void setNumber(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    const std::string& path() const { return path_; }

    // The folder stores live in; tests point it at a temporary folder.
    static void setFolder(const std::string& dir);

  private:
    std::string path_;
};

}  // namespace plat
