// The cross-promotion list (assets/VideoList.json): a bad file is one error line, a bad entry is
// read as far as it is sound; never a crash, and never more entries than the list keeps.

#include "FuzzSupport.h"
#include "game/publisher/crosspromo/CPVideoList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& e = fuzz::SharedEngine();
    e.log.Clear();
    const std::string path = fuzz::WriteScratch("VideoList.json", fuzz::AsText(data, size));
    Brinecove::CPVideoList list;
    (void)list.Load(path, fuzz::ScratchDir().string(), e.log);
    if (list.list.size() > Brinecove::CPVideoList::kMaxEntries) fuzz::Broken("the list kept too many entries");
    for (int i = 0; i < list.count(); ++i) (void)list.Item(i).url();
    return 0;
}
