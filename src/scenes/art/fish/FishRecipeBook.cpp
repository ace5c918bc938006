#include "scenes/art/fish/FishRecipeBook.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/log/Log.h"

namespace scenes::art {

namespace {

using engine::render::Color;
using nlohmann::json;

// The names the file spells each choice with, in the order of the enum's values.
constexpr std::array<const char*, 2> kBodyNames = {"profile", "ray"};
// Choice casts a name's index straight to the enum, so "lunate" at index 2 becomes
// TailKind::Lunate. Inserting or reordering on one side only would silently shift the later kinds.
constexpr std::array<const char*, 9> kTailNames = {"none",  "forked", "lunate", "rounded", "truncate",
                                                   "shark", "lobed",  "whip",   "veil"};
constexpr std::array<const char*, 10> kFinNames = {"none",   "triangle", "rounded", "spiny", "sail",
                                                   "ribbon", "falcate",  "crest",   "lion",  "veil"};
constexpr std::array<const char*, 6> kPectoralNames = {"none", "small", "long", "lobed", "lion", "shark"};
// The length is written out, so it must grow with the list: a length larger than the list would
// leave null pointers at the end for Choice to compare with.
constexpr std::array<const char*, 15> kPatternNames = {
    "none",   "bands",   "stripe", "spots",    "mottle", "tigerBars", "scales", "lights",
    "marble", "saddles", "stars",  "chevrons", "fade",   "eyeSpot",   "rim"};
constexpr std::array<const char*, 3> kEyeNames = {"plain", "hollow", "glow"};
constexpr std::array<const char*, 4> kShieldNames = {"none", "clear", "iron", "bone"};

// Ranges a value must fall in. They are wider than any species needs, and only keep the painter
// out of trouble: a picture grows with the length and with how far shapes reach in fish units,
// and counts set how many shapes are drawn.
constexpr float kMaxLength = 20.0f;  ///< world units; the level-6 giant is 9
// Also bounds a fin's rake, on both sides of zero.
constexpr float kMaxReach = 2.0f;    ///< fish units, for heights, spreads, sizes and the bill
constexpr int kMaxCount = 64;        ///< spines, pattern marks, scutes, finlets, gill slits

// Used for the limits in range messages; %g drops trailing zeros, so 20.0f reads "20" where
// std::to_string would give "20.000000".
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Gives 0..15, or -1 for a character that is no hex digit; 'c' gives 12.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// "#rrggbb" as an opaque colour; nothing when the text is anything else.
std::optional<Color> ParseHex(const std::string& text) {
    // The length is tested first, which keeps text[0] and the loop's indices 1..6 inside the
    // string.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t rgb = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0) return std::nullopt;
        // Each digit moves the earlier ones up four bits: "#5f8fb8" goes 0x5, 0x5f, 0x5f8 and so
        // on to 0x5f8fb8. Six digits fill 24 bits, so nothing overflows.
        rgb = (rgb << 4) | static_cast<std::uint32_t>(d);
    }
    return engine::render::Rgb(rgb);
}

/// Reads one species' entry field by field; the first fault stops the reading and is kept, named
/// by its dotted field path.
class EntryReader {
public:
    bool ok() const { return fault_.empty(); }
    const std::string& fault() const { return fault_; }

    // Null means either that the key is missing, now recorded as the fault, or that an earlier
    // fault stopped the reading. Callers just return on null, and that is how one fault silences
    // the rest. The pointer looks into the parsed document and lasts only as long as it does.
    const json* Field(const json& object, const std::string& key, const std::string& path) {
        if (!ok()) return nullptr;
        const auto it = object.find(key);
        if (it == object.end()) {
            Fail(path, "is missing");
            return nullptr;
        }
        return &*it;
    }

