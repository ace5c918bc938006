#include "engine/web/Web.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr double kDefaultTimeoutSeconds = 30.0;
constexpr double kLongestTimeoutSeconds = 600.0;

CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ContainsNoCase(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) return false;
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && Lower(text[i + k]) == word[k]) ++k;
        if (k == word.size()) return true;
    }
    return false;
}

bool LooksSecret(std::string_view name) {
    for (std::string_view word : {"key", "token", "secret", "sig", "pass", "auth", "cookie", "session"})
        if (ContainsNoCase(name, word)) return true;
    return false;
}

constexpr std::uint64_t kNoRecord = std::numeric_limits<std::uint64_t>::max();

// Scheme, lower-case host and port (the scheme's default when none is written) of an address;
// false when it does not parse.
struct Origin {
    std::string scheme, host, port;
};
bool OriginOf(const char* url, Origin& out) {
    CURLU* parsed = curl_url();
    if (!parsed) return false;
    bool ok = curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK;
    const std::pair<CURLUPart, std::string*> parts[] = {
        {CURLUPART_SCHEME, &out.scheme}, {CURLUPART_HOST, &out.host}, {CURLUPART_PORT, &out.port}};
    for (const auto& [part, into] : parts) {
        char* text = nullptr;
        ok = ok &&
             curl_url_get(parsed, part, &text, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) == CURLUE_OK;
        if (ok) *into = text;
        curl_free(text);
    }
    curl_url_cleanup(parsed);
    for (char& c : out.host) c = Lower(c);
    for (char& c : out.scheme) c = Lower(c);
    return ok;
}

long TimeoutMs(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) seconds = kDefaultTimeoutSeconds;
    seconds = std::min(seconds, kLongestTimeoutSeconds);
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

}  // namespace

struct Web::Transfer {
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;            ///< the address the request was sent to, before any redirect
    std::string refusedTarget;  ///< a redirect target the transfer was stopped at (empty when none)
    std::string requestBody;    ///< curl reads the POST body from here while the transfer runs
    WebResponse response;
    Callback done;
    bool tooLarge = false;
    std::uint64_t recordId = kNoRecord;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;  // curl guarantees size == 1
    if (bytes > Web::kMaxResponseBytes - std::min(body->size(), Web::kMaxResponseBytes)) return 0;
    body->append(data, bytes);
    return bytes;
}

}  // namespace

Web::Web() = default;
Web::~Web() {
    Shutdown();
}

