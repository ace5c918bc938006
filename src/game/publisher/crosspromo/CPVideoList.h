#pragma once
// The cross-promotion catalogue: our studio's other games, each with a clip, a weight and its
// store pages. Read from a JSON asset (assets/VideoList.json, the built-in "VideoList"):
//
//     {"list": [{"name": "Kelp Kingdom", "videoClip": "kelp-kingdom.ogv", "weight": 3,
//                "iosUrl": "https://...", "androidUrl": "https://..."}, ...]}
//
// A relative clip path is looked up in the clip folder the caller names (where the build renders
// the clips); an absolute one is used as it stands, so a clip dropped in from outside plays too.

#include <string>
#include <vector>

#include "engine/video/VideoClip.h"

namespace engine {
class Log;
}

namespace Brinecove {

/// One catalogue entry.
struct VideoAndUrl {
    std::string name;                    ///< the game's name, used in the warning when dropped
    bool hasClip = false;                ///< the entry names a clip (its file may still be bad)
    engine::video::VideoClip videoClip;  ///< the clip to play
    float weight = 1.0f;                 ///< relative chance of being picked
    std::string iosUrl;                  ///< store page on iOS
    std::string androidUrl;              ///< store page on Android

    /// The link for the running platform: `iosUrl` on iOS, `androidUrl` everywhere else (the
    /// desktop build opens the Android store page, as its filter checks that link).
    const std::string& url() const;
};

class CPVideoList {
public:
    /// The file name of the built-in catalogue inside the asset folder.
    static constexpr const char* kBuiltInFile = "VideoList.json";
    /// Entries read past this are dropped with a warning: the button shows one game at a time.
    static constexpr std::size_t kMaxEntries = 64;

    std::vector<VideoAndUrl> list;

    int count() const { return static_cast<int>(list.size()); }
    /// Entry i; only legal for 0 <= i < count().
    const VideoAndUrl& Item(int i) const { return list[static_cast<std::size_t>(i)]; }

    /// Reads the catalogue at `path`; relative clip paths resolve against `clipDir`. False, with one
    /// error line naming the file and the fault, when it cannot be read or is not a catalogue (an
    /// object with a "list" array). A bad entry (not an object, a field of the wrong type) is
    /// read as far as it is sound, so the filter then drops it with its warning.
    bool Load(const std::string& path, const std::string& clipDir, engine::Log& log);
};

}  // namespace Brinecove
