/*
 * Resolves a dotted path to a value inside a JSON tree and compares that value with text from a
 * script. LookupPath splits the path and walks down the tree, returning a pointer into it or null
 * when nothing matches. Compare picks the comparison by the kind of the actual value, not of the
 * written one, and CompareValue reduces its answer to pass or not.
 */
#include "app/StateQuery.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace app {

namespace {

// Empty parts are kept: "a..b" gives "a", "" and "b", and an empty path gives one empty part, so
// the result has at least one element.
std::vector<std::string> SplitDots(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

// For "prefs.SOUND" the key "prefs.SOUND" is tried first, then "prefs" with "SOUND" left for the
// next level. If a longer key exists but the rest of the path fails beneath it, the loop goes on
// to shorter keys.
const nlohmann::json* Walk(const nlohmann::json& node, const std::vector<std::string>& parts, size_t from) {
    if (from == parts.size()) return &node;
    if (node.is_object()) {
        // Longest key first, so "UiManager.MoneyText" wins over "UiManager".
        for (size_t to = parts.size(); to > from; --to) {
            std::string key = parts[from];
            for (size_t i = from + 1; i < to; ++i) key += "." + parts[i];
            auto it = node.find(key);
            if (it != node.end())
                if (const nlohmann::json* hit = Walk(*it, parts, to)) return hit;
        }
        return nullptr;
    }
    if (node.is_array()) {
        const std::string& p = parts[from];
        if (p == "length" || p == "size") {
            // The size is not a node of the tree, so the returned pointer refers to this holder.
            // The next length lookup on the same thread overwrites it; use or copy the value
            // first.
            static thread_local nlohmann::json sizeHolder;
            sizeHolder = node.size();
            return from + 1 == parts.size() ? &sizeHolder : nullptr;
        }
        size_t index = 0;
        auto [ptr, ec] = std::from_chars(p.data(), p.data() + p.size(), index);
        // The whole part must be a decimal index within the array: "3x" and "-1" find nothing, and
        // with 45 rows 44 is the last that does.
        if (ec != std::errc() || ptr != p.data() + p.size() || index >= node.size()) return nullptr;
        return Walk(node[index], parts, from + 1);
    }
    return nullptr;
}

template <class T>
bool Apply(const T& a, const std::string& op, const T& b) {
    if (op == "==") return a == b;
    if (op == "!=") return !(a == b);
    if (op == "<") return a < b;
    if (op == "<=") return a < b || a == b;
    if (op == ">") return b < a;
    if (op == ">=") return b < a || a == b;
    return false;
}

}  // namespace

const nlohmann::json* LookupPath(const nlohmann::json& root, const std::string& path) {
    return Walk(root, SplitDots(path), 0);
}

Comparison Compare(const nlohmann::json& actual, const std::string& op, const std::string& expected,
                   bool quoted) {
    auto verdict = [](bool holds) { return holds ? Comparison::Holds : Comparison::Fails; };
    if (actual.is_number()) {
        double want = 0;
        auto [p, ec] = std::from_chars(expected.data(), expected.data() + expected.size(), want);
        if (quoted || ec != std::errc() || p != expected.data() + expected.size())
            return Comparison::KindMismatch;
        const double have = actual.get<double>();
        // The tolerance grows with the expected value: about 0.0001 near 1, and 0.1001 at 1000000.
        // The strict operators exclude this band, so 5.00005 is equal to 5 and not greater than
        // it.
        const bool equal = std::fabs(have - want) <= 1e-4 + 1e-7 * std::fabs(want);
        if (op == "==") return verdict(equal);
        if (op == "!=") return verdict(!equal);
        if (op == "<") return verdict(have < want && !equal);
        if (op == "<=") return verdict(have < want || equal);
        if (op == ">") return verdict(have > want && !equal);
        if (op == ">=") return verdict(have > want || equal);
        return Comparison::Fails;
    }
    if (actual.is_boolean()) {
        bool want;
        if (!quoted && (expected == "true" || expected == "1"))
            want = true;
        else if (!quoted && (expected == "false" || expected == "0"))
            want = false;
        else
            return Comparison::KindMismatch;
        return verdict(Apply(actual.get<bool>() ? 1 : 0, op, want ? 1 : 0));
    }
    // Null, arrays and objects are compared as their JSON text, so a null matches the written word
    // null. Order here is by character, which puts "10" before "9".
    const std::string have = actual.is_string() ? actual.get<std::string>() : actual.dump();
    return verdict(Apply(have, op, expected));
}

bool CompareValue(const nlohmann::json& actual, const std::string& op, const std::string& expected,
                  bool quoted) {
    return Compare(actual, op, expected, quoted) == Comparison::Holds;
}

const char* KindName(const nlohmann::json& value) {
    if (value.is_number()) return "a number";
    if (value.is_boolean()) return "a boolean";
    if (value.is_string()) return "a text";
    if (value.is_null()) return "null";
    return value.is_array() ? "an array" : "an object";
}

}  // namespace app
