/*
 * Answers the game's questions to the operating system and keeps a record of what it asked for.
 * Init supplies the log, the data folder and the headless flag; before it, log_ is null and each
 * use checks for that. The device id is loaded or made on first request and then cached.
 * Advertising answers are queued and run by Poll, while focus changes reach their listeners inside
 * SetApplicationFocus itself. Links and haptics are recorded first and then passed to the device,
 * if there is one to use.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "engine/log/Log.h"

namespace engine {

namespace {

constexpr std::size_t kDeviceIdDigits = 32;

// Decides whether a stored id can be kept: exactly 32 digits, and upper-case hex is refused
// because MakeDeviceId never writes it.
bool IsDeviceId(std::string_view text) {
    if (text.size() != kDeviceIdDigits) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string MakeDeviceId(Log* log) {
    unsigned char bytes[kDeviceIdDigits / 2];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        // Only a broken OpenSSL gets here; the id then is merely unlikely to collide.
        if (log) log->Warning("platform: RAND_bytes failed; the device id comes from std::random_device");
        std::random_device device;
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(kDeviceIdDigits);
    for (unsigned char b : bytes) {
        // The high half goes first: 0xaf becomes "af". Sixteen bytes thus fill the 32 digits.
        id.push_back(kHex[b >> 4]);
        id.push_back(kHex[b & 0x0f]);
    }
    return id;
}

bool IsWebAddress(std::string_view url) {
    const auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // A space or control character could split the address into something else on its way to the
    // browser launcher.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    // Bytes from 0x80 up get this far: without the unsigned cast, a signed char would make them
    // negative and count them as control characters.
    return true;
}

}  // namespace

Platform::Platform() {
    openedUrls_.reserve(kMaxOpenedUrls);
}
Platform::~Platform() = default;

void Platform::Init(const std::string& dataDir, bool headless, Log& log) {
    // The log is kept by pointer, so it must outlive this object or its last logging call.
    log_ = &log;
    // Another folder may hold another id, so the cached one is dropped and the next request reads
    // the new folder.
    if (dataDir != dataDir_) deviceId_.clear();
    dataDir_ = dataDir;
    headless_ = headless;
    log.Info("platform: " + PlatformName() + ", region " + RegionCode() + ", haptics " +
             (device_ ? "on the device" : "recorded only") +
             (headless ? ", links not opened (headless)" : ""));
}

void Platform::Poll() {
    if (answers_.empty()) return;
    // Swapped out first: an answer's callback may ask again, for the next Poll.
    answering_.swap(answers_);
    for (auto& answer : answering_) answer();
    // Without this, the next swap would put finished answers back in the queue. Clearing keeps the
    // storage, which the two vectors trade between them.
    answering_.clear();
}

void Platform::OpenURL(const std::string& url) {
    // Checked before anything is stored, so a refused address never enters the remembered list.
    if (!IsWebAddress(url)) {
        if (log_) log_->Warning("platform: refused to open '" + url + "' (only http and https addresses)");
        return;
    }
    if (openedUrls_.size() >= kMaxOpenedUrls) {
        // The oldest address's storage takes the newest, in place of dropping one and copying another.
        std::rotate(openedUrls_.begin(), openedUrls_.begin() + 1, openedUrls_.end());
        openedUrls_.back().assign(url);
    } else {
        if (openedUrls_.capacity() < kMaxOpenedUrls) openedUrls_.reserve(kMaxOpenedUrls);
        openedUrls_.push_back(url);
    }
    if (headless_) {
        if (log_) log_->Info("platform: would open " + url);
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        if (log_) log_->Warning("platform: could not open " + url + " (" + SDL_GetError() + ")");
    } else if (log_) {
        log_->Info("platform: opened " + url);
    }
}

void Platform::SetApplicationFocus(bool focused) {
    if (focused == focused_) return;
    // Set before the calls, so a listener that reads applicationFocused() sees the new state.
    focused_ = focused;
    // A copy: a listener may remove itself (or another) while it hears the change. Focus changes
    // a few times a session, so the copy costs nothing that matters.
    const auto listeners = focusListeners_;
    for (const auto& [id, listener] : listeners) {
        // The live list is asked again, so a listener removed earlier in this round is not called.
        // One added during the round is not in the copy and waits for the next change.
        const bool stillThere = std::any_of(focusListeners_.begin(), focusListeners_.end(),
                                            [id = id](const auto& l) { return l.first == id; });
        if (stillThere && listener) listener(focused);
    }
}

int Platform::AddFocusListener(std::function<void(bool)> listener) {
    // Ids count up and are not reused, so a stale id cannot remove a newer listener.
    const int id = nextFocusListener_++;
    focusListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Platform::RemoveFocusListener(int id) {
    std::erase_if(focusListeners_, [id](const auto& l) { return l.first == id; });
}

void Platform::Haptic(HapticImpact impact) {
    if (hapticsSilenced_) return;
    recorder_.Play(impact);
    if (device_) device_->Play(impact);
}

std::string Platform::DeviceUniqueId() {
    // Empty means not loaded yet; a real id never is, so the file is not read again on later
    // calls.
    if (deviceId_.empty()) deviceId_ = LoadOrMakeDeviceId();
    return deviceId_;
}

std::string Platform::LoadOrMakeDeviceId() {
    if (dataDir_.empty()) return MakeDeviceId(log_);
    namespace fs = std::filesystem;
    const fs::path path = fs::path(dataDir_) / "device_id";
    // The overloads taking an error code report failure here instead of throwing.
    std::error_code ec;
    if (fs::exists(path, ec)) {
        // Read a little more than an id: enough to tell a longer file from a valid one.
        std::ifstream in(path, std::ios::binary);
        char buffer[kDeviceIdDigits + 8] = {};
        in.read(buffer, sizeof buffer);
        // A valid file is shorter than the buffer, so the read ends in a failed state; gcount
        // still tells how many bytes came. An unreadable file gives an empty text and is treated
        // as damaged.
        std::string text(buffer, static_cast<std::size_t>(in.gcount()));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (IsDeviceId(text)) return text;
        if (log_) log_->Warning("platform: " + path.string() + " is damaged; made a new device id");
    }
    std::string id = MakeDeviceId(log_);
    // Written beside and renamed over, so a crash mid-write never leaves half an id.
    const fs::path temporary = fs::path(dataDir_) / "device_id.tmp";
    fs::create_directories(dataDir_, ec);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        // Closing flushes the last bytes, so the check below also catches a write that fails late,
        // as on a full disk.
        out.close();
        if (!out) {
            if (log_)
                log_->Warning("platform: cannot write " + temporary.string() +
                              "; the device id holds for this run");
            fs::remove(temporary, ec);
            return id;
        }
    }
    fs::rename(temporary, path, ec);
    // A failed rename costs only the stored copy: the id is still returned, and the next run will
    // not find it.
    if (ec && log_) log_->Warning("platform: cannot keep " + path.string() + " (" + ec.message() + ")");
    return id;
}

void Platform::SetPackageId(std::string packageId) {
    if (!packageId.empty()) packageId_ = std::move(packageId);
}

std::string Platform::PlatformName() const {
    return SDL_GetPlatform();
}

std::string Platform::RegionFromLocale(std::string_view locale) {
    // language[_TERRITORY][.codeset][@modifier]
    const std::size_t underscore = locale.find_first_of("_-");
    if (underscore == std::string_view::npos) return kDefaultRegion;
    std::string_view territory = locale.substr(underscore + 1);
    // "en_GB.UTF-8" leaves "GB.UTF-8" after the underscore and "GB" after this cut. With no dot or
    // at sign, the whole rest stays.
    territory = territory.substr(0, territory.find_first_of(".@"));
    // Numeric areas such as "es_419" fall back here. So does "C.UTF-8", whose hyphen leaves just
    // "8".
    if (territory.size() != 2) return kDefaultRegion;
    std::string region;
    for (char c : territory) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return kDefaultRegion;
        region.push_back(c);
    }
    return region;
}

std::string Platform::RegionCode() const {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    // The first entry is the most preferred. Its country may be null, and the "x_" prefix gives
    // RegionFromLocale the separator it looks for.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string region = locales[0].country ? RegionFromLocale(std::string("x_") + locales[0].country)
                                                : std::string(kDefaultRegion);
        SDL_free(locales);
        return region;
    }
    return kDefaultRegion;
#else
    // POSIX order: LC_ALL overrides everything, LANG is the fallback.
    for (const char* name : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. The first one set decides alone: LC_ALL=C gives the
        // default region even when LANG is de_DE.UTF-8.
        if (value && *value) return RegionFromLocale(value);
    }
    return kDefaultRegion;
#endif
}

bool Platform::RequestAdvertisingId(std::function<void(const AdvertisingId&)> done) {
    if (advertisingIdAnswer_ == AdvertisingIdAnswer::Refused) return false;
    // An empty callback is accepted but not queued, since calling it in Poll would throw.
    if (!done) return true;
    // The answer is fixed now and copied into the callback, so a later SetAdvertisingIdAnswer does
    // not alter requests already waiting.
    const AdvertisingId answer = advertisingIdAnswer_ == AdvertisingIdAnswer::Given
                                     ? givenAdvertisingId_
                                     : AdvertisingId{"00000000-0000-0000-0000-000000000000", true};
    answers_.push_back([done = std::move(done), answer] { done(answer); });
    return true;
}

void Platform::SetAdvertisingIdAnswer(AdvertisingIdAnswer answer, AdvertisingId given) {
    advertisingIdAnswer_ = answer;
    // Any other choice clears an identifier given earlier.
    givenAdvertisingId_ = answer == AdvertisingIdAnswer::Given ? std::move(given) : AdvertisingId{};
}

nlohmann::json Platform::HapticsJson() const {
    // Starts as an array, so a run without haptics dumps [] and not null.
    nlohmann::json out = nlohmann::json::array();
    for (const HapticRecord& r : recorder_.Records())
        out.push_back({{"impact", HapticImpactName(r.impact)}, {"time", r.time}, {"frame", r.frame}});
    return out;
}

nlohmann::json Platform::OpenedUrlsJson() const {
    return nlohmann::json(openedUrls_);
}

}  // namespace engine