    // Both limits are inclusive, whole numbers such as 1 are accepted, and `out` keeps its old
    // value on a fault. The check follows the narrowing to float, so 1.00000001 counts as 1.
    void Real(const json& object, const std::string& key, const std::string& prefix, float& out, float lo,
              float hi) {
        const std::string path = prefix + key;
        const json* v = Field(object, key, path);
        if (!v) return;
        if (!v->is_number()) return Fail(path, "is not a number");
        const float f = v->get<float>();
        if (!(f >= lo && f <= hi))  // also refuses NaN
            return Fail(path, "is " + v->dump() + ", outside " + Number(lo) + ".." + Number(hi));
        out = f;
    }

    void Integer(const json& object, const std::string& key, const std::string& prefix, int& out, int lo,
                 int hi) {
        const std::string path = prefix + key;
        const json* v = Field(object, key, path);
        if (!v) return;
        // Goes by how the number is spelled: 3 passes, 3.0 is refused.
        if (!v->is_number_integer()) return Fail(path, "is not a whole number");
        // The parser holds non-negative numbers as unsigned 64-bit, and the largest of them would
        // turn negative in a long long. Capping at 2^30 first keeps them positive and well above
        // kMaxCount, so 18446744073709551615 is refused for being too large.
        const long long n =
            v->is_number_unsigned()
                ? static_cast<long long>(std::min<std::uint64_t>(v->get<std::uint64_t>(), 1u << 30))
                : v->get<long long>();
        if (n < lo || n > hi)
            return Fail(path,
                        "is " + v->dump() + ", outside " + std::to_string(lo) + ".." + std::to_string(hi));
        out = static_cast<int>(n);
    }

    // Takes no prefix, since flags occur only among an entry's own fields: the key is the whole
    // path.
    void Flag(const json& object, const std::string& key, bool& out) {
        const json* v = Field(object, key, key);
        if (!v) return;
        if (!v->is_boolean()) return Fail(key, "is not true or false");
        out = v->get<bool>();
    }

    // Matching is exact, including case. A value that is not a string skips the search and ends in
    // the same message as an unknown name, which lists every accepted spelling.
    template <typename Enum, std::size_t N>
    void Choice(const json& object, const std::string& key, const std::string& prefix, Enum& out,
                const std::array<const char*, N>& names) {
        const std::string path = prefix + key;
        const json* v = Field(object, key, path);
        if (!v) return;
        if (v->is_string()) {
            const std::string& text = v->get_ref<const std::string&>();
            for (std::size_t i = 0; i < N; ++i)
                if (text == names[i]) {
                    out = static_cast<Enum>(i);
                    return;
                }
        }
        std::string known;
        for (std::size_t i = 0; i < N; ++i) known += (i ? ", " : "") + std::string(names[i]);
        Fail(path, "is " + v->dump() + ", not one of " + known);
    }

    /// "#rrggbb" (opaque), {"rgb": "#rrggbb", "alpha": a} or [r, g, b, a], each in 0..1.
    void Colour(const json& object, const std::string& key, const std::string& prefix, Color& out) {
        const std::string path = prefix + key;
        const json* v = Field(object, key, path);
        if (!v) return;
        const char* const form =
            "is not a colour (\"#rrggbb\", {\"rgb\": \"#rrggbb\", \"alpha\": a} or [r, g, b, a])";
        if (v->is_string()) {
            const std::optional<Color> c = ParseHex(v->get<std::string>());
            if (!c) return Fail(path, form);
            out = *c;
            return;
        }
        if (v->is_object()) {
            const auto rgb = v->find("rgb");
            if (rgb == v->end() || !rgb->is_string() || !ParseHex(rgb->get<std::string>()))
                return Fail(path, form);
            // Built in a local copy, so a bad alpha leaves `out` untouched. ParseHex has already
            // succeeded on this text, which makes the dereference valid, and Real then replaces
            // the opaque alpha or records a fault such as "back.alpha".
            Color c = *ParseHex(rgb->get<std::string>());
            Real(*v, "alpha", path + ".", c.a, 0.0f, 1.0f);
            if (ok()) out = c;
            return;
        }
        // All four channels must pass before `out` is assigned, so a bad third channel does not
        // leave a half-changed colour.
        if (v->is_array() && v->size() == 4) {
            Color c;
            for (int i = 0; i < 4; ++i) {
                const json& channel = (*v)[static_cast<std::size_t>(i)];
                if (!channel.is_number()) return Fail(path, form);
                c[i] = channel.get<float>();
                if (!(c[i] >= 0.0f && c[i] <= 1.0f)) return Fail(path, "has a channel outside 0..1");
            }
            out = c;
            return;
        }
        Fail(path, form);
    }

