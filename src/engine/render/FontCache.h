#pragma once
// Fonts by pixel size, opened on first use and kept: opening a TrueType face is slow, and a game
// uses a handful of sizes. DejaVu Sans (regular and bold, from fonts-dejavu-core) unless told
// otherwise. A font that cannot be opened is logged once and reported as nullptr from then on.

#include <map>
#include <string>

struct _TTF_Font;

namespace engine {
class Log;
}

namespace engine::render {

class FontCache {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr int kMinPixels = 4;
    static constexpr int kMaxPixels = 512;

    explicit FontCache(Log& log);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// Where the faces come from (a device build ships its own). Closes every open font.
    void SetPaths(std::string regular, std::string bold);
    /// The face at `pixels` (clamped to kMinPixels..kMaxPixels), or nullptr when it cannot be opened.
    _TTF_Font* Get(bool bold, int pixels);

private:
    void CloseAll();

    Log& log_;
    bool ttfReady_ = false;
    std::string regularPath_ = kRegularPath;
    std::string boldPath_ = kBoldPath;
    std::map<int, _TTF_Font*> fonts_;  ///< key: pixels * 2 + bold
    bool warned_[2] = {false, false};
};

}  // namespace engine::render
