/*
 * Converts the fish catalogue between tab-separated text and FishDataList, whose index is the
 * species number, and builds species ids from levels and numbers. LoadTsv splits the text into
 * lines, checks the header, hands each row to ParseRow and replaces the list only once every row
 * has passed. SaveTsv goes the other way: Validate, then FormatRow for each entry, then a
 * temporary file renamed over the target. ParseRow and Validate report a problem as text and
 * success as an empty string; LoadTsv logs that text, while SaveTsv just returns false.
 */
#include "game/core/FishData.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/log/Log.h"

namespace {

// Export cells arrive with spaces from hand edits and a CR from CR LF line ends.
constexpr std::string_view kNumberSpace = " \t\r\n\v\f";

// The result is a view into `text`, so it lives no longer than the text behind it. A cell of
// nothing but spaces gives an empty view, which both parsers refuse.
std::string_view TrimNumber(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kNumberSpace);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kNumberSpace);
    return text.substr(first, last - first + 1);
}

// std::from_chars ignores the locale, so a device set to a comma decimal separator still reads
// "1.5"; it also rejects a leading '+', which the export never writes.
bool ParseInt(std::string_view cell, std::int32_t& out) {
    const std::string_view t = TrimNumber(cell);
    if (t.empty()) return false;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, 10);
    // The number must use up the whole trimmed cell: " 12\r" gives 12, but "12.5" stops at the '.'
    // and is refused. A value beyond 32 bits sets `ec`. `out` is written only on success.
    if (ec != std::errc() || end != t.data() + t.size()) return false;
    out = value;
    return true;
}

bool ParseReal(std::string_view cell, float& out) {
    const std::string_view t = TrimNumber(cell);
    if (t.empty()) return false;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", hence the finite check on top of the two that
    // ParseInt makes.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

std::string Quoted(std::string_view cell) {
    constexpr std::size_t kShown = 40;  // an HTML error page must not flood the log line
    std::string q = "'";
    q.append(cell.substr(0, kShown));
    if (cell.size() > kShown) q += "...";
    q += "'";
    return q;
}

void AppendReal(std::string& out, float value) {
    // Shortest text that reads back to the same float: saving what was loaded is lossless.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc()) out.append(buffer, end);
}

}  // namespace

// Ids count from 1 within a level while `indexInLevel` counts from 0, so level 2, index 0 gives
// "FISH_LV2_001". A pair that SpeciesNumber answers with a negative number gives an empty id.
std::string FishData::SpeciesId(int level, int indexInLevel) {
    if (SpeciesNumber(level, indexInLevel) < 0) return {};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "FISH_LV%d_%03d", level, indexInLevel + 1);
    return buffer;
}

std::string FishData::SpeciesIdOfNumber(int num) {
    const int level = LevelOfSpecies(num);
    if (level == 0) return {};
    return SpeciesId(level, num - FirstSpeciesOfLevel(level));
}

