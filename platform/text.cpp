// Text fields: layout with the DejaVu fonts through SDL_ttf, which needs no
// video, so tests measure text the same way the game draws it.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/app.h"
#include "platform/display.h"
#include "platform/internal.h"

namespace plat {
namespace detail {

namespace {

// The switch has no default, so a font number outside the enum falls through to the last return
// and gets the plain sans file.
const char* fontFile(int font) {
    switch (static_cast<Font>(font)) {
        case Font::Sans:
            return "DejaVuSans.ttf";
        case Font::SansBold:
            return "DejaVuSans-Bold.ttf";
        case Font::Mono:
            return "DejaVuSansMono.ttf";
        case Font::MonoBold:
            return "DejaVuSansMono-Bold.ttf";
        case Font::Serif:
            return "DejaVuSerif.ttf";
        case Font::SerifBold:
            return "DejaVuSerif-Bold.ttf";
    }
    return "DejaVuSans.ttf";
}

// Tries SDL_ttf once per run: -1 means not tried yet, and either outcome is kept, so a failure
// warns once and is not retried.
bool ttfReady() {
    static int state = -1;
    if (state < 0) {
        state = TTF_WasInit() || TTF_Init() == 0 ? 1 : 0;
        if (!state)
            warn(std::string("text: SDL_ttf unavailable, estimating sizes: ") + TTF_GetError());
    }
    return state == 1;
}

}  // namespace

// Looks under the assets folder first. With the error code passed in, a failed lookup counts as a
// missing file instead of throwing. The system path is returned unchecked; openFont finds out
// whether it opens.
std::string fontPath(int font) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!assetsDir().empty()) {
        fs::path p = fs::path(assetsDir()) / "fonts" / fontFile(font);
        if (fs::exists(p, ec)) return p.string();
    }
    return std::string("/usr/share/fonts/truetype/dejavu/") + fontFile(font);
}

// The cache keeps null results too, so a size that failed is not opened again. It owns the fonts,
// and later calls return the same pointer, so callers must not close what they get.
TTF_Font* openFont(int font, int px) {
    static auto* cache = new std::map<std::pair<int, int>, TTF_Font*>;
    auto key = std::make_pair(font, px);
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
    TTF_Font* f = nullptr;
    if (ttfReady()) {
        f = TTF_OpenFont(fontPath(font).c_str(), px);
        if (!f) {
            static bool told = false;
            if (!told) warn("text: cannot open " + fontPath(font) + ", estimating sizes");
            told = true;
        }
    }
    (*cache)[key] = f;
    return f;
}

bool fontMetricsAvailable() {
    return openFont(0, 14) != nullptr;
}

// Fonts open at whole pixel sizes, so the width is measured at the rounded size and scaled back:
// size 12.5 measures at 13, then multiplies by 12.5 / 13. The lower bound of 1 covers sizes that
// would round to 0.
double textWidth(const std::string& utf8, int font, double size) {
    if (utf8.empty()) return 0;
    int px = std::max(1, static_cast<int>(std::floor(size + 0.5)));
    if (TTF_Font* f = openFont(font, px)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) == 0) return w * size / px;
    }
    std::size_t chars = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes. Ten characters at size
    // 20 are estimated as 10 * 20 * 0.6 = 120 wide.
    for (unsigned char ch : utf8)
        if ((ch & 0xC0) != 0x80) ++chars;
    return chars * size * 0.6;
}

}  // namespace detail

TextField::TextField(std::string t, double sz, Color c, Font f, Align a)
    : text(std::move(t)), size(sz), color(c), font(f), align(a) {}

// The stage holds the focus, and focused() compares against it, so the field has no flag of its
// own to keep in step.
void TextField::focus() {
    Stage::get().setFocus(this);
}

bool TextField::focused() const {
    return Stage::get().focus() == this;
}

