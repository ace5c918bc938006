// settings.json and the command line's --set KEY=VALUE on top of it. The input is the file's text;
// when it holds a NUL, the text after it is one KEY=VALUE override.

#include "engine/core/Settings.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const std::size_t nul = input.find('\0');
    engine::Settings settings;
    std::string error;
    const bool loaded = settings.LoadText(input.substr(0, nul), &error);
    if (!loaded && error.empty()) fuzz::Broken("a refused settings text gave no reason");
    if (!settings.root().is_object()) fuzz::Broken("the settings are not an object");
    if (nul != std::string_view::npos) {
        const std::string_view set = input.substr(nul + 1);
        const std::size_t eq = set.find('=');
        settings.Override(set.substr(0, eq), eq == std::string_view::npos ? "" : set.substr(eq + 1));
        if (!settings.root().is_object()) fuzz::Broken("an override replaced the settings object");
        // Every getter on the key just set: a wrong type falls back, never throws.
        const std::string_view key = set.substr(0, eq);
        (void)settings.GetString(key, "x");
        (void)settings.GetNumber(key, 1.0);
        (void)settings.GetInt(key, 1);
        (void)settings.GetBool(key, true);
    }
    // What the game reads at start.
    (void)settings.GetString("platform.packageId", "p");
    (void)settings.GetInt("ads.adLoadingOrder", 36);
    (void)settings.GetNumber("ads.interstitialIntervalSeconds", 90.0);
    (void)settings.GetBool("ads.showBannerOnLoad", false);
    return 0;
}