// `expectedNum` is the row's position counted from 0. `out` is assigned only after every check has
// passed, so a refused row leaves it as it was.
std::string FishData::ParseRow(std::string_view row, int expectedNum, FishInformation& out) {
    std::array<std::string_view, kColumns.size()> cells{};
    std::size_t count = 0;
    std::size_t start = 0;
    // Splits at tabs until the cells are full or the row ends; anything after the last needed
    // column is ignored. An empty row still yields one empty cell, so it is reported as having 1
    // column.
    while (count < cells.size()) {
        const std::size_t tab = row.find('\t', start);
        cells[count++] =
            row.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    if (count < cells.size())
        return "has " + std::to_string(count) + " columns, needs " + std::to_string(cells.size());

    FishInformation parsed;
    // The name is kept exactly as written, spaces included; only the number cells are trimmed.
    parsed.FishName = std::string(cells[0]);
    // The order here must follow kColumns: cells 1 to 3 are the integers and cells 4 to 6 the
    // reals, and the error text takes its column name by the same index.
    std::int32_t* const ints[] = {&parsed.FishLv, &parsed.FishNum, &parsed.Price};
    for (std::size_t i = 0; i < 3; ++i)
        if (!ParseInt(cells[i + 1], *ints[i]))
            return std::string(kColumns[i + 1]) + " " + Quoted(cells[i + 1]) +
                   " is not a 32-bit decimal integer";
    float* const reals[] = {&parsed.Speed, &parsed.Area, &parsed.LimitY};
    for (std::size_t i = 0; i < 3; ++i)
        if (!ParseReal(cells[i + 4], *reals[i]))
            return std::string(kColumns[i + 4]) + " " + Quoted(cells[i + 4]) +
                   " is not a finite decimal number (use '.' as the decimal point)";

    // Readers index the list by species number and key pools by level, so a row that disagrees
    // with its position or names no level would silently corrupt every lookup after it.
    if (parsed.FishLv < kMinLevel || parsed.FishLv > kMaxLevel)
        return "FishLv " + std::to_string(parsed.FishLv) + " is outside 1..6";
    if (parsed.FishNum != expectedNum)
        return "FishNum " + std::to_string(parsed.FishNum) + " is not its position " +
               std::to_string(expectedNum);
    // A species' level is fixed by its place in the numbering: the pool's queue, the spawning band
    // and the hub's live counter of that level were all made from it, so a row that moved the
    // species would leave those counting fish of one level under another.
    if (LevelOfSpecies(expectedNum) != 0 && parsed.FishLv != LevelOfSpecies(expectedNum))
        return "FishLv " + std::to_string(parsed.FishLv) + " is not the level " +
               std::to_string(LevelOfSpecies(expectedNum)) + " that species " + std::to_string(expectedNum) +
               " holds";
    // A catch pays its price; a negative one would take money away.
    if (parsed.Price < 0) return "Price " + std::to_string(parsed.Price) + " is below 0";

    out = std::move(parsed);
    return {};
}

// Writes the columns in the order ParseRow reads them, with no line end. A name holding a tab, CR
// or LF gives nullopt, because it would split into extra cells or lines when read back.
std::optional<std::string> FishData::FormatRow(const FishInformation& info) {
    if (info.FishName.find_first_of("\t\r\n") != std::string::npos) return std::nullopt;
    std::string row = info.FishName;
    for (std::int32_t v : {info.FishLv, info.FishNum, info.Price}) {
        row += '\t';
        row += std::to_string(v);
    }
    for (float v : {info.Speed, info.Area, info.LimitY}) {
        row += '\t';
        AppendReal(row, v);
    }
    return row;
}

// The size is checked first, so an empty list is refused too. Rows are numbered from 0 here, the
// same as FishNum.
std::string FishData::Validate() const {
    if (FishDataList.size() != static_cast<std::size_t>(kSpeciesCount))
        return "has " + std::to_string(FishDataList.size()) + " rows, needs " + std::to_string(kSpeciesCount);
    for (std::size_t i = 0; i < FishDataList.size(); ++i) {
        const FishInformation& f = FishDataList[i];
        if (f.FishNum != static_cast<int>(i))
            return "row " + std::to_string(i) + " has FishNum " + std::to_string(f.FishNum);
        if (f.FishLv != LevelOfSpecies(static_cast<int>(i)))
            return "row " + std::to_string(i) + " has FishLv " + std::to_string(f.FishLv);
        if (f.Price < 0) return "row " + std::to_string(i) + " has Price " + std::to_string(f.Price);
    }
    return {};
}

bool FishData::LoadTsv(const std::string& path, engine::Log& log) {
    // Binary mode leaves CR LF line ends as they are; the CR stays on a line's last cell and is
    // trimmed when that cell is read.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log.Error("FishData: cannot open the catalogue '" + path + "'");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    // One final line end is dropped, or it would count as an extra empty row. A further blank line
    // remains and fails the line count.
    if (!content.empty() && content.back() == '\n') content.pop_back();

    std::vector<std::string_view> rows;
    // The rows are views into `content`, which must not change from here until the last one is
    // parsed.
    std::string_view rest(content);
    for (;;) {
        const std::size_t lf = rest.find('\n');
        rows.push_back(rest.substr(0, lf));
        if (lf == std::string_view::npos) break;
        rest.remove_prefix(lf + 1);
    }
    const std::string where = "FishData: catalogue '" + path + "' ";
    if (rows.size() != static_cast<std::size_t>(kSpeciesCount) + 1) {
        log.Error(where + "has " + std::to_string(rows.size()) + " lines, needs a header and " +
                  std::to_string(kSpeciesCount) + " rows");
        return false;
    }
    std::string_view header = rows[0];
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        const std::size_t tab = header.find('\t');
        // When the header runs out of columns the name is empty and fails the comparison. Columns
        // after the expected ones are not looked at.
        const std::string_view name = TrimNumber(header.substr(0, tab));
        if (name != kColumns[c]) {
            log.Error(where + "header column " + std::to_string(c) + " is " + Quoted(name) + ", expected '" +
                      std::string(kColumns[c]) + "'");
            return false;
        }
        header = tab == std::string_view::npos ? std::string_view{} : header.substr(tab + 1);
    }

    // Filled aside, so a bad row leaves the catalogue loaded earlier in place.
    std::vector<FishInformation> list(static_cast<std::size_t>(kSpeciesCount));
    for (int i = 0; i < kSpeciesCount; ++i) {
        const std::string reason =
            ParseRow(rows[static_cast<std::size_t>(i) + 1], i, list[static_cast<std::size_t>(i)]);
        if (!reason.empty()) {
            // Counts data rows from 1 without the header: species 0 is "row 1", the second line of
            // the text.
            log.Error(where + "row " + std::to_string(i + 1) + ": " + reason);
            return false;
        }
    }
    FishDataList = std::move(list);
    return true;
}

// Everything is formatted in memory before a file is opened, so a list that fails Validate or a
// name that cannot be written touches nothing on disk.
bool FishData::SaveTsv(const std::string& path) const {
    if (!Validate().empty()) return false;
    std::string out;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        if (c > 0) out += '\t';
        out += kColumns[c];
    }
    for (const FishInformation& info : FishDataList) {
        const std::optional<std::string> row = FormatRow(info);
        if (!row) return false;
        // The line end goes before each row, so the text ends without one; LoadTsv accepts either
        // form.
        out += '\n';
        out += *row;
    }

    // The file at `path` is left alone until the rename, so a failed write cannot leave it half
    // written. Sharing its directory lets the rename work without moving data between file
    // systems.
    const std::string temporary = path + ".saving";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        // Pushes out the buffered bytes so that a full disk shows in the stream's state before the
        // check below.
        file.flush();
        if (!file) {
            file.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The block above has closed the file by now, so the rename does not act on an open one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
