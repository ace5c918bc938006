// The ad unit catalogue (assets/AdUnitIDs.asset): a parse fills every id or refuses with the line
// and leaves the ids untouched.

#include "FuzzSupport.h"
#include "game/publisher/ads/AdUnitID.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Brinecove::AdUnitID ids;
    ids.AOS_IS_AdUnitID = "untouched";
    std::string error;
    if (!Brinecove::AdUnitID::Parse(fuzz::AsText(data, size), ids, error)) {
        if (error.empty()) fuzz::Broken("a refused catalogue gave no reason");
        if (ids.AOS_IS_AdUnitID != "untouched") fuzz::Broken("a refused catalogue changed an id");
        return 0;
    }
    for (const std::string* id : {&ids.iOS_IS_AdUnitID, &ids.iOS_RV_AdUnitID, &ids.iOS_BN_AdUnitID,
                                  &ids.AOS_IS_AdUnitID, &ids.AOS_RV_AdUnitID, &ids.AOS_BN_AdUnitID})
        if (id->size() > Brinecove::AdUnitID::kMaxIdLength) fuzz::Broken("an id past the longest allowed");
    return 0;
}
