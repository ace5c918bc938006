/*
 * Cuts a string into coloured runs in one left-to-right scan, with a fixed-size stack of colours
 * for nested spans. At each '<' ParseMarkup tries an opening tag, whose colour is read by
 * ParseColor, then a closing one; what matches neither stays in the current run. Runs are views
 * into the source, so it must outlive them, whereas PlainText joins them into a string of its own.
 */
#include "engine/ui/TextMarkup.h"

#include <array>
#include <cctype>

namespace engine::ui {

namespace {

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for negative values, which UTF-8 bytes are where char
    // is signed.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};
// The common web values, which is what designers expect these names to mean.
constexpr std::array<NamedColor, 9> kNames{{{"red", 0xFF0000},
                                            {"green", 0x008000},
                                            {"blue", 0x0000FF},
                                            {"white", 0xFFFFFF},
                                            {"black", 0x000000},
                                            {"yellow", 0xFFFF00},
                                            {"aqua", 0x00FFFF},
                                            {"cyan", 0x00FFFF},
                                            {"orange", 0xFFA500}}};

/// Length of the opening tag at the start of `s` and its colour, or 0 when it is not one.
std::size_t MatchOpen(std::string_view s, render::Color& color) {
    if (s.size() < kOpen.size() || !EqualsNoCase(s.substr(0, kOpen.size()), kOpen)) return 0;
    const std::size_t end = s.find('>', kOpen.size());
    if (end == std::string_view::npos) return 0;
    if (!ParseColor(s.substr(kOpen.size(), end - kOpen.size()), color)) return 0;
    // The length includes the '>': for the colour red it is found at index 10, so 11 characters
    // are consumed.
    return end + 1;
}

bool MatchClose(std::string_view s) {
    return s.size() >= kClose.size() && EqualsNoCase(s.substr(0, kClose.size()), kClose);
}

}  // namespace

bool ParseColor(std::string_view value, render::Color& out) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        std::uint32_t v = 0;
        for (char c : hex) {
            const int d = HexDigit(c);
            if (d < 0) return false;
            // Each digit moves the earlier ones up four bits: "1A" gives 1, then 26. Eight digits
            // exactly fill the 32 bits.
            v = (v << 4) | static_cast<std::uint32_t>(d);
        }
        out = hex.size() == 6 ? render::Rgb(v) : render::Rgba(v);
        return true;
    }
    for (const NamedColor& n : kNames)
        if (EqualsNoCase(value, n.name)) {
            out = render::Rgb(n.rgb);
            return true;
        }
    return false;
}

void ParseMarkup(std::string_view source, std::vector<TextRun>& runs) {
    runs.clear();
    std::array<render::Color, kMaxColorNesting> stack{};
    int depth = 0;
    std::size_t runStart = 0;
    // Ends the current run at `end` with the innermost open colour, so it has to be called before
    // depth or the stack changes.
    auto flush = [&](std::size_t end) {
        if (end > runStart)
            runs.push_back(TextRun{
                source.substr(runStart, end - runStart),
                depth > 0 ? stack[static_cast<std::size_t>(depth - 1)] : render::Color(1.0f), depth > 0});
    };
    std::size_t i = 0;
    while (i < source.size()) {
        if (source[i] != '<') {
            ++i;
            continue;
        }
        const std::string_view rest = source.substr(i);
        render::Color color;
        if (depth < kMaxColorNesting) {
            if (const std::size_t len = MatchOpen(rest, color)) {
                flush(i);
                stack[static_cast<std::size_t>(depth++)] = color;
                i += len;
                runStart = i;
                continue;
            }
        }
        if (depth > 0 && MatchClose(rest)) {
            flush(i);
            --depth;
            i += kClose.size();
            runStart = i;
            continue;
        }
        // Advances by one character only, so a valid tag starting right after a stray '<' is still
        // found.
        ++i;  // not a tag we know: it stays in the run as text
    }
    // The text after the last tag has nothing behind it to flush it.
    flush(source.size());
}

std::string PlainText(std::string_view source) {
    std::vector<TextRun> runs;
    ParseMarkup(source, runs);
    std::string out;
    // Removing tags can only shorten the text, so this one reservation is enough for the appends.
    out.reserve(source.size());
    for (const TextRun& r : runs) out.append(r.text);
    return out;
}

}  // namespace engine::ui
