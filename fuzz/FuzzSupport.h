#pragma once
// What the fuzz targets share: an engine made once per process (a target must not pay for one per
// input), a scratch file for parsers that read a path, and a stop that libFuzzer reports as a crash
// when a property the game relies on does not hold.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace fuzz {

/// The engine of this process: headless, seed 1, log kept quiet. Callers clear its log per input so
/// a million inputs do not pile up a million lines.
inline engine::Engine& SharedEngine() {
    static engine::Engine* e = [] {
        auto* made = new engine::Engine(true, 1);  // lives for the process; no exit-order surprises
        made->log.SetEcho(false);
        return made;
    }();
    return *e;
}

/// A folder of this process under the temporary folder, made once.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("saltline-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

/// Writes `bytes` to `name` in the scratch folder and returns its path.
inline std::string WriteScratch(const std::string& name, std::string_view bytes) {
    const std::filesystem::path path = ScratchDir() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

/// A property failed: the input is a finding.
[[noreturn]] inline void Broken(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The source tree's assets (the build knows where).
inline std::string AssetDir() {
    if (const char* env = std::getenv("SALTLINE_ASSETS"); env && *env) return env;
    return SALTLINE_ASSET_DIR;
}

}  // namespace fuzz
