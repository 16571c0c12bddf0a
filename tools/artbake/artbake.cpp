// artbake: rasterises, at build time, the art frames that are always drawn at
// their own size, so the game loads a bitmap instead of rendering the SVG
// while it starts.
//
//   artbake <assets/art dir> <out dir>
//
// A frame entry {"file": "x.svg", "baked": true} of an item.json is written
// to <out dir>/<Item>/x.bmp at the frame's size, with the same SVG renderer
// the game uses, so the picture is the one the game would draw. An uncompressed
// bitmap loads several times faster than a PNG.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

bool readSize(const json& j, int& w, int& h) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    w = static_cast<int>(j[0].get<double>() + 0.5);
    h = static_cast<int>(j[1].get<double>() + 0.5);
    return w > 0 && h > 0;
}

bool bake(const fs::path& svg, int w, int h, const fs::path& out) {
    SDL_RWops* rw = SDL_RWFromFile(svg.string().c_str(), "rb");
    SDL_Surface* surf = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surf) {
        std::fprintf(stderr, "artbake: cannot render %s: %s\n", svg.c_str(), IMG_GetError());
        return false;
    }
    // The renderer's own texture format: the game uploads it as it is.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
    fs::path tmp = out;
    tmp += ".tmp";
    bool ok = conv && SDL_SaveBMP(conv, tmp.string().c_str()) == 0;
    if (conv) SDL_FreeSurface(conv);
    if (ok) fs::rename(tmp, out, ec);
    if (!ok || ec) std::fprintf(stderr, "artbake: cannot write %s\n", out.c_str());
    return ok && !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: artbake <assets/art dir> <out dir>\n");
        return 2;
    }
    const fs::path artDir = argv[1], outDir = argv[2];
    int baked = 0, failed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(artDir, ec)) {
        const fs::path table = entry.path() / "item.json";
        if (!entry.is_directory() || !fs::exists(table)) continue;
        std::ifstream in(table);
        json item = json::parse(in, nullptr, false);
        if (!item.is_object() || !item.contains("frames")) continue;
        for (const json& f : item["frames"]) {
            if (!f.is_object() || !f.value("baked", false)) continue;
            const std::string file = f.value("file", "");
            int w = 0, h = 0;
            if (!readSize(f.contains("size") ? f["size"] : item.value("size", json()), w, h) ||
                fs::path(file).extension() != ".svg") {
                std::fprintf(stderr, "artbake: %s: a baked frame needs an SVG and a size\n",
                             table.c_str());
                ++failed;
                continue;
            }
            const fs::path out =
                outDir / entry.path().filename() / fs::path(file).replace_extension(".bmp");
            if (bake(entry.path() / file, w, h, out))
                ++baked;
            else
                ++failed;
        }
    }
    if (failed) return 1;
    std::printf("artbake: %d frames in %s\n", baked, outDir.c_str());
    return 0;
}
