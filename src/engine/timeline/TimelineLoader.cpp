/*
 * Parses timeline text in a single pass, one statement at a time, into an asset that is handed
 * over only if the whole text passes. `LoadTimelineFile` reads the bytes and leaves the rest to
 * `LoadTimelineText`. The parser's state is the header flag and two pointers, to the current track
 * and its latest clip, which decide what a `clip` or property line belongs to. The order of
 * statements therefore matters: header, track, clip, then that clip's properties.
 */
#include "engine/timeline/TimelineLoader.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine::timeline {

namespace {

/// A timeline file of the sky's kind is a few kilobytes; anything this large is not one.
constexpr std::streamoff kMaxFileBytes = 1 << 20;
/// Longer than any session: a clip or timeline beyond it is a typing slip.
constexpr double kMaxSeconds = 1e7;

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        if (pos >= line.size()) break;
        std::size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

// The whole word must be a number: `12s` fails because parsing stops before its end. `from_chars`
// also accepts `inf` and `nan`, which the finite test turns away. `out` may have been written even
// when this returns false.
bool Seconds(std::string_view text, double& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out) && out >= 0.0 &&
           out <= kMaxSeconds;
}

std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The `\r` is dropped at the back only, which is where a file with CRLF line ends leaves it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::unique_ptr<TrackAsset> TrackTypes::Create(std::string_view typeName) const {
    // The map's `std::less<>` lets it search by `string_view` without making a `std::string`.
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : it->second();
}

TimelineLoad LoadTimelineText(std::string_view text, std::string_view fileName, const LoadContext& context) {
    TimelineLoad result;
    auto asset = std::make_unique<TimelineAsset>();
    bool haveHeader = false;
    TrackAsset* track = nullptr;
    TimelineClip* clip = nullptr;
    int lineNo = 0;
    // Each fault leaves through here. The half-built asset is still owned by the local `asset`, so
    // it is freed on return.
    auto fail = [&](const std::string& fault) {
        result.asset.reset();
        result.error = std::string(fileName) + ":" + std::to_string(lineNo) + ": " + fault;
        // `result` is captured by reference, so it has to be moved explicitly; its `unique_ptr`
        // rules out a copy.
        return std::move(result);
    };

    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Without a further newline, `pos` goes one past the size, which ends the loop. Text that
        // ends in a newline gives one last empty line, which is skipped.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // The cut comes before any splitting, so neither a name nor a property value can contain
        // `#`.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        if (line.find('\0') != std::string_view::npos) return fail("the line holds a NUL byte");
        const std::vector<std::string_view> w = Words(line);
        // The trimmed line is not empty and does not start with a blank, so there is at least one
        // word.
        const std::string_view key = w[0];

        if (key == "timeline") {
            if (haveHeader) return fail("a second 'timeline' statement (one timeline a file)");
            if (w.size() != 3) return fail("'timeline' takes a name and a duration in seconds");
            if (!Seconds(w[2], asset->duration) || !(asset->duration > 0.0))
                return fail("the timeline's duration '" + std::string(w[2]) +
                            "' is not a number of seconds above 0");
            asset->name = std::string(w[1]);
            haveHeader = true;
            continue;
        }
        if (!haveHeader) return fail("the file must begin with 'timeline NAME SECONDS'");

        if (key == "track") {
            if (w.size() != 3) return fail("'track' takes a type and a name");
            std::unique_ptr<TrackAsset> made = context.types ? context.types->Create(w[1]) : nullptr;
            if (!made) return fail("unknown track type '" + std::string(w[1]) + "'");
            made->name = std::string(w[2]);
            // The raw pointer stays good when `tracks` grows: the vector moves the `unique_ptr`,
            // not the track it owns.
            track = made.get();
            // Otherwise a property line right after `track` would change the previous track's last
            // clip.
            clip = nullptr;
            asset->tracks.push_back(std::move(made));
            continue;
        }
        if (key == "clip") {
            if (!track) return fail("a clip before any track");
            if (w.size() != 4) return fail("'clip' takes a name, a start and a duration in seconds");
            TimelineClip c;
            c.displayName = std::string(w[1]);
            if (!Seconds(w[2], c.start))
                return fail("clip '" + c.displayName + "': the start '" + std::string(w[2]) +
                            "' is not a number of seconds of 0 or more");
            if (!Seconds(w[3], c.duration) || !(c.duration > 0.0))
                return fail("clip '" + c.displayName + "': the duration '" + std::string(w[3]) +
                            "' is not a number of seconds above 0");
            // Ending exactly with the timeline is allowed: a start of 330 and a duration of 150
            // fit in 480.
            if (c.end() > asset->duration)
                return fail("clip '" + c.displayName + "' ends at " + Num(c.end()) +
                            " s, after the timeline's " + Num(asset->duration) + " s");
            c.asset = track->CreateClipAsset();
            if (!c.asset) return fail("track '" + track->name + "' makes no clips");
            if (!track->clips.empty()) {
                const TimelineClip& prev = track->clips.back();
                // Equal starts pass this test and are left to the overlap test below.
                if (c.start < prev.start)
                    return fail("clip '" + c.displayName + "' starts at " + Num(c.start) + " s, before '" +
                                prev.displayName + "' (" + Num(prev.start) + " s); list clips in time order");
                const bool blends = HasCap(c.asset->clipCaps(), ClipCaps::Blending) &&
                                    HasCap(prev.asset->clipCaps(), ClipCaps::Blending);
                // Clips may touch, since a clip does not hold its own end time: after `Day`
                // (0..150) a start of 150 is fine, while 140 needs both clips to support blending.
                if (c.start < prev.end() && !blends)
                    return fail("clip '" + c.displayName + "' starts at " + Num(c.start) + " s, inside '" +
                                prev.displayName + "' (" + Num(prev.start) + ".." + Num(prev.end()) +
                                " s); clips of a " + track->TypeName() + " cannot overlap");
            }
            track->clips.push_back(std::move(c));
            // Taken anew after each `push_back`, which may move the clips and leave an older
            // pointer dangling.
            clip = &track->clips.back();
            continue;
        }
        // Anything else is a property of the last clip: the key, then the rest of the line.
        if (!clip) return fail("unknown statement '" + std::string(key) + "'");
        // `line` is trimmed, so the key sits at its front: `skyboxBlender DaySky` loses 13
        // characters, then the blank, and leaves `DaySky`. Blanks inside the value survive. Key
        // and value are views into `text`, so whoever keeps them longer must copy them.
        const std::string_view value = Trim(line.substr(key.size()));
        std::string why;
        if (!clip->asset->SetProperty(key, value, context, why))
            return fail("clip '" + clip->displayName + "': " + why);
    }
    if (!haveHeader) {
        lineNo = 1;
        return fail("the file must begin with 'timeline NAME SECONDS'");
    }
    result.asset = std::move(asset);
    return result;
}

TimelineLoad LoadTimelineFile(const std::string& path, const LoadContext& context) {
    // Binary mode keeps the size from `tellg` equal to the number of bytes `read` delivers.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {nullptr, path + ":0: cannot be read"};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // `tellg` gives -1 when it fails, hence the test below 0, which must come before the cast to
    // `size_t`.
    if (size < 0 || size > kMaxFileBytes) return {nullptr, path + ":0: not a timeline (over 1 MiB)"};
    in.seekg(0);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), size);
    if (!in) return {nullptr, path + ":0: cannot be read"};
    return LoadTimelineText(text, path, context);
}

}  // namespace engine::timeline
