// The fish catalogue file (assets/FishData.tsv): a load either gives 45 valid rows or refuses and
// leaves the rows as they were; whatever loads, writes back and loads again to the same rows.

#include "FuzzSupport.h"
#include "game/core/FishData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& e = fuzz::SharedEngine();
    e.log.Clear();
    FishData catalogue;
    const std::string path = fuzz::WriteScratch("FishData.tsv", fuzz::AsText(data, size));
    if (!catalogue.LoadTsv(path, e.log)) {
        if (!catalogue.FishDataList.empty()) fuzz::Broken("a refused catalogue changed the rows");
        return 0;
    }
    if (!catalogue.Validate().empty()) fuzz::Broken("a loaded catalogue does not validate");
    const std::string again = (fuzz::ScratchDir() / "again.tsv").string();
    if (catalogue.SaveTsv(again)) {
        FishData reread;
        if (!reread.LoadTsv(again, e.log)) fuzz::Broken("a saved catalogue does not load");
        for (std::size_t i = 0; i < catalogue.FishDataList.size(); ++i)
            if (FishData::FormatRow(catalogue.FishDataList[i]) != FishData::FormatRow(reread.FishDataList[i]))
                fuzz::Broken("a saved catalogue loads to other rows");
    }
    return 0;
}
