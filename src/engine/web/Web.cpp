/*
 * Sends HTTP requests through libcurl on a worker thread and runs their callbacks from Poll. A
 * Transfer carries one request and its answer, passing from spare_ through Send into submitted_,
 * then incoming_ and active_ on the worker, completed_ when done, and finished_ and delivering_ in
 * Poll, which recycles it. The mutex covers submitted_, completed_ and stop_; active_ and
 * incoming_ are the worker's while it runs, the other lists and the records belong to the thread
 * that calls Send and Poll. Init must succeed before a request can go out.
 */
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

// The prefix must be given in lower case: only the text is folded, and only A to Z, whatever the
// locale.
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

// Matches inside longer words too: "design" counts as secret because of its "sig".
bool LooksSecret(std::string_view name) {
    for (std::string_view word : {"key", "token", "secret", "sig", "pass", "auth", "cookie", "session"})
        if (ContainsNoCase(name, word)) return true;
    return false;
}

constexpr std::uint64_t kNoRecord = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t kKeptBodyRoom = 64u << 10;  ///< a spare transfer keeps a body's room up to this

// Scheme, lower-case host and port (the scheme's default when none is written) of an address;
// false when it does not parse.
struct Origin {
    std::string scheme, host, port;
};
// Each part is asked for only while the ones before it succeeded, so out may be half filled when
// this returns false. With the default port filled in, an address without a port equals the same
// one written with :80 for http or :443 for https.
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

// Zero, negative, infinite and NaN timeouts become 30 s, and those above 600 s are cut to that.
// The lower bound of 1 matters because curl reads 0 as no timeout: 0.0004 s would otherwise become
// 0 ms.
long TimeoutMs(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) seconds = kDefaultTimeoutSeconds;
    seconds = std::min(seconds, kLongestTimeoutSeconds);
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

}  // namespace

// curl keeps raw pointers into this object (the answer's body, the error buffer, the request body,
// the Transfer itself) for as long as the easy handle lives. The Transfer therefore stays at one
// heap address, and passing it between lists moves only the unique_ptr. The texts reserve room up
// front and keep it between requests, so that ordinary requests reuse memory.
struct Web::Transfer {
    Transfer() {
        for (std::string* text : {&url, &refusedTarget, &headerLine, &response.error, &logText})
            text->reserve(kTextRoom);
        requestBody.reserve(kBodyRoom);
        response.body.reserve(kBodyRoom);
        requestHeaders.resize(2);  // a POST's Content-Type, and one more
        for (auto& [name, value] : requestHeaders) {
            name.reserve(kTextRoom / 4);
            value.reserve(kTextRoom / 4);
        }
    }
    ~Transfer() { Release(); }
    /// Lets go of curl's side; the texts are emptied and keep their room.
    void Release() {
        // The handle goes before the header list, which it still points to.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
        easy = nullptr;
        headers = nullptr;
    }
    // Makes the Transfer ready for another request. requestHeaders keeps its old texts, so only
    // entries below headerCount may be read.
    void Empty() {
        Release();
        url.clear();
        refusedTarget.clear();
        headerLine.clear();
        logText.clear();
        headerCount = 0;
        post = false;
        timeoutMs = 0;
        // A large body (a catalogue) is not kept for the run: its room goes back to the ordinary size.
        for (std::string* body : {&requestBody, &response.body}) {
            // clear() alone keeps the capacity; swapping with a fresh string is what gives the
            // memory back.
            if (body->capacity() > kKeptBodyRoom) {
                std::string().swap(*body);
                body->reserve(kBodyRoom);
            }
            body->clear();
        }
        response.status = 0;
        response.error.clear();
        response.networkError = false;
        done = nullptr;
        tooLarge = false;
        recordId = kNoRecord;
        errorBuffer[0] = '\0';
    }

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;            ///< the address the request was sent to, before any redirect
    std::string refusedTarget;  ///< a redirect target the transfer was stopped at (empty when none)
    std::string requestBody;    ///< curl reads the POST body from here while the transfer runs
    std::string headerLine;     ///< "name: value", built here before curl copies it
    /// The request's headers, copied by Send; grown, never shrunk: the first headerCount are this one's.
    std::vector<std::pair<std::string, std::string>> requestHeaders;
    std::size_t headerCount = 0;
    bool post = false;
    long timeoutMs = 0;
    std::string logText;  ///< a warning the worker met, logged by Poll (the log is the main thread's)
    WebResponse response;
    Callback done;
    bool tooLarge = false;
    std::uint64_t recordId = kNoRecord;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

// curl calls this on the worker for each piece of the body. Returning less than was offered makes
// curl end the transfer with CURLE_WRITE_ERROR, which Finish words as an answer that is too large.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;  // curl guarantees size == 1
    // Compares with the room left instead of adding sizes up, and the min keeps that room from
    // wrapping below zero.
    if (bytes > Web::kMaxResponseBytes - std::min(body->size(), Web::kMaxResponseBytes)) return 0;
    body->append(data, bytes);
    return bytes;
}

}  // namespace

