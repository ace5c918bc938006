#pragma once
// One HTTP exchange as the game sees it: what to send and what came back. Every member has an
// initializer, so designated initializers may name only the members they set.

#include <string>
#include <utility>
#include <vector>

namespace engine {

/// An HTTP request. Only "GET" and "POST" are sent; only http:// and https:// addresses.
struct WebRequest {
    std::string method = "GET";  ///< "GET" or "POST" (upper case)
    std::string url{};
    /// Extra header lines as name/value; a name or value holding CR or LF, or an empty name or one
    /// with ':' in it, makes the request fail (it could smuggle in headers of its own).
    std::vector<std::pair<std::string, std::string>> headers{};
    std::string body{};            ///< POST only; sent as is
    double timeoutSeconds = 30.0;  ///< whole exchange, connecting included; <= 0 means the default 30 s
};

/// What came back. Handed to the request's callback on the main thread, inside Web::Poll.
struct WebResponse {
    long status = 0;      ///< HTTP status; 0 when no HTTP answer arrived
    std::string body{};   ///< the answer's body (decoded when it came compressed)
    std::string error{};  ///< why the exchange failed; empty when it did not
    bool networkError =
        false;  ///< no complete HTTP answer: refused, unreachable, timed out, bad TLS peer, ...

    /// An HTTP answer arrived and its status is not an error (below 400).
    bool ok() const { return !networkError && status < 400; }
};

/// One request as the web module sent it, for the state dump: secrets are blanked before it is kept
/// (see Web::Redacted), and the body is cut at Web::kMaxRecordedBodyBytes.
struct WebRecord {
    std::string method{};
    std::string url{};
    std::vector<std::pair<std::string, std::string>> headers{};
    std::string body{};
    bool bodyCut = false;     ///< the body was longer than what is kept
    double sentAt = 0.0;      ///< realtimeSinceStartup when sent (0 before Web::AttachTime)
    double answeredAt = 0.0;  ///< realtimeSinceStartup when the answer was handed over; 0 while pending
    bool pending = true;      ///< no answer yet
    long status = 0;          ///< HTTP status; 0 while pending or when no HTTP answer arrived
    bool networkError = false;
    std::string error{};
};

}  // namespace engine
