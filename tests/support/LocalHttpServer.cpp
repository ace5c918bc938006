/*
 * Runs a small HTTP responder on a loopback socket, with one thread that takes connections in
 * turn. The constructor binds and starts the thread in Serve, which passes each accepted socket to
 * Handle; that reads one request, records it under the mutex and sends the answer configured for
 * its path. The answer tables are read without a lock, so they must be filled before a client
 * connects. The atomic stop flag ends the accept loop and any held answer, and the destructor
 * joins the thread before it closes what is left.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>

namespace testing_support {

namespace {

using namespace std::chrono_literals;

// Expects the head without its closing blank line, so the last header has no CRLF and ends the
// loop through npos. For "GET /a HTTP/1.1" the spaces are at 3 and 6, which makes the path the two
// characters from 4.
void ParseHead(const std::string& head, LocalHttpServer::Seen& seen) {
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t space1 = requestLine.find(' ');
    const std::size_t space2 = requestLine.find(' ', space1 + 1);
    seen.method = requestLine.substr(0, space1);
    if (space1 != std::string::npos) seen.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
    while (lineEnd != std::string::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line =
            head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        // The cast to unsigned char matters: tolower is undefined for negative values, which a
        // plain char can hold.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t value = line.find_first_not_of(' ', colon + 1);
        // A repeated header overwrites the earlier one, and a value of nothing but spaces is
        // stored as an empty string.
        seen.headers[name] = value == std::string::npos ? std::string() : line.substr(value);
    }
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The port stays 0, so the kernel picks a free one and getsockname reads it back below. If a
    // step fails, no thread starts and port() stays 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

// The thread is already running when these are set, but no caller can ask for the port until
// construction is over.
LocalHttpServer::LocalHttpServer(int status, std::string body, bool hold) : LocalHttpServer() {
    fallback_ = {status, std::move(body)};
    released_ = !hold;
}

LocalHttpServer::~LocalHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    // Only after the join may this thread touch the hanging sockets, since Handle adds to them
    // without a lock.
    for (int fd : hanging_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
}

void LocalHttpServer::Answer(const std::string& path, int status, std::string body) {
    answers_[path] = {status, std::move(body)};
}

void LocalHttpServer::Redirect(const std::string& path, int status, std::string location) {
    answers_[path] = {status, "moved"};
    locations_[path] = std::move(location);
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LocalHttpServer::Seen> LocalHttpServer::Requests() {
    std::lock_guard lock(mutex_);
    return seen_;
}

void LocalHttpServer::Serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // The 20 ms timeout lets the loop notice the stop flag even when nobody connects.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        Handle(fd);
    }
}

void LocalHttpServer::Handle(int fd) {
    std::string data;
    std::size_t headerEnd = std::string::npos;
    std::size_t contentLength = 0;
    Seen seen;
    char buffer[4096];
    // The limit covers the whole request, not each read, so a slow client cannot hold the thread
    // by trickling bytes.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        // Searches all the data so far, because the blank line may be split between two reads;
        // once found, the head is not parsed again.
        if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
            ParseHead(data.substr(0, headerEnd), seen);
            if (auto it = seen.headers.find("content-length"); it != seen.headers.end())
                contentLength = std::stoul(it->second);
        }
        // A head of 100 bytes with a content length of 20 is complete at 124 bytes; without that
        // header the request ends at the blank line.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
    }
    // A connection that never completes its head is dropped unrecorded, while one with a short
    // body is still recorded and answered.
    if (headerEnd == std::string::npos) {
        ::close(fd);
        return;
    }
    seen.body = data.substr(headerEnd + 4, contentLength);
    seen.raw = data;
    const std::string path = seen.path;
    {
        // Recorded before the hold below, so a test can see that a request has arrived while its
        // answer is still kept back.
        std::lock_guard lock(mutex_);
        seen_.push_back(std::move(seen));
    }
    if (path == "/hang") {
        // The socket stays open so the client keeps waiting, while the thread goes on to other
        // connections.
        hanging_.push_back(fd);
        return;
    }
    while (!released_ && !stop_) std::this_thread::sleep_for(2ms);
    const auto it = answers_.find(path);
    const auto& [status, body] = it != answers_.end() ? it->second : fallback_;
    std::string type = contentType_.empty() ? std::string() : "Content-Type: " + contentType_ + "\r\n";
    if (const auto moved = locations_.find(path); moved != locations_.end())
        type += "Location: " + moved->second + "\r\n";
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + " Canned\r\n" + type +
                              "Content-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
    // send may accept only part of the reply, hence the loop; MSG_NOSIGNAL turns a client that has
    // gone into an error instead of a SIGPIPE that would end the process.
    for (std::size_t sent = 0; sent < reply.size();) {
        const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The port has to be read before the close; as listen is never called, the socket accepts no
    // connection in between.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace testing_support
