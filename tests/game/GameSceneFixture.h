#pragma once
// The whole game scene as the app builds it, on a fresh device store, run frame by frame: for rules
// that span the hub, its screens and the pool.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/hub/GameManager.h"
#include "scenes/GameScene.h"
#include "sdk/Services.h"

namespace testing_scene {

class GameSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("saltline-scene-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        services_.reset();  // before the engine it was made for
        e_.reset();
        std::filesystem::remove_all(dir_);
    }

    /// Builds the scene with `overrides` of the settings and runs `frames` frames.
    GameManager& Start(const std::vector<std::pair<std::string, std::string>>& overrides = {},
                       int frames = 1) {
        services_.reset();  // a second start in one test: the earlier run goes first
        e_.reset();
        e_ = std::make_unique<engine::Engine>(true, 1);
        e_->log.SetEcho(false);
        EXPECT_TRUE(e_->settings.LoadFile(app::AssetDir() + "/settings.json"));
        for (const auto& [key, value] : overrides) e_->settings.Override(key, value);
        services_ = app::StartDeviceServices(*e_, dir_.string(), true);
        scenes::SceneOptions options;
        options.assetDir = app::AssetDir();
        EXPECT_TRUE(scenes::BuildGameScene(*e_, options));
        Frames(frames);
        EXPECT_NE(GameManager::instance, nullptr);
        return *GameManager::instance;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e_->RunFrame(1.0 / 60.0);
    }
    /// Runs frames until `done` holds, at most `limit` of them; false when it never did.
    template <class Done>
    bool FramesUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            e_->RunFrame(1.0 / 60.0);
        }
        return done();
    }
    engine::GameObject* Find(const std::string& name) const {
        for (const auto& obj : e_->scene()->objects())
            if (obj->name == name) return obj.get();
        return nullptr;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> e_;
    std::unique_ptr<sdk::Services> services_;
};

}  // namespace testing_scene
