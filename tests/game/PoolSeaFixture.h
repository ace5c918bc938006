#pragma once
// A sea for the pool, spawning and fish tests: the hub with its catalogue loader and sound, the
// shipped catalogue, and the sea BuildSea makes. Either only the pool is built (nothing swims), or
// the hub's start-up fills the sea as the game does.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/core/FishData.h"
#include "game/core/GoogleSheetManager.h"
#include "game/core/OP.h"
#include "game/core/SoundManager.h"
#include "game/hub/GameManager.h"
#include "game/hunting/Fish.h"
#include "scenes/screens/sea/SeaScreen.h"

namespace testing_sea {

/// The sea's pictures, drawn once for every test of the binary.
inline std::shared_ptr<const scenes::SeaArt> SharedArt() {
    static const std::shared_ptr<const scenes::SeaArt> art = [] {
        engine::Log log;
        log.SetEcho(false);
        return scenes::MakeSeaArt(scenes::art::FishRecipeBook::LoadFromAssets(SALTLINE_ASSET_DIR, log));
    }();
    return art;
}

struct SeaWorld {
    enum class Fill {
        PoolOnly,  ///< the pool is built; no fish is out and no respawn runs
        StartUp    ///< the hub's start-up: pool, first population, respawn cycle
    };

    std::unique_ptr<engine::Engine> engine;
    FishData catalogue;
    scenes::Sea sea;
    GameManager* gm = nullptr;
    OP* pool = nullptr;
    SoundManager* sound = nullptr;
    engine::AudioClip hit{"Hit", 44100, std::vector<float>(441, 0.1f)};

    /// Builds the world with the saved target `target`; `beforeFill` may change the templates
    /// before the pool copies them.
    template <class BeforeFill>
    void Build(Fill fill, int target, std::uint64_t seed, BeforeFill beforeFill) {
        engine = std::make_unique<engine::Engine>(true, seed);
        engine->log.SetEcho(false);
        engine->prefs.SetInt("TARGET", target);
        ASSERT_TRUE(catalogue.LoadTsv(std::string(SALTLINE_ASSET_DIR) + "/FishData.tsv", engine->log));
        engine::Scene& scene = engine->NewScene("sea");
        scene.BeginBuilding();
        scenes::SeaOptions options;
        options.art = SharedArt();
        sea = scenes::BuildSea(scene, catalogue, options);
        pool = sea.pool;
        engine::GameObject* managers = scene.CreateObject("Managers");
        auto* sheets = managers->AddComponent<GoogleSheetManager>();
        sheets->FishInfo = &catalogue;
        engine::GameObject* soundObj = scene.CreateObject("Sound");
        sound = soundObj->AddComponent<SoundManager>();
        sound->EffectAudioSource = soundObj->AddComponent<engine::AudioSource>();
        sound->BackGroundSource = soundObj->AddComponent<engine::AudioSource>();
        sound->HitSound = &hit;
        gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        gm->googleSheetManager = sheets;
        gm->soundManager = sound;
        beforeFill(*this);
        // With the pool wired in before the hub wakes, its start-up fills the sea; the same steps
        // are run here when the start-up does not (yet) include them.
        if (fill == Fill::StartUp) gm->Op = pool;
        scene.FinishBuilding();
        if (fill == Fill::StartUp && !pool->built()) {
            pool->Initialized();
            gm->CreateFish();
            gm->StartRoutine(gm->Respawn());
        }
        if (fill == Fill::PoolOnly) {
            gm->Op = pool;
            pool->Initialized();
        }
    }
    void Build(Fill fill, int target = 0, std::uint64_t seed = 1) {
        Build(fill, target, seed, [](SeaWorld&) {});
    }

    void Frames(int n, double realSeconds = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine->RunFrame(realSeconds);
    }

    /// Every fish that is out (active), in scene order.
    std::vector<Fish*> ActiveFish() const {
        std::vector<Fish*> out;
        for (engine::Component* c : engine->scene()->components())
            if (auto* f = dynamic_cast<Fish*>(c); f && f->isActiveAndEnabled()) out.push_back(f);
        return out;
    }

    /// Hands out one fish of species `num` at `position` (world).
    Fish* HandOut(int num, glm::vec3 position) {
        engine::GameObject* obj =
            pool->DequeueObject(pool->FishQueues[static_cast<std::size_t>(num)], position);
        return obj ? obj->GetComponent<Fish>() : nullptr;
    }

    /// Species number of the first species at or after `from` whose art carries a shield.
    int ShieldedSpecies(int from = 0) const {
        for (int num = from; num < FishData::kSpeciesCount; ++num)
            if ((*sea.species)[static_cast<std::size_t>(num)].hasShield) return num;
        return -1;
    }
};

/// The level-`lv` counter of the hub.
inline int LiveCount(const GameManager& gm, int lv) {
    const int counters[] = {gm.currentFishLv1Count, gm.currentFishLv2Count, gm.currentFishLv3Count,
                            gm.currentFishLv4Count, gm.currentFishLv5Count, gm.currentFishLv6Count};
    return lv >= 1 && lv <= 6 ? counters[lv - 1] : -1;
}

}  // namespace testing_sea