Web::Web() = default;
Web::~Web() {
    Shutdown();
}

// A second call while multi_ exists only changes the log. When libcurl cannot start, multi_ stays
// null and Send answers each request with an error instead.
void Web::Init(Log& log) {
    log_ = &log;
    if (multi_) return;
    while (spare_.size() < kSpareTransfers) spare_.push_back(std::make_unique<Transfer>());
    for (auto* list : {&spare_, &active_, &finished_, &delivering_}) list->reserve(kSpareTransfers * 4);
    if (records_.empty()) records_.resize(kMaxRecords);
    for (RecordSlot& slot : records_) {
        for (std::string* text : {&slot.record.url, &slot.record.error}) text->reserve(kTextRoom);
        slot.record.body.reserve(kBodyRoom);
        slot.record.headers.resize(2);  // room for two headers (a POST has its Content-Type)
        for (auto& [name, value] : slot.record.headers) {
            name.reserve(kTextRoom / 4);
            value.reserve(kTextRoom / 4);
        }
    }
    redactScratch_.reserve(kTextRoom);
    // curl's global start happens once per process, however many Web objects there are or how
    // often Init runs; its result is kept for the later calls.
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
    for (auto* list : {&submitted_, &completed_, &incoming_}) list->reserve(kSpareTransfers * 4);
    // After a Shutdown this is still true and would end the new worker at once. No lock is needed,
    // as no worker runs yet.
    stop_ = false;
    worker_ = std::thread([this] { Run(); });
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
    // Equal on the first request. Where curl spells that address differently, such as with a slash
    // added, the checks below still pass it, since it is https or has the same origin.
    if (!now || t->url == now) return CURL_PREREQFUNC_OK;
    Origin to, from;
    if (OriginOf(now, to) && to.scheme == "https") return CURL_PREREQFUNC_OK;
    if (OriginOf(now, to) && OriginOf(t->url.c_str(), from) && to.scheme == "http" && from.scheme == "http" &&
        to.host == from.host && to.port == from.port)
        return CURL_PREREQFUNC_OK;
    // Finish sees this text and reports the refusal instead of curl's own abort message.
    t->refusedTarget = now;
    return CURL_PREREQFUNC_ABORT;
}

// Stops the worker and drops the requests still on their way without calling their callbacks. Init
// can start a new worker afterwards.
void Web::Shutdown() {
    if (worker_.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        // The worker may be waiting in either place: on the condition variable when idle, in
        // curl's poll when transfers run.
        wake_.notify_all();
        curl_multi_wakeup(Multi(multi_));
        worker_.join();
    }
    // The worker is gone: what it held is this thread's now.
    for (auto& transfer : active_)
        if (multi_ && transfer->easy) curl_multi_remove_handle(Multi(multi_), transfer->easy);
    // curl wants easy handles out of the multi handle before either is cleaned up: they were
    // removed above, this clear frees them, and the multi handle goes last.
    active_.clear();
    incoming_.clear();
    submitted_.clear();
    completed_.clear();
    hasCompleted_.store(false);
    finished_.clear();
    inFlight_ = 0;
    if (multi_) {
        curl_multi_cleanup(Multi(multi_));
        multi_ = nullptr;
    }
}

