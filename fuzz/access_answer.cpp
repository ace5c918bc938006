// The daily access report's HTTP answers. The input is a run of answers, each a status (two bytes),
// a flag byte (bit 0: no HTTP answer at all) and a body (one length byte, then its bytes). However
// they come, the retries stay within the allowance, the saved date moves only on a success, to
// today, and the report body is dropped only then.

#include "FuzzSupport.h"
#include "engine/web/WebRequest.h"
#include "game/publisher/rollcall/Accessor.h"
#include "game/publisher/rollcall/Rollcall.h"

namespace {

std::int64_t FixedNow() {
    return 1767225600;  // 2026-01-01 00:00 UTC
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& e = fuzz::SharedEngine();
    e.log.Clear();
    Brinecove::Rollcall::unixSeconds = &FixedNow;
    e.prefs.DeleteAll();
    Brinecove::Accessor accessor(e);
    accessor.bodyBuffer = "{\"report\":1}";
    const std::string today = Brinecove::Accessor::ShortDateUtc(FixedNow());
    std::size_t at = 0;
    bool succeeded = false;
    while (at + 4 <= size) {
        engine::WebResponse answer;
        answer.status = static_cast<long>((data[at] << 8) | data[at + 1]);
        answer.networkError = (data[at + 2] & 1) != 0;
        const std::size_t length = data[at + 3];
        at += 4;
        const std::size_t take = std::min(length, size - at);
        answer.body.assign(reinterpret_cast<const char*>(data + at), take);
        at += take;
        if (answer.networkError) answer.error = "fuzzed";
        accessor.onWebRequestComplete(answer);
        // The retry it may have scheduled would send again after 3 s; here the next answer stands
        // for that attempt's.
        e.routines.StopAll(nullptr);
        succeeded = succeeded || answer.ok();
        if (accessor.retryCount > accessor.RETRY_THRESHOLD) fuzz::Broken("retries past the allowance");
        const std::string saved = e.prefs.GetString(Brinecove::Accessor::LAST_ACCESS, "new");
        if (succeeded != (saved == today)) fuzz::Broken("the saved date does not follow the successes");
        if (succeeded != accessor.bodyBuffer.empty())
            fuzz::Broken("the report body kept after a success or lost before");
    }
    return 0;
}
