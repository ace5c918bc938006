/*
 * Turns a line of text into an animation curve in two passes. The first splits the text into
 * words, checks each one against the key before it and notes whether it gave its own tangents. The
 * second fills in missing tangents from the neighbouring keys, which is why it waits until all
 * keys are read. The caller's curve is assigned only at the end, so a failure leaves it as it was.
 */
#include "engine/timeline/CurveText.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace engine::timeline {

namespace {

// Bounds that keep the straight-line slopes finite: no two keys closer than this in time, no time
// or value beyond this magnitude.
constexpr float kMinGap = 1e-4f;
constexpr float kMaxMagnitude = 1e6f;

bool ParseFloat(std::string_view text, float& out) {
    // std::from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Parsing must consume the whole part, so "1.5x" is refused; the finite check is needed
    // because from_chars also reads "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
    if (std::fabs(v) > 1e30) return false;  // beyond float: would become infinite
    out = static_cast<float>(v);
    return true;
}

}  // namespace

bool ParseCurve(std::string_view text, AnimationCurve& curve, std::string& error) {
    struct Parsed {
        AnimationCurve::Key key;
        bool tangents;
    };
    std::vector<Parsed> keys;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        if (pos >= text.size()) break;
        std::size_t end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        const std::string_view word = text.substr(pos, end - pos);
        pos = end;
        float parts[4] = {0, 0, 0, 0};
        int count = 0;
        std::size_t from = 0;
        bool ok = true;
        while (ok) {
            const std::size_t colon = word.find(':', from);
            const std::string_view part =
                word.substr(from, colon == std::string_view::npos ? colon : colon - from);
            // The count is tested first, so a fifth part never reaches past the end of parts. An
            // empty part, as in "1::2", fails in ParseFloat.
            if (count >= 4 || !ParseFloat(part, parts[count])) ok = false;
            ++count;
            if (colon == std::string_view::npos) break;
            from = colon + 1;
        }
        if (!ok || (count != 2 && count != 4)) {
            error = "curve key '" + std::string(word) + "' is not time:value or time:value:in:out";
            return false;
        }
        if (ok && (std::fabs(parts[0]) > kMaxMagnitude || std::fabs(parts[1]) > kMaxMagnitude)) ok = false;
        if (!ok) {
            error = "curve key '" + std::string(word) + "' has a number beyond +-1000000";
            return false;
        }
        if (!keys.empty() && !(parts[0] >= keys.back().key.time + kMinGap)) {
            error = "curve key '" + std::string(word) + "' does not come after the key before it";
            return false;
        }
        // A key with two parts holds zero tangents for now; the flag tells them from zeros that
        // were written out.
        keys.push_back({{parts[0], parts[1], parts[2], parts[3]}, count == 4});
    }
    if (keys.empty()) {
        error = "a curve needs at least one key (time:value)";
        return false;
    }
    auto slope = [&](std::size_t a) {  // of the segment from key a to key a + 1
        const auto& k0 = keys[a].key;
        const auto& k1 = keys[a + 1].key;
        return (k1.value - k0.value) / (k1.time - k0.time);
    };
    AnimationCurve out;
    const std::size_t n = keys.size();
    for (std::size_t i = 0; i < n; ++i) {
        AnimationCurve::Key k = keys[i].key;
        // "0:0 0.5:1 1:0" has slopes 2 and -2: the first key gets 2 on both sides, the middle one
        // 2 in and -2 out, the last -2 on both. A lone key has no segment and keeps its zeros.
        if (!keys[i].tangents && n > 1) {
            k.inTangent = slope(i > 0 ? i - 1 : 0);
            k.outTangent = slope(i + 1 < n ? i : n - 2);
        }
        out.keys.push_back(k);
    }
    curve = std::move(out);
    return true;
}

}  // namespace engine::timeline