void Web::Init(Log& log) {
    log_ = &log;
    if (multi_) return;
    static std::once_flag global;
    static CURLcode globalResult = CURLE_OK;
    std::call_once(global, [] { globalResult = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (globalResult != CURLE_OK) {
        log.Error(std::string("web: libcurl did not start (") + curl_easy_strerror(globalResult) + ")");
        return;
    }
    multi_ = curl_multi_init();
    if (!multi_) {
        log.Error("web: could not make a libcurl multi handle");
        return;
    }
    log.Info(std::string("web: ready (") + curl_version() + ")");
}

// Runs before every request of a transfer, the first and each redirect's. A redirect may lead to
// https anywhere; to plain http only when the request itself was plain http to the very same host
// and port (a development server on this machine moving a path). Anything else would let a
// loopback address that a caller allowed hand the request on, unencrypted, to another host.
int Web::CheckRedirect(void* transfer, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(transfer);
    char* now = nullptr;
    curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &now);
    if (!now || t->url == now) return CURL_PREREQFUNC_OK;
    Origin to, from;
    if (OriginOf(now, to) && to.scheme == "https") return CURL_PREREQFUNC_OK;
    if (OriginOf(now, to) && OriginOf(t->url.c_str(), from) && to.scheme == "http" && from.scheme == "http" &&
        to.host == from.host && to.port == from.port)
        return CURL_PREREQFUNC_OK;
    t->refusedTarget = now;
    return CURL_PREREQFUNC_ABORT;
}

void Web::Shutdown() {
    for (auto& transfer : active_)
        if (multi_) curl_multi_remove_handle(Multi(multi_), transfer->easy);
    active_.clear();
    finished_.clear();
    if (multi_) {
        curl_multi_cleanup(Multi(multi_));
        multi_ = nullptr;
    }
}

void Web::Get(const std::string& url, Callback done, double timeoutSeconds) {
    Send(WebRequest{.method = "GET", .url = url, .timeoutSeconds = timeoutSeconds}, std::move(done));
}

void Web::Post(const std::string& url, std::string body, const std::string& contentType, Callback done,
               double timeoutSeconds) {
    Send(WebRequest{.method = "POST",
                    .url = url,
                    .headers = {{"Content-Type", contentType}},
                    .body = std::move(body),
                    .timeoutSeconds = timeoutSeconds},
         std::move(done));
}

void Web::Fail(std::unique_ptr<Transfer> transfer, std::string why) {
    if (log_) log_->Warning("web: " + why);
    transfer->response.networkError = true;
    transfer->response.error = std::move(why);
    RecordAnswer(transfer->recordId, transfer->response);
    finished_.push_back(std::move(transfer));
}

void Web::Send(WebRequest request, Callback done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->done = std::move(done);
    transfer->recordId = Record(request);
    if (!multi_)
        return Fail(std::move(transfer), "not initialised: call Web::Init first (" + request.url + ")");
    const bool post = request.method == "POST";
    if (!post && request.method != "GET")
        return Fail(std::move(transfer), "refused method '" + request.method + "' (only GET and POST)");
    if (!StartsWithNoCase(request.url, "http://") && !StartsWithNoCase(request.url, "https://"))
        return Fail(std::move(transfer), "refused address '" + request.url + "' (only http and https)");
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || name.find(':') != std::string::npos || HasLineBreak(name) || HasLineBreak(value))
            return Fail(std::move(transfer), "refused a malformed header for " + request.url);
        const std::string line = value.empty() ? name + ";" : name + ": " + value;  // "name;" sends it empty
        curl_slist* grown = curl_slist_append(transfer->headers, line.c_str());
        if (!grown) return Fail(std::move(transfer), "out of memory for the headers of " + request.url);
        transfer->headers = grown;
    }

    CURL* easy = curl_easy_init();
    if (!easy) return Fail(std::move(transfer), "could not make a transfer for " + request.url);
    transfer->easy = easy;
    Transfer* t = transfer.get();
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->response.body);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    t->url = request.url;
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &CheckRedirect);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, t);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Signals would reach the game's main thread; timeouts still work with the threaded resolver.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, TimeoutMs(request.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Saltline/0.1");
    if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    if (post) {
        t->requestBody = std::move(request.body);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->requestBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
    }
    const CURLMcode added = curl_multi_add_handle(Multi(multi_), easy);
    if (added != CURLM_OK)
        return Fail(std::move(transfer),
                    std::string("could not start ") + request.url + " (" + curl_multi_strerror(added) + ")");
    active_.push_back(std::move(transfer));
}

void Web::Finish(Transfer* transfer, int result) {
    curl_multi_remove_handle(Multi(multi_), transfer->easy);
    WebResponse& response = transfer->response;
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    if (result != CURLE_OK) {
        response.networkError = true;
        const auto code = static_cast<CURLcode>(result);
        response.error = !transfer->refusedTarget.empty()
                             ? "refused a redirect to " + RedactedUrl(transfer->refusedTarget) +
                                   " (only to https, or to plain http on the same host and port)"
                         : code == CURLE_WRITE_ERROR
                             ? "the answer is larger than " + std::to_string(kMaxResponseBytes) + " bytes"
                         : transfer->errorBuffer[0] ? transfer->errorBuffer
                                                    : curl_easy_strerror(code);
        if (log_) {
            char* url = nullptr;
            curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &url);
            log_->Warning("web: " + std::string(url ? url : "?") + " failed: " + response.error);
        }
    }
    RecordAnswer(transfer->recordId, response);
    const auto it =
        std::find_if(active_.begin(), active_.end(),
                     [transfer](const std::unique_ptr<Transfer>& t) { return t.get() == transfer; });
    if (it == active_.end()) return;  // not ours: cannot happen, but never touch it twice
    finished_.push_back(std::move(*it));
    active_.erase(it);
}