std::unique_ptr<Web::Transfer> Web::TakeTransfer() {
    if (spare_.empty()) return std::make_unique<Transfer>();
    std::unique_ptr<Transfer> transfer = std::move(spare_.back());
    spare_.pop_back();
    return transfer;
}

void Web::Recycle(std::unique_ptr<Transfer> transfer) {
    transfer->Empty();
    spare_.push_back(std::move(transfer));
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

// For refusals on the sending thread. The callback still waits for a Poll, so it never runs inside
// Send.
void Web::Fail(std::unique_ptr<Transfer> transfer, std::string why) {
    if (log_) log_->Warning("web: " + why);
    transfer->response.networkError = true;
    transfer->response.error = std::move(why);
    RecordAnswer(transfer->recordId, transfer->response);
    finished_.push_back(std::move(transfer));
}

void Web::Send(const WebRequest& request, Callback done) {
    std::unique_ptr<Transfer> transfer = TakeTransfer();
    transfer->done = std::move(done);
    // Recorded before the checks, so that refused requests appear in the records too. inFlight_
    // counts them as well: at 0, Poll would return without delivering the refusal.
    transfer->recordId = Record(request);
    ++inFlight_;
    if (!multi_)
        return Fail(std::move(transfer),
                    "not initialised: call Web::Init first (" + RedactedUrl(request.url) + ")");
    const bool post = request.method == "POST";
    if (!post && request.method != "GET")
        return Fail(std::move(transfer), "refused method '" + request.method + "' (only GET and POST)");
    if (!StartsWithNoCase(request.url, "http://") && !StartsWithNoCase(request.url, "https://"))
        return Fail(std::move(transfer),
                    "refused address '" + RedactedUrl(request.url) + "' (only http and https)");
    // A line break in a name or value would end the header early and start another one in the
    // request; a colon would split the name.
    for (const auto& [name, value] : request.headers)
        if (name.empty() || name.find(':') != std::string::npos || HasLineBreak(name) || HasLineBreak(value))
            return Fail(std::move(transfer), "refused a malformed header for " + RedactedUrl(request.url));

    // Copied into the transfer's own room; the worker makes curl's side of it.
    Transfer& t = *transfer;
    t.url.assign(request.url);
    t.post = post;
    if (post) t.requestBody.assign(request.body);
    if (t.requestHeaders.size() < request.headers.size()) t.requestHeaders.resize(request.headers.size());
    t.headerCount = request.headers.size();
    for (std::size_t i = 0; i < request.headers.size(); ++i) {
        t.requestHeaders[i].first.assign(request.headers[i].first);
        t.requestHeaders[i].second.assign(request.headers[i].second);
    }
    t.timeoutMs = TimeoutMs(request.timeoutSeconds);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // From this push on the worker owns the Transfer, so t must not be touched below.
        submitted_.push_back(std::move(transfer));
    }
    wake_.notify_one();
    curl_multi_wakeup(Multi(multi_));  // out of a poll that is waiting on the transfers already in curl
}

// ---- the worker ----

void Web::Run() {
    constexpr int kPollMs = 100;  // at most this long without looking at the stop flag (woken sooner)
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // With no transfer running curl has nothing to poll, so the worker sleeps here until a
            // request or the stop arrives. With some running it only takes what has been submitted
            // and goes on.
            if (active_.empty()) wake_.wait(lock, [this] { return stop_ || !submitted_.empty(); });
            if (stop_) return;
            // incoming_ is empty at this point, so the swap empties submitted_, and the set-up
            // below runs without holding the lock.
            incoming_.swap(submitted_);
        }
        for (auto& transfer : incoming_) StartTransfer(std::move(transfer));
        incoming_.clear();
        if (active_.empty()) continue;
        int running = 0;
        curl_multi_perform(Multi(multi_), &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // Finish takes the handle out of the multi, after which curl's message is no longer
            // valid; the result is copied out first, as an argument.
            if (transfer) Finish(transfer, message->data.result);
        }
        // A curl_multi_wakeup made before this call still ends it at once, so a request sent
        // between the swap and here is not held up.
        if (!active_.empty()) curl_multi_poll(Multi(multi_), nullptr, 0, kPollMs, nullptr);
    }
}

