#pragma once
// Timelines as small text files in assets/. One statement a line, `#` starts a comment, words
// separated by blanks; indentation is for the reader only:
//
//     timeline SkyCycle 480          # name, duration in seconds (first statement)
//     track SkyboxBlenderTrack Sky   # type (registered in TrackTypes), name
//     clip Day 0 150                 # name, start, duration in seconds (on the last track)
//     skyboxBlender DaySky           # a property of the last clip: key, then the rest of the line
//     animationCurve 0:0 1:0
//
// Everything is checked on load: a fault gives no timeline and one line naming the file, the line
// and the fault ("assets/SkyCycle.timeline:7: clip 'Dusk' starts at 140 s, inside 'Day' (0..150 s)").
// Rejected: JSON. The sky's curves are a few numbers each; a line per statement stays readable
// and lets every message point at the line to fix.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/timeline/TimelineAsset.h"

namespace engine::render {
class Material;
}

namespace engine::timeline {

/// The custom track types a loader knows, by the type name a file uses.
class TrackTypes {
public:
    using Factory = std::function<std::unique_ptr<TrackAsset>()>;
    void Register(std::string typeName, Factory factory) {
        factories_[std::move(typeName)] = std::move(factory);
    }
    /// A new track of `typeName`, or nullptr when none is registered.
    std::unique_ptr<TrackAsset> Create(std::string_view typeName) const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

/// What a file's names refer to.
struct LoadContext {
    const TrackTypes* types = nullptr;
    /// The scene's material of a name, or nullptr (clip properties that name a material use it).
    std::function<render::Material*(std::string_view)> findMaterial;
};

struct TimelineLoad {
    std::unique_ptr<TimelineAsset> asset;  ///< null on failure
    std::string error;                     ///< "file:line: fault" on failure, else empty
};

/// Reads a timeline from `text`; `fileName` only names it in the error.
TimelineLoad LoadTimelineText(std::string_view text, std::string_view fileName, const LoadContext& context);
/// Reads a timeline file (an unreadable or oversized file is an error like any other).
TimelineLoad LoadTimelineFile(const std::string& path, const LoadContext& context);

}  // namespace engine::timeline
