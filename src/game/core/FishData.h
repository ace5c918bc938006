#pragma once
// The fish catalogue asset: 45 rows indexed by species number, plus the species numbering that
// the pool keys, the fish book and the saved keys share.
//
// The asset ships as tab-separated text of the same form as the spreadsheet export (a header row
// and one row of seven columns per species), so a refreshed sheet can be saved straight back over it
// and reviewed as a plain diff.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/FishInformation.h"

namespace engine {
class Log;
}

class FishData {
public:
    /// Species per level, level 1 first (index 0); their sum is kSpeciesCount.
    static constexpr std::array<int, 6> kSpeciesPerLevel{14, 12, 9, 5, 4, 1};
    /// Number of catalogue rows (species numbers 0..44).
    static constexpr int kSpeciesCount = 45;
    /// Lowest and highest fish level.
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 6;
    /// Column names of the header row, in column order.
    static constexpr std::array<std::string_view, 7> kColumns{"FishName", "FishLv", "FishNum", "Price",
                                                              "Speed",    "Area",   "LimitY"};

    /// Number of species of `level` (1..6); 0 for any other level.
    static constexpr int SpeciesCountOfLevel(int level) {
        return level >= kMinLevel && level <= kMaxLevel
                   ? kSpeciesPerLevel[static_cast<std::size_t>(level - 1)]
                   : 0;
    }
    /// Species number of the first species of `level` (1..6): 0, 14, 26, 35, 40, 44. -1 for any other level.
    static constexpr int FirstSpeciesOfLevel(int level) {
        if (level < kMinLevel || level > kMaxLevel) return -1;
        int first = 0;
        for (int l = kMinLevel; l < level; ++l) first += SpeciesCountOfLevel(l);
        return first;
    }
    /// Level (1..6) that the numbering gives species number `num`; 0 when `num` is outside 0..44.
    static constexpr int LevelOfSpecies(int num) {
        if (num < 0) return 0;
        for (int l = kMinLevel; l <= kMaxLevel; ++l)
            if (num < FirstSpeciesOfLevel(l) + SpeciesCountOfLevel(l)) return l;
        return 0;
    }
    /// Species number of the species at 0-based `indexInLevel` of `level`; -1 when either is out of range.
    static constexpr int SpeciesNumber(int level, int indexInLevel) {
        if (indexInLevel < 0 || indexInLevel >= SpeciesCountOfLevel(level)) return -1;
        return FirstSpeciesOfLevel(level) + indexInLevel;
    }

    /// Pool key and object name of a species: SpeciesId(1, 0) is "FISH_LV1_001". `indexInLevel` is
    /// 0-based; empty text when the level or index is out of range.
    static std::string SpeciesId(int level, int indexInLevel);
    /// SpeciesId of species number `num` (0..44); empty text when out of range.
    static std::string SpeciesIdOfNumber(int num);

    /// Parses one data row (seven or more tab-separated columns, extra ones ignored) into `out`.
    /// Returns an empty text on success; otherwise the reason, and `out` is left untouched.
    /// The name is taken verbatim; white space around numbers (a CR of CR LF line ends included)
    /// is ignored; a level outside 1..6, a species number other than `expectedNum`, a level other than
    /// the one the numbering gives `expectedNum` (when it is 0..44) and a negative price are refused.
    static std::string ParseRow(std::string_view row, int expectedNum, FishInformation& out);
    /// One data row in the shipped form (no line end); nullopt when the name holds a tab, CR or LF,
    /// which the form cannot carry.
    static std::optional<std::string> FormatRow(const FishInformation& info);

    /// Replaces the list with the 45 rows of the catalogue file at `path` (header + 45 rows; one
    /// trailing line end is allowed, as editors add it). On any fault logs one error naming the row
    /// and returns false with the list unchanged.
    bool LoadTsv(const std::string& path, engine::Log& log);
    /// Writes the list in the same form (header, then one row per entry, LF between rows and none
    /// after the last, as the export has it). Writes a sibling temporary file and renames it over
    /// `path`, so a failed write never leaves a half catalogue. False when the list is not 45
    /// well-numbered rows, a name cannot be written, or the file cannot be written.
    bool SaveTsv(const std::string& path) const;

    /// Empty when the list is 45 rows whose FishNum equals their index, whose level is the one the
    /// numbering gives that index and whose price is not negative; otherwise the first fault found.
    std::string Validate() const;

    /// The catalogue rows, indexed by species number; empty until loaded.
    std::vector<FishInformation> FishDataList;
};