void Web::StartTransfer(std::unique_ptr<Transfer> transfer) {
    Transfer* t = transfer.get();
    for (std::size_t i = 0; i < t->headerCount; ++i) {
        const auto& [name, value] = t->requestHeaders[i];
        std::string& line = t->headerLine;
        line.assign(name);
        if (value.empty()) {
            line.push_back(';');  // "name;" sends it empty
        } else {
            line.append(": ");
            line.append(value);
        }
        // A failed append returns null and leaves the old list whole. t->headers changes only on
        // success, so Release can still free the list. curl copies the line, which lets headerLine
        // be reused.
        curl_slist* grown = curl_slist_append(t->headers, line.c_str());
        if (!grown)
            return FailOnWorker(std::move(transfer),
                                "out of memory for the headers of " + RedactedUrl(t->url));
        t->headers = grown;
    }

    CURL* easy = curl_easy_init();
    if (!easy)
        return FailOnWorker(std::move(transfer), "could not make a transfer for " + RedactedUrl(t->url));
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    // Lets Run get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->response.body);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &CheckRedirect);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, t);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Signals would reach the game's main thread; timeouts still work with the threaded resolver.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, t->timeoutMs);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Saltline/0.1");
    if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    if (t->post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // curl does not copy the body, so requestBody must stay unchanged until the handle is
        // gone. The size is given separately, so zero bytes in the body are sent as well.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->requestBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
    }
    // On failure the handle never joined the multi, so Release may clean it up directly.
    const CURLMcode added = curl_multi_add_handle(Multi(multi_), easy);
    if (added != CURLM_OK)
        return FailOnWorker(std::move(transfer), "could not start " + RedactedUrl(t->url) + " (" +
                                                     curl_multi_strerror(added) + ")");
    active_.push_back(std::move(transfer));
}

// The worker's counterpart of Fail. It touches neither the log nor the records, which belong to
// the other thread: Poll logs logText and records the answer.
void Web::FailOnWorker(std::unique_ptr<Transfer> transfer, std::string why) {
    transfer->logText = "web: " + why;
    transfer->response.networkError = true;
    transfer->response.error = std::move(why);
    transfer->Release();
    HandBack(std::move(transfer));
}

void Web::HandBack(std::unique_ptr<Transfer> transfer) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        completed_.push_back(std::move(transfer));
    }
    // Set after the push, so that a Poll which sees the flag finds the transfer. If an earlier
    // Poll has already taken it, the flag costs only one look at an empty list.
    hasCompleted_.store(true, std::memory_order_release);
}

// Runs on the worker. networkError is for transfers that curl could not complete; an HTTP error
// such as 404 is a completed answer with its status set.
void Web::Finish(Transfer* transfer, int result) {
    curl_multi_remove_handle(Multi(multi_), transfer->easy);
    WebResponse& response = transfer->response;
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    if (result != CURLE_OK) {
        response.networkError = true;
        const auto code = static_cast<CURLcode>(result);
        if (!transfer->refusedTarget.empty())
            response.error = "refused a redirect to " + RedactedUrl(transfer->refusedTarget) +
                             " (only to https, or to plain http on the same host and port)";
        else if (code == CURLE_WRITE_ERROR)
            response.error = "the answer is larger than " + std::to_string(kMaxResponseBytes) + " bytes";
        else  // the common failures, written into the room the answer was made with
            response.error.assign(transfer->errorBuffer[0] ? transfer->errorBuffer
                                                           : curl_easy_strerror(code));
        // Logged by Poll; redacted, as the log goes into the state dump, where credentials never show.
        char* url = nullptr;
        // The text belongs to the easy handle, so it has to be read before the Release below.
        curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &url);
        transfer->logText = "web: " + RedactedUrl(url ? url : "?") + " failed: " + response.error;
    }
    const auto it =
        std::find_if(active_.begin(), active_.end(),
                     [transfer](const std::unique_ptr<Transfer>& t) { return t.get() == transfer; });
    if (it == active_.end()) return;  // not ours: cannot happen, but never touch it twice
    std::unique_ptr<Transfer> done = std::move(*it);
    active_.erase(it);
    done->Release();  // curl's side goes here, on the thread that used it
    HandBack(std::move(done));
}

