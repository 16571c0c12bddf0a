// Where the program finds its data: an override, else the install beside it,
// else its build tree's data folder. (tests/e2e/install_e2e.sh runs a moved
// install for real.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data_dir.h"

namespace {

namespace fs = std::filesystem;

// One folder layout and the outcome the lookup must give for it; a folder counts as found only if
// it holds `art`.
struct Case {
    const char* what;
    std::vector<const char*> dirs;  // made under the scratch root
    const char* override;           // relative to the root; "" for none
    const char* found;              // relative to the root; "" for none
    // Relative to the root, in the order looked at; the list ends with the folder found, or holds
    // every candidate when none is.
    std::vector<const char*> tried;
};

TEST(DataDir, LooksInTheOverrideElseBesideTheProgram) {
    const fs::path root = fs::path(::testing::TempDir()) / "nuvo_data_dir";
    const std::vector<Case> cases = {
        {"installed", {"p/bin", "p/share/nuvo/art"}, "", "p/share/nuvo", {"p/share/nuvo"}},
        {"build tree",
         {"p/bin", "p/bin/data/art"},
         "",
         "p/bin/data",
         {"p/share/nuvo", "p/bin/data"}},
        {"install first",
         {"p/bin/data/art", "p/share/nuvo/art"},
         "",
         "p/share/nuvo",
         {"p/share/nuvo"}},
        {"override", {"p/bin/data/art", "d/art"}, "d", "d", {"d"}},
        {"override alone", {"p/bin/data/art", "d"}, "d", "", {"d"}},
        {"a folder without art",
         {"p/bin", "p/share/nuvo/sounds"},
         "",
         "",
         {"p/share/nuvo", "p/bin/data"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from nothing: `p/bin/data/art` left by "override alone" would be found
        // in "a folder without art", which expects none.
        fs::remove_all(root);
        for (const char* d : c.dirs)
            fs::create_directories(root / d);
        // Joining the root with "" would give the root itself, not an empty string, so no override
        // has to be passed as "" explicitly.
        const std::string over = *c.override ? (root / c.override).string() : "";
        // From `p/bin/`, `../share/nuvo` must come back as `p/share/nuvo`, with the `..` resolved,
        // since the paths are compared as text.
        const plat::DataDirLookup got =
            plat::findDataDir(over, (root / "p/bin").string() + "/", "../share/nuvo");
        if (*c.found) {
            ASSERT_TRUE(got.dir);
            EXPECT_EQ(*got.dir, (root / c.found).string());
        } else {
            EXPECT_FALSE(got.dir);
            const std::string text = plat::missingDataMessage(got);
            for (const char* t : c.tried)
                EXPECT_NE(text.find((root / t).string()), std::string::npos) << text;
            EXPECT_NE(text.find("NUVO_DATA_DIR"), std::string::npos) << text;
        }
        std::vector<std::string> tried;
        for (const char* t : c.tried)
            tried.push_back((root / t).string());
        // Order and length count too: "install first" must stop after one folder, and "override
        // alone" must not fall back to `p/bin/data`.
        EXPECT_EQ(got.tried, tried);
    }
    fs::remove_all(root);
}

}  // namespace