void Web::Poll() {
    if (polling_ || (active_.empty() && finished_.empty())) return;
    polling_ = true;
    if (multi_ && !active_.empty()) {
        int running = 0;
        curl_multi_perform(Multi(multi_), &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            if (transfer) Finish(transfer, message->data.result);
        }
    }
    // The batch is swapped out first: a callback may Send (which appends to finished_ on refusal).
    delivering_.swap(finished_);
    for (auto& transfer : delivering_)
        if (transfer->done) transfer->done(transfer->response);
    delivering_.clear();
    polling_ = false;
}

std::string Web::RedactedUrl(std::string_view url) {
    std::string out(url);
    // user:password@host: the password goes, the user name stays (it tells which account was used).
    const std::size_t scheme = out.find("://");
    if (scheme != std::string::npos) {
        const std::size_t hostStart = scheme + 3;
        const std::size_t hostEnd = std::min(out.find_first_of("/?#", hostStart), out.size());
        const std::size_t at = out.rfind('@', hostEnd == 0 ? 0 : hostEnd - 1);
        if (at != std::string::npos && at >= hostStart && at < hostEnd) {
            const std::size_t colon = out.find(':', hostStart);
            if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    const std::size_t query = out.find('?');
    if (query == std::string::npos) return out;
    const std::size_t fragment = std::min(out.find('#', query), out.size());
    std::string redacted = out.substr(0, query + 1);
    for (std::size_t pos = query + 1;;) {
        const std::size_t next = std::min(out.find('&', pos), fragment);
        const std::string_view pair(out.data() + pos, next - pos);
        const std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos && LooksSecret(pair.substr(0, eq))) {
            redacted.append(pair.substr(0, eq + 1));
            redacted.append("***");
        } else {
            redacted.append(pair);
        }
        if (next >= fragment) break;
        redacted.push_back('&');
        pos = next + 1;
    }
    redacted.append(out, fragment, std::string::npos);
    return redacted;
}

bool Web::IsSecretHeader(std::string_view name) {
    return LooksSecret(name);
}

std::uint64_t Web::Record(const WebRequest& request) {
    if (records_.size() >= kMaxRecords) records_.pop_front();
    WebRecord record;
    record.method = request.method;
    record.url = RedactedUrl(request.url);
    record.headers.reserve(request.headers.size());
    for (const auto& [name, value] : request.headers)
        record.headers.emplace_back(name, IsSecretHeader(name) ? std::string("***") : value);
    record.bodyCut = request.body.size() > kMaxRecordedBodyBytes;
    record.body = request.body.substr(0, kMaxRecordedBodyBytes);
    record.sentAt = time_ ? time_->realtimeSinceStartup : 0.0;
    records_.push_back(std::move(record));
    return nextRecordId_++;
}

void Web::RecordAnswer(std::uint64_t id, const WebResponse& response) {
    const std::uint64_t first = nextRecordId_ - records_.size();
    if (id == kNoRecord || id < first || id >= nextRecordId_) return;  // dropped as too old
    WebRecord& record = records_[static_cast<std::size_t>(id - first)];
    record.pending = false;
    record.answeredAt = time_ ? time_->realtimeSinceStartup : 0.0;
    record.status = response.status;
    record.networkError = response.networkError;
    record.error = response.error;
}

nlohmann::json Web::RecordsJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const WebRecord& r : records_) {
        nlohmann::json headers = nlohmann::json::object();
        for (const auto& [name, value] : r.headers) headers[name] = value;
        out.push_back({{"method", r.method},
                       {"url", r.url},
                       {"headers", std::move(headers)},
                       {"body", r.body},
                       {"bodyCut", r.bodyCut},
                       {"sentAt", r.sentAt},
                       {"answeredAt", r.answeredAt},
                       {"pending", r.pending},
                       {"status", r.status},
                       {"networkError", r.networkError},
                       {"error", r.error}});
    }
    return out;
}

}  // namespace engine