void Web::Poll() {
    // polling_ stops a callback that calls Poll from starting a second delivery over the same
    // list. With nothing in flight, neither the flag nor the lock is touched.
    if (polling_ || inFlight_ == 0) return;
    polling_ = true;
    if (hasCompleted_.load(std::memory_order_acquire)) {
        const std::size_t from = finished_.size();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (auto& transfer : completed_) finished_.push_back(std::move(transfer));
            completed_.clear();
            hasCompleted_.store(false, std::memory_order_relaxed);
        }
        // Entries before from are refusals that Fail has already logged and recorded.
        for (std::size_t i = from; i < finished_.size(); ++i) {
            Transfer& t = *finished_[i];
            if (log_ && !t.logText.empty()) log_->Warning(t.logText);
            RecordAnswer(t.recordId, t.response);
        }
    }
    // The batch is swapped out first: a callback may Send (which appends to finished_ on refusal).
    delivering_.swap(finished_);
    // Taken off before the callbacks run, so that what they send is counted anew; the min keeps
    // the unsigned count from wrapping.
    inFlight_ -= std::min(inFlight_, delivering_.size());
    for (auto& transfer : delivering_)
        if (transfer->done) transfer->done(transfer->response);
    // Only after all callbacks, so that a Send inside one cannot be handed a Transfer whose answer
    // is still being read.
    for (auto& transfer : delivering_) Recycle(std::move(transfer));
    delivering_.clear();
    polling_ = false;
}

std::string Web::RedactedUrl(std::string_view url) {
    std::string out, scratch;
    RedactUrlInto(url, out, scratch);
    return out;
}

// Masks a password and the query values whose names look secret: ann:pw@host becomes ann:***@host,
// and the query page=2&token=abc#top becomes page=2&token=***#top. The caller lends both strings,
// so their room can be reused from call to call.
void Web::RedactUrlInto(std::string_view url, std::string& out, std::string& scratch) {
    scratch.assign(url);
    out.clear();
    // user:password@host: the password goes, the user name stays (it tells which account was used).
    const std::size_t scheme = scratch.find("://");
    if (scheme != std::string::npos) {
        const std::size_t hostStart = scheme + 3;
        const std::size_t hostEnd = std::min(scratch.find_first_of("/?#", hostStart), scratch.size());
        // The last @ before the path counts, so a password that itself holds an @ is covered
        // whole.
        const std::size_t at = scratch.rfind('@', hostEnd == 0 ? 0 : hostEnd - 1);
        if (at != std::string::npos && at >= hostStart && at < hostEnd) {
            const std::size_t colon = scratch.find(':', hostStart);
            if (colon != std::string::npos && colon < at) scratch.replace(colon + 1, at - colon - 1, "***");
        }
    }
    const std::size_t query = scratch.find('?');
    if (query == std::string::npos) {
        out.assign(scratch);
        return;
    }
    const std::size_t fragment = std::min(scratch.find('#', query), scratch.size());
    out.assign(scratch, 0, query + 1);
    for (std::size_t pos = query + 1;;) {
        // The last pair ends at the fragment or at the end of the text, and that ends the loop; an
        // & inside the fragment separates nothing.
        const std::size_t next = std::min(scratch.find('&', pos), fragment);
        const std::string_view pair(scratch.data() + pos, next - pos);
        const std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos && LooksSecret(pair.substr(0, eq))) {
            out.append(pair.substr(0, eq + 1));
            out.append("***");
        } else {
            out.append(pair);
        }
        if (next >= fragment) break;
        out.push_back('&');
        pos = next + 1;
    }
    out.append(scratch, fragment, std::string::npos);
}