    // The prefix makes a nested fault read as "dorsal.height". Fields before the fault are already
    // stored in `out` by then, which is harmless because Load drops the whole recipe.
    void Fin(const json& entry, const std::string& key, FinRecipe& out) {
        const json* v = Field(entry, key, key);
        if (!v) return;
        if (!v->is_object()) return Fail(key, "is not an object");
        const std::string prefix = key + ".";
        Choice(*v, "kind", prefix, out.kind, kFinNames);
        Real(*v, "from", prefix, out.from, 0.0f, 1.0f);
        Real(*v, "to", prefix, out.to, 0.0f, 1.0f);
        Real(*v, "height", prefix, out.height, 0.0f, kMaxReach);
        Real(*v, "rake", prefix, out.rake, -kMaxReach, kMaxReach);
        Integer(*v, "spines", prefix, out.spines, 0, kMaxCount);
    }

    // `place` allows -1..1 because it serves both as a stripe's height and as an eye spot's
    // station.
    void Pattern(const json& entry, const std::string& key, PatternRecipe& out) {
        const json* v = Field(entry, key, key);
        if (!v) return;
        if (!v->is_object()) return Fail(key, "is not an object");
        const std::string prefix = key + ".";
        Choice(*v, "kind", prefix, out.kind, kPatternNames);
        Colour(*v, "colour", prefix, out.colour);
        Integer(*v, "count", prefix, out.count, 0, kMaxCount);
        Real(*v, "size", prefix, out.size, 0.0f, 1.0f);
        Real(*v, "place", prefix, out.place, -1.0f, 1.0f);
        Real(*v, "alpha", prefix, out.alpha, 0.0f, 1.0f);
    }

private:
    // Keeps the first fault only. The text is never empty, which ok() relies on, and returning
    // void lets callers write `return Fail(...)`.
    void Fail(const std::string& path, const std::string& what) {
        if (ok()) fault_ = "\"" + path + "\" " + what;
    }
    // Empty means no fault so far.
    std::string fault_;
};

/// Every field of one entry, in FishRecipe's order; a field is never optional, so a typo in a
/// name shows up as that field missing.
FishRecipe ReadRecipe(const json& e, EntryReader& in) {
    FishRecipe r;
    const std::string top;  // the entry's own fields have no prefix
    // Every call below runs even after a fault, doing nothing. The fault reported is therefore the
    // first in this order, not in the file's: with "top" and "eye" both bad, the message names
    // "top".
    in.Real(e, "length", top, r.length, 0.05f, kMaxLength);
    in.Choice(e, "body", top, r.body, kBodyNames);
    in.Real(e, "top", top, r.top, 0.0f, kMaxReach);
    in.Real(e, "bottom", top, r.bottom, 0.0f, kMaxReach);
    in.Real(e, "peak", top, r.peak, -1.0f, 1.0f);
    in.Real(e, "nose", top, r.nose, 0.25f, 8.0f);
    in.Real(e, "taper", top, r.taper, 0.25f, 8.0f);
    in.Real(e, "tailRoot", top, r.tailRoot, 0.0f, 1.0f);
    in.Real(e, "tailX", top, r.tailX, -1.0f, 1.0f);
    in.Real(e, "snoutY", top, r.snoutY, -1.0f, 1.0f);
    in.Real(e, "brow", top, r.brow, 0.0f, 1.0f);
    in.Colour(e, "back", top, r.back);
    in.Colour(e, "belly", top, r.belly);
    in.Colour(e, "fin", top, r.fin);
    // A plain hex string is opaque, so asking for the darkened back colour takes the object or
    // array form with alpha 0. The same goes for an entry without a glow.
    in.Colour(e, "outline", top, r.outline);
    in.Choice(e, "tail", top, r.tail, kTailNames);
    in.Real(e, "tailSpread", top, r.tailSpread, 0.0f, kMaxReach);
    in.Real(e, "fork", top, r.fork, 0.0f, 1.0f);
    in.Fin(e, "dorsal", r.dorsal);
    in.Fin(e, "dorsal2", r.dorsal2);
    in.Fin(e, "anal", r.anal);
    in.Choice(e, "pectoral", top, r.pectoral, kPectoralNames);
    in.Real(e, "pectoralSize", top, r.pectoralSize, 0.0f, kMaxReach);
    in.Pattern(e, "pattern", r.pattern);
    in.Pattern(e, "pattern2", r.pattern2);
    in.Pattern(e, "pattern3", r.pattern3);
    in.Real(e, "eye", top, r.eye, 0.0f, 0.5f);
    in.Real(e, "eyeU", top, r.eyeU, 0.0f, 1.0f);
    in.Real(e, "eyeY", top, r.eyeY, -1.0f, 1.0f);
    in.Choice(e, "eyeKind", top, r.eyeKind, kEyeNames);
    in.Colour(e, "iris", top, r.iris);
    in.Real(e, "mouth", top, r.mouth, 0.0f, 1.0f);
    in.Flag(e, "teeth", r.teeth);
    in.Real(e, "bill", top, r.bill, 0.0f, kMaxReach);
    in.Flag(e, "lure", r.lure);
    in.Flag(e, "barbel", r.barbel);
    in.Flag(e, "tailLamp", r.tailLamp);
    in.Flag(e, "lateralLine", r.lateralLine);
    in.Flag(e, "twinEyes", r.twinEyes);
    in.Integer(e, "scutes", top, r.scutes, 0, kMaxCount);
    in.Integer(e, "finlets", top, r.finlets, 0, kMaxCount);
    in.Integer(e, "gillSlits", top, r.gillSlits, 0, kMaxCount);
    in.Colour(e, "glow", top, r.glow);
    in.Choice(e, "shield", top, r.shield, kShieldNames);
    in.Colour(e, "shieldColour", top, r.shieldColour);
    return r;
}

}  // namespace

