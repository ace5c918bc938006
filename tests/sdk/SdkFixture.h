#pragma once
// A headless engine, a fresh data folder and the SDKs' delivery queue, stepped a frame at a time.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "sdk/core/Deliveries.h"

namespace sdktest {

constexpr double kFrame = 1.0 / 60.0;

class SdkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / ("saltline-sdk-" + std::to_string(::getpid()) + "-" +
                                                         info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine_.log.SetEcho(false);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.RunFrame(kFrame);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    /// Every line of a JSON Lines file, parsed (a line that does not parse fails the test).
    static std::vector<nlohmann::ordered_json> ReadLines(const std::string& path) {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(path);
        std::string text;
        while (std::getline(in, text)) {
            auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
            EXPECT_FALSE(parsed.is_discarded()) << text;
            lines.push_back(std::move(parsed));
        }
        return lines;
    }
    int Warnings() const {
        int n = 0;
        for (const auto& line : engine_.log.Lines()) n += line.level == engine::LogLevel::Warning;
        return n;
    }

    std::filesystem::path dir_;
    engine::Engine engine_{true, 1};
    sdk::Deliveries deliveries_{engine_};
};

}  // namespace sdktest
