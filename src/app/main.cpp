// saltline: the game in a window, or headless for scenario runs and screenshots.

#include <cstdio>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    app::Options options;
    std::string error;
    if (!app::ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "saltline: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    app::App game(std::move(options));
    return game.Run();
}