bool Web::IsSecretHeader(std::string_view name) {
    return LooksSecret(name);
}

// Adds a request to the ring, overwriting the oldest entry when it is full, and returns its id.
// Ids rise by one per record, so the entries held have the ids nextRecordId_ - recordCount_ to
// nextRecordId_ - 1, and RecordAnswer finds a slot by subtraction.
std::uint64_t Web::Record(const WebRequest& request) {
    if (records_.empty()) records_.resize(kMaxRecords);  // sent before Init: made now, once
    if (recordCount_ == kMaxRecords) {
        // In a full ring of 4 with the oldest at 3, the start wraps to 0 and the new entry goes to
        // (0 + 3) % 4 = 3, the slot just given up.
        recordFirst_ = (recordFirst_ + 1) % kMaxRecords;
        --recordCount_;
    }
    RecordSlot& slot = records_[(recordFirst_ + recordCount_) % kMaxRecords];
    ++recordCount_;
    WebRecord& record = slot.record;
    record.method.assign(request.method);
    RedactUrlInto(request.url, record.url, redactScratch_);
    if (record.headers.size() < request.headers.size()) record.headers.resize(request.headers.size());
    slot.headerCount = request.headers.size();
    for (std::size_t i = 0; i < request.headers.size(); ++i) {
        const auto& [name, value] = request.headers[i];
        record.headers[i].first.assign(name);
        record.headers[i].second.assign(IsSecretHeader(name) ? std::string_view("***")
                                                             : std::string_view(value));
    }
    record.bodyCut = request.body.size() > kMaxRecordedBodyBytes;
    record.body.assign(request.body, 0, kMaxRecordedBodyBytes);
    record.sentAt = time_ ? time_->realtimeSinceStartup : 0.0;
    record.answeredAt = 0.0;
    record.pending = true;
    record.status = 0;
    record.networkError = false;
    record.error.clear();
    return nextRecordId_++;
}

// With nextRecordId_ at 10 and 4 records held, ids 6 to 9 are known: id 8 lies 2 past the oldest,
// while id 5 has been overwritten and its answer is not recorded.
void Web::RecordAnswer(std::uint64_t id, const WebResponse& response) {
    const std::uint64_t first = nextRecordId_ - recordCount_;
    if (id == kNoRecord || id < first || id >= nextRecordId_) return;  // dropped as too old
    WebRecord& record = records_[(recordFirst_ + static_cast<std::size_t>(id - first)) % kMaxRecords].record;
    record.pending = false;
    record.answeredAt = time_ ? time_->realtimeSinceStartup : 0.0;
    record.status = response.status;
    record.networkError = response.networkError;
    record.error.assign(response.error);
}

// Entry i is counted from the oldest and must be below recordCount_. Headers past headerCount are
// left over from an earlier request in the same slot and must not be shown.
const WebRecord& Web::RecordAt(std::size_t i, std::size_t& headerCount) const {
    const RecordSlot& slot = records_[(recordFirst_ + i) % kMaxRecords];
    headerCount = slot.headerCount;
    return slot.record;
}

std::vector<WebRecord> Web::Records() const {
    std::vector<WebRecord> out;
    out.reserve(recordCount_);
    for (std::size_t i = 0; i < recordCount_; ++i) {
        std::size_t headerCount = 0;
        out.push_back(RecordAt(i, headerCount));
        // Only the copy is cut; the slot keeps its strings and their room.
        out.back().headers.resize(headerCount);
    }
    return out;
}

nlohmann::json Web::RecordsJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (std::size_t i = 0; i < recordCount_; ++i) {
        std::size_t headerCount = 0;
        const WebRecord& r = RecordAt(i, headerCount);
        nlohmann::json headers = nlohmann::json::object();
        // An object holds one value per name, so of repeated header names the last one is shown.
        for (std::size_t k = 0; k < headerCount; ++k) headers[r.headers[k].first] = r.headers[k].second;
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
