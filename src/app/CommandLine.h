#pragma once
// The command line of `saltline`. Tools outside the repository drive the headless runner through
// these options: extend them, never change what an existing one means.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;  ///< empty: the per-user data folder
    std::string script;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    std::string dump;
    std::string shot;
    std::vector<std::pair<std::string, std::string>> sets;   ///< --set KEY=VALUE, in order
    std::vector<std::pair<std::string, std::string>> prefs;  ///< --pref KEY=VALUE, in order
    bool dev = false;  ///< developer shortcuts (free harpoons and money) exist only with --dev
    bool refreshCatalogue = false;
    std::string refreshUrl;  ///< empty: the catalogue URL of the settings
    int width = 540;
    int height = 960;
    bool help = false;
};

/// Parses argv. On a bad argument returns false with one clear line in `error`.
bool ParseCommandLine(int argc, const char* const* argv, Options& out, std::string& error);

const char* UsageText();

/// The per-user data folder (SDL's preference path), created if missing.
std::string DefaultDataDir();

}  // namespace app
