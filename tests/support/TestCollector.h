#pragma once
// A real HTTP collector on 127.0.0.1 for the analytics tests: each test starts its own on a port the
// system picks (or on a given one, to come back up where a "down" one was). It stores the lines of every
// POST it accepts, as a collector behind a log shipper would, and can be told to misbehave for the
// next requests: answer 500, answer late, close in the middle of its answer, or close without one.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/services/Json.h"

namespace md::test {

class TestCollector {
public:
    enum class Answer {
        Ok,              ///< stores the lines, answers 200
        Error500,        ///< stores nothing, answers 500
        Slow,            ///< stores the lines, answers 200 only after slowMilliseconds (the client has given up)
        CloseMidAnswer,  ///< stores the lines, sends half an answer and closes
        CloseUnanswered, ///< reads the request, stores nothing, closes
    };

    /// Listens on 127.0.0.1:`port` (0: a free port the system picks).
    explicit TestCollector(int port = 0) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 16) != 0) {
            ::close(listener);
            listener = -1;
            return;
        }
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        boundPort = ntohs(address.sin_port);
        acceptor = std::thread([this] { acceptLoop(); });
    }
    ~TestCollector() { stop(); }
    TestCollector(const TestCollector&) = delete;
    TestCollector& operator=(const TestCollector&) = delete;

    bool listening() const { return listener >= 0; }
    int port() const { return boundPort; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(boundPort) + "/ingest"; }

    /// The answers to the next requests, in order; after them every request is answered Ok.
    void answerNext(std::vector<Answer> answers) {
        std::lock_guard<std::mutex> hold(mutex);
        script.assign(answers.begin(), answers.end());
    }
    void setSlowMilliseconds(int milliseconds) {
        std::lock_guard<std::mutex> hold(mutex);
        slowMilliseconds = milliseconds;
    }

    /// Goes down: closes the listening socket and every open connection.
    void stop() {
        {
            std::lock_guard<std::mutex> hold(mutex);
            if (stopping) return;
            stopping = true;
        }
        woken.notify_all();
        if (acceptor.joinable()) acceptor.join();
        for (std::thread& t : handlers) t.join();
        handlers.clear();
        if (listener >= 0) ::close(listener);
        listener = -1;
    }

    /// Every event line stored so far, in the order they came, copies included.
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> hold(mutex);
        return stored;
    }
    int requestCount() const {
        std::lock_guard<std::mutex> hold(mutex);
        return requests;
    }
    /// The request line and Content-Type of the last request.
    std::string lastRequestLine() const {
        std::lock_guard<std::mutex> hold(mutex);
        return requestLine;
    }
    std::string lastContentType() const {
        std::lock_guard<std::mutex> hold(mutex);
        return contentType;
    }

    /// Waits until `done(*this)` holds or `seconds` pass; true when it held.
    template <class Condition>
    bool waitFor(Condition done, double seconds = 20.0) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done(*this)) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    void acceptLoop() {
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(mutex);
                if (stopping) return;
            }
            pollfd ready{listener, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) continue;
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0) continue;
            handlers.emplace_back([this, connection] {
                serve(connection);
                ::close(connection);
            });
        }
    }

    // Reads until `have` holds `count` bytes or the peer closes / the collector stops.
    bool readUntil(int connection, std::string& have, std::size_t count) {
        char buffer[4096];
        while (have.size() < count) {
            pollfd ready{connection, POLLIN, 0};
            const int r = ::poll(&ready, 1, 20);
            {
                std::lock_guard<std::mutex> hold(mutex);
                if (stopping) return false;
            }
            if (r <= 0) continue;
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            have.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    static std::string lower(std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    }

    void serve(int connection) {
        // One request per connection: the answer says "Connection: close".
        std::string data;
        std::size_t headerEnd = std::string::npos;
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
            if (!readUntil(connection, data, data.size() + 1)) return;
        const std::string head = data.substr(0, headerEnd);
        const std::string lowered = lower(head);
        std::size_t contentLength = 0;
        const std::size_t at = lowered.find("\r\ncontent-length:");
        if (at != std::string::npos) contentLength = std::stoul(head.substr(at + 17));
        std::string typeValue;
        const std::size_t typeAt = lowered.find("\r\ncontent-type:");
        if (typeAt != std::string::npos) {
            const std::size_t from = head.find_first_not_of(' ', typeAt + 15);
            typeValue = head.substr(from, head.find("\r\n", from) - from);
        }
        if (!readUntil(connection, data, headerEnd + 4 + contentLength)) return;
        const std::string body = data.substr(headerEnd + 4, contentLength);

        Answer answer = Answer::Ok;
        int slow = 0;
        {
            std::lock_guard<std::mutex> hold(mutex);
            ++requests;
            requestLine = head.substr(0, head.find("\r\n"));
            contentType = typeValue;
            if (!script.empty()) {
                answer = script.front();
                script.pop_front();
            }
            slow = slowMilliseconds;
            if (answer == Answer::Ok || answer == Answer::Slow || answer == Answer::CloseMidAnswer) {
                std::size_t from = 0;
                for (std::size_t end; (end = body.find('\n', from)) != std::string::npos; from = end + 1)
                    stored.push_back(body.substr(from, end - from));
            }
        }
        const std::string okAnswer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n"
                                     "Connection: close\r\n\r\nok\n";
        switch (answer) {
        case Answer::Ok: sendAll(connection, okAnswer); break;
        case Answer::Error500:
            sendAll(connection, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            break;
        case Answer::Slow: {
            std::unique_lock<std::mutex> hold(mutex);
            woken.wait_for(hold, std::chrono::milliseconds(slow), [this] { return stopping; });
            hold.unlock();
            sendAll(connection, okAnswer);
            break;
        }
        case Answer::CloseMidAnswer:
            sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 200\r\nConnection: close\r\n\r\nstor");
            break;
        case Answer::CloseUnanswered: break;
        }
    }

    static void sendAll(int connection, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    int listener = -1;
    int boundPort = 0;
    std::thread acceptor;
    std::vector<std::thread> handlers;
    mutable std::mutex mutex;
    std::condition_variable woken;
    bool stopping = false;
    std::deque<Answer> script;
    int slowMilliseconds = 1000;
    int requests = 0;
    std::string requestLine, contentType;
    std::vector<std::string> stored;
};

/// One event as a collector keys it, and what it says.
struct ArrivedEvent {
    std::string install, run;
    long long seq = 0;
    std::string status, name;
    bool operator==(const ArrivedEvent& o) const {
        return std::tie(install, run, seq, status, name) == std::tie(o.install, o.run, o.seq, o.status, o.name);
    }
};

/// The stored lines with copies dropped by (install, run, seq), in the order of first arrival; lines that
/// are not events count in `unreadable`.
inline std::vector<ArrivedEvent> deduplicated(const std::vector<std::string>& lines, int* unreadable = nullptr) {
    std::vector<ArrivedEvent> events;
    std::set<std::tuple<std::string, std::string, long long>> seen;
    for (const std::string& line : lines) {
        std::map<std::string, std::string> m;
        if (!parseFlatJson(line, m) || m["type"] != "progression" || m["run"].empty()) {
            if (unreadable != nullptr) ++*unreadable;
            continue;
        }
        ArrivedEvent e{m["install"], m["run"], std::stoll(m["seq"]), m["status"], m["name"]};
        if (seen.insert({e.install, e.run, e.seq}).second) events.push_back(e);
    }
    return events;
}

} // namespace md::test
