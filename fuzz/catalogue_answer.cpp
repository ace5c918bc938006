// The catalogue refresh's HTTP answer: the body applies to the shipped rows in place. The rows stay
// 45 and numbered by place whatever the body holds, and a body the refresh would write back as the
// asset writes a file the game loads to the same rows.

#include "FuzzSupport.h"
#include "engine/scene/GameObject.h"
#include "game/core/FishData.h"
#include "game/core/GoogleSheetManager.h"

namespace {

struct Fixture {
    FishData shipped;
    GoogleSheetManager* sheet = nullptr;
    Fixture() {
        engine::Engine& e = fuzz::SharedEngine();
        if (!shipped.LoadTsv(fuzz::AssetDir() + "/FishData.tsv", e.log))
            fuzz::Broken("the shipped catalogue");
        engine::Scene& scene = e.NewScene("CatalogueAnswer");
        scene.BeginBuilding();
        sheet = scene.CreateObject("GoogleSheetManager")->AddComponent<GoogleSheetManager>();
        sheet->URL = "https://127.0.0.1/unused";
        scene.FinishBuilding();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    engine::Engine& e = fuzz::SharedEngine();
    e.log.Clear();
    FishData rows = f.shipped;
    f.sheet->FishInfo = &rows;
    f.sheet->SetFishInfo(std::string(fuzz::AsText(data, size)));
    if (rows.FishDataList.size() != f.shipped.FishDataList.size())
        fuzz::Broken("an answer changed the row count");
    if (f.sheet->LastAppliedRows < 0 || f.sheet->LastAppliedRows > FishData::kSpeciesCount)
        fuzz::Broken("more rows applied than the catalogue has");
    for (std::size_t i = 0; i < rows.FishDataList.size(); ++i)
        if (rows.FishDataList[i].FishNum != static_cast<int>(i)) fuzz::Broken("an answer renumbered a row");
    // What --refresh-catalogue would write back, and what the next start would load.
    if (f.sheet->LastAllApplied && f.sheet->LastAppliedRows == FishData::kSpeciesCount) {
        const std::string path = (fuzz::ScratchDir() / "refreshed.tsv").string();
        if (rows.SaveTsv(path)) {
            FishData reread;
            if (!reread.LoadTsv(path, e.log)) fuzz::Broken("a refreshed catalogue does not load");
        }
    }
    return 0;
}