int SpeciesLevel(int speciesNumber) {
    return FishData::LevelOfSpecies(speciesNumber);
}

std::string SpeciesIdentifier(int speciesNumber) {
    return FishData::SpeciesIdOfNumber(speciesNumber);
}

// An out-of-range level is clamped to the nearest end, so 0 is treated as 1; level 3 takes index 2
// and a length of 2.3.
FishRecipe FallbackRecipe(int level) {
    // Bright against the sea at every depth, and told apart by level at a glance.
    static constexpr std::array<std::uint32_t, kLevelCount> kBack = {0x5f8fb8, 0x4fa37f, 0xc98a3a,
                                                                     0xa860a8, 0x3ab8c8, 0xc8503a};
    static constexpr std::array<float, kLevelCount> kLength = {1.0f, 1.6f, 2.3f, 3.0f, 3.8f, 9.0f};
    const auto i = static_cast<std::size_t>(std::clamp(level, 1, kLevelCount) - 1);
    FishRecipe r;
    r.length = kLength[i];
    r.back = engine::render::Rgb(kBack[i]);
    // Moves each channel 60% of the way to white: 0.5 becomes 0.5 * 0.4 + 0.6 = 0.8.
    r.belly = glm::mix(r.back, Color(1.0f), 0.6f);
    r.fin = r.back;
    // Cleared by hand because the default is a small pectoral fin. The other fins and the patterns
    // already default to None.
    r.pectoral = PectoralKind::None;
    return r;
}

// Fills every slot before anything is read, so Load can return at any point with a complete book.
FishRecipeBook::FishRecipeBook() {
    for (int i = 0; i < kSpeciesCount; ++i)
        recipes_[static_cast<std::size_t>(i)] = FallbackRecipe(SpeciesLevel(i));
    fallback_.fill(true);
}

