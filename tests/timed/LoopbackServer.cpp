/*
 * Listens on a loopback port and answers each connection with the next scripted reply, from one
 * background thread that handles connections one at a time. The constructor has the socket
 * listening before it starts the thread, so url() can be used at once. The test's thread and the
 * server's share the reply list under a mutex, and the stop flag and request count as atomics.
 * Connections left hanging belong to the server thread until the destructor has joined it.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace puka::test {

namespace {
// Also roughly how long the destructor waits for an idle server thread.
constexpr int kAcceptPollMs = 20;           // how often the server looks at its stop flag
constexpr std::size_t kHugeBytes = 100 * 1024;  // over the client's 64 KiB limit

void sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // send() may take just part of the data, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the client into an error return; otherwise SIGPIPE could end the whole test
        // process.
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the client gave up (a body over its limit): fine
        sent += static_cast<std::size_t>(n);
    }
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}
}  // namespace

// The time is pasted in as it is, without JSON escaping, so any text can be tried that has no
// quotes or backslashes. The other fields stay fixed and don't follow it.
std::string worldClockBody(const std::string& currentDateTime) {
    return R"({"$id":"1","currentDateTime":")" + currentDateTime +
           R"(","utcOffset":"07:00:00","isDayLightSavingsTime":false,"dayOfTheWeek":"Sunday",)"
           R"("timeZoneName":"SE Asia Standard Time","currentFileTime":134233452600000000,)"
           R"("ordinalDate":"2026-137","serviceResponse":null})";
}

LoopbackServer::LoopbackServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname() below reads back which.
    addr.sin_port = 0;
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listenFd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Set before the thread exists, so no lock is needed, and next() has a reply even if script()
    // is never called.
    replies_.push_back(Reply::answer(worldClockBody("2026-05-17T08:41+07:00")));
    thread_ = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer() {
    stop_ = true;
    // Join first: the thread still uses the listening socket and may add to hanging_ until it
    // ends.
    if (thread_.joinable()) thread_.join();
    for (int fd : hanging_) ::close(fd);
    ::close(listenFd_);
}

// Pass at least one reply, as next() reads the front of the list unchecked.
void LoopbackServer::script(std::vector<Reply> replies) {
    std::lock_guard lock(mutex_);
    replies_ = std::move(replies);
}

std::string LoopbackServer::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/api/json/utc/now";
}

Reply LoopbackServer::next() {
    std::lock_guard lock(mutex_);
    Reply r = replies_.front();
    // The last reply is kept: with a 500 and then a 200 scripted, the first request gets the 500
    // and all later ones the 200.
    if (replies_.size() > 1) replies_.erase(replies_.begin());
    return r;
}

void LoopbackServer::run() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, kAcceptPollMs) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd >= 0) serve(fd);
    }
}

void LoopbackServer::serve(int fd) {
    std::string request;
    char buf[1024];
    // Reads up to the blank line that ends the headers, or about 16 KiB. The request is not
    // parsed, so any method or path gets the same reply.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16 * 1024) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
    }
    // Counted before replying, so a client that has its answer is already included in requests().
    ++requests_;
    Reply r = next();
    switch (r.kind) {
        case Reply::Kind::Hang:
            hanging_.push_back(fd);  // never answered; closed when the server stops
            return;
        case Reply::Kind::Close:
            break;
        case Reply::Kind::Huge:
            // The announced length is the true one, 102400 bytes, so the reply is well formed and
            // wrong only in its size.
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                            std::to_string(kHugeBytes) + "\r\nConnection: close\r\n\r\n" + std::string(kHugeBytes, ' '));
            break;
        case Reply::Kind::Answer:
            sendAll(fd, "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) +
                            "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                            std::to_string(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body);
            break;
    }
    ::close(fd);
}

}  // namespace puka::test