namespace {
// Margin between box and text on each side; a wrapped field 100 wide has 96 left for its words.
constexpr double kGutter = 2;

// Dropping '\r' makes "\r\n" a single break. The last piece is pushed even when empty, so "a\n"
// gives "a" and an empty line.
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s) {
        if (ch == '\n') {
            out.push_back(cur);
            cur.clear();
        } else if (ch != '\r') {
            cur += ch;
        }
    }
    out.push_back(cur);
    return out;
}
}  // namespace

// Empty text gives no lines at all, but a blank paragraph inside a text keeps its empty line. A
// paragraph that fits keeps its spacing; a wrapped one is rejoined with single blanks.
std::vector<std::string> TextField::lines() const {
    std::vector<std::string> out;
    if (text.empty()) return out;
    const int f = static_cast<int>(font);
    const double avail = width - 2 * kGutter;
    for (const std::string& para : splitLines(text)) {
        if (!wordWrap || detail::textWidth(para, f, size) <= avail) {
            out.push_back(para);
            continue;
        }
        // Greedy wrap at blanks; a word wider than the box keeps a line of its own.
        std::istringstream words(para);
        std::string word, cur;
        while (words >> word) {
            std::string tryLine = cur.empty() ? word : cur + " " + word;
            // Without the check on cur, a first word wider than the box would push an empty line
            // ahead of itself.
            if (!cur.empty() && detail::textWidth(tryLine, f, size) > avail) {
                out.push_back(cur);
                cur = word;
            } else {
                cur = tryLine;
            }
        }
        out.push_back(cur);
    }
    return out;
}

TextField::Layout TextField::layout() const {
    Layout lay;
    lay.lineHeight = size * lineSpacing;
    std::vector<std::string> ls = lines();
    const int f = static_cast<int>(font);
    double textW = 0;
    std::vector<double> widths;
    for (auto& l : ls) {
        widths.push_back(detail::textWidth(l, f, size));
        textW = std::max(textW, widths.back());
    }
    // An empty field still gets the height of one line, so its box does not collapse.
    const double textH = std::max<std::size_t>(ls.size(), 1) * lay.lineHeight;
    if (autoSize) {
        double bw = wordWrap ? width : textW + 2 * kGutter;
        double bx = 0;
        // An unwrapped box shrinks around its text but stays aligned within the nominal width: for
        // width 100 and text 56, the box is 60 wide and starts at 20 when centred, 40 when
        // right-aligned.
        if (!wordWrap && align == Align::Center) bx = (width - bw) / 2;
        if (!wordWrap && align == Align::Right) bx = width - bw;
        lay.box = {bx, 0, bw, textH + 2 * kGutter};
    } else {
        lay.box = {0, 0, width, height};
    }
    const double inner = lay.box.w - 2 * kGutter;
    for (std::size_t i = 0; i < ls.size(); ++i) {
        Line line;
        line.text = ls[i];
        line.w = widths[i];
        line.x = lay.box.x + kGutter;
        // In a fixed box 100 wide, a line of 40 has 96 inside the gutters and starts at 2 + 28 =
        // 30 centred, or 2 + 56 = 58 on the right.
        if (align == Align::Center) line.x += (inner - line.w) / 2;
        if (align == Align::Right) line.x += inner - line.w;
        line.y = lay.box.y + kGutter + i * lay.lineHeight;
        lay.lines.push_back(std::move(line));
    }
    return lay;
}

// Measures the lines alone, without gutters, so empty text gives zero height here although
// contentBounds() still has room for a line.
Point TextField::textSize() const {
    Layout lay = layout();
    double w = 0;
    for (auto& l : lay.lines)
        w = std::max(w, l.w);
    return {w, lay.lines.size() * lay.lineHeight};
}

Rect TextField::contentBounds() const {
    return layout().box;
}

void TextField::drawSelf(Canvas& canvas, const Matrix& m, double alpha) const {
    canvas.drawText(*this, m, alpha);
}

}  // namespace plat