FishRecipeBook FishRecipeBook::LoadFromAssets(const std::string& assetDir, engine::Log& log) {
    return Load(assetDir + "/" + kFishRecipeFile, log);
}

// Does not report failure to the caller: the book is usable whatever happens, the log says what
// went wrong, and IsFallback tells which species are plain.
FishRecipeBook FishRecipeBook::Load(const std::string& path, engine::Log& log) {
    FishRecipeBook book;
    const std::string where = "FishRecipeBook: '" + path + "' ";
    const std::string allPlain = "; every species is drawn plain";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log.Error(where + "cannot be read" + allPlain);
        return book;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The false turns exceptions off, so broken text comes back as a discarded value, tested next.
    const json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded()) {
        log.Error(where + "is not valid JSON" + allPlain);
        return book;
    }
    // find is used only on an object; the test below checks is_object again first, so `list` is
    // not dereferenced for any other root.
    const auto list = root.is_object() ? root.find("species") : root.end();
    if (!root.is_object() || list == root.end() || !list->is_array()) {
        log.Error(where + "has no \"species\" list" + allPlain);
        return book;
    }
    // The count must match exactly, because a position in the list is a species number; it also
    // keeps the loop's indexing within the list.
    if (list->size() != static_cast<std::size_t>(kSpeciesCount)) {
        log.Error(where + "has " + std::to_string(list->size()) + " species, needs " +
                  std::to_string(kSpeciesCount) + allPlain);
        return book;
    }
    for (int i = 0; i < kSpeciesCount; ++i) {
        const json& entry = (*list)[static_cast<std::size_t>(i)];
        const std::string which = "species " + std::to_string(i);
        // Made anew for each entry, or one species' fault would block all the later ones.
        EntryReader reader;
        if (!entry.is_object()) {
            log.Error(where + which + " is not an object; it is drawn plain");
            continue;
        }
        // The number and name are checked so that a species moved or deleted in the list is caught
        // rather than every later species drawn as its neighbour.
        int number = -1;
        // A missing or bad number is a reader fault, reported further down. The check after it
        // handles a valid number in the wrong place, such as 8 at position 7.
        reader.Integer(entry, "number", "", number, 0, kSpeciesCount - 1);
        if (reader.ok() && number != i) {
            log.Error(where + which + " says \"number\" " + std::to_string(number) + "; it is drawn plain");
            continue;
        }
        // Null here if the number already failed, in which case the final message goes without the
        // name.
        const json* name = reader.Field(entry, "name", "name");
        if (name && !name->is_string()) {
            log.Error(where + which + " \"name\" is not a text; it is drawn plain");
            continue;
        }
        const FishRecipe recipe = ReadRecipe(entry, reader);
        if (!reader.ok()) {
            const std::string named = name ? " (" + name->get<std::string>() + ")" : "";
            log.Error(where + which + named + ": " + reader.fault() + "; it is drawn plain");
            continue;
        }
        // Reached only by a faultless entry; recipe and flag change together so that IsFallback
        // agrees with Recipe.
        book.recipes_[static_cast<std::size_t>(i)] = recipe;
        book.fallback_[static_cast<std::size_t>(i)] = false;
    }
    return book;
}

// An unknown number gets a static recipe of plain defaults, so the returned reference stays valid.
// Otherwise it refers to the book's own storage and must not outlive the book.
const FishRecipe& FishRecipeBook::Recipe(int speciesNumber) const {
    static const FishRecipe placeholder{};
    if (speciesNumber < 0 || speciesNumber >= kSpeciesCount) return placeholder;
    return recipes_[static_cast<std::size_t>(speciesNumber)];
}

// Out-of-range numbers count as fallback, matching the placeholder Recipe gives for them.
bool FishRecipeBook::IsFallback(int speciesNumber) const {
    if (speciesNumber < 0 || speciesNumber >= kSpeciesCount) return true;
    return fallback_[static_cast<std::size_t>(speciesNumber)];
}

}  // namespace scenes::art
