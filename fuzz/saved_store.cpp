// The device's saved store (prefs.db): whatever bytes the file holds, the store opens (moving a
// damaged file aside) and reads back every key it kept without crashing; then the game's saved keys
// are read as the start-up reads them.

#include "FuzzSupport.h"
#include "engine/prefs/Prefs.h"
#include "game/core/SavedProgress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& e = fuzz::SharedEngine();
    e.log.Clear();
    const std::filesystem::path dir = fuzz::ScratchDir() / "store";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    const std::string path = (dir / "prefs.db").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Prefs prefs;
    prefs.Open(path, e.log);
    (void)prefs.ToJson();
    namespace save = game::save;
    for (const char* key : {save::kMoney, save::kClear, save::kSound, save::kVibration, save::kPower,
                            save::kTarget, save::kCurrentHarpoon, save::kCurrentBoat, save::kMaxGuide})
        (void)prefs.GetInt(key, 0);
    (void)save::LoadHarpoonPower(prefs);
    (void)prefs.GetString("PREF_LAST_ACCESS_DATE", "new");
    // A store that opened takes a write and gives it back.
    prefs.SetInt(save::kMoney, 7);
    if (prefs.GetInt(save::kMoney, 0) != 7) fuzz::Broken("a written key reads back otherwise");
    return 0;
}
