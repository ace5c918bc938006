// Scenario scripts: parsed whole before a run, so every line either becomes a command or the parse
// stops with "LINE: reason".

#include "app/Script.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<app::ScriptCommand> commands;
    std::string error;
    if (!app::ParseScript(std::string(fuzz::AsText(data, size)), commands, error)) {
        if (error.empty()) fuzz::Broken("a refused script gave no reason");
        return 0;
    }
    for (const app::ScriptCommand& c : commands) {
        if (c.line < 1) fuzz::Broken("a command without its line number");
        if (c.kind == app::ScriptCommand::Kind::Frames && c.frames < 0)
            fuzz::Broken("a negative frame count");
        if (c.kind == app::ScriptCommand::Kind::Wait && !(c.seconds >= 0.0))
            fuzz::Broken("a negative or NaN wait");
    }
    return 0;
}
