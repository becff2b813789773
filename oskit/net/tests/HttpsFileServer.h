#pragma once
// A folder served over HTTPS on 127.0.0.1, at a port the system picks, by python3's http.server
// wrapped in ssl with the server certificate given; started for one test, stopped at its end. A
// client that refuses the certificate leaves it serving the next one.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "oskit/net/tests/TestAuthority.h"

extern char** environ;

class HttpsFileServer {
public:
    HttpsFileServer(std::filesystem::path root, ServerCertificate certificate)
        : root_(std::move(root)), certificate_(std::move(certificate))
    {
    }
    ~HttpsFileServer()
    {
        if (output_ >= 0) ::close(output_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    HttpsFileServer(const HttpsFileServer&) = delete;
    HttpsFileServer& operator=(const HttpsFileServer&) = delete;

    // Starts the server and waits, within the bound (real time), until it listens: it names its
    // port once it does. False when it did not; its complaints are in "https-server.log" beside
    // the certificate.
    bool start(std::chrono::milliseconds bound = std::chrono::seconds(60))
    {
        static const char* const script = R"(
import functools, http.server, ssl, sys
root, certificate, key = sys.argv[1:4]
class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=root))
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(certificate, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";
        std::vector<std::string> arguments{"python3", "-c", script, root_.string(), certificate_.certificate.string(),
                                           certificate_.key.string()};
        const std::string log = (certificate_.certificate.parent_path() / "https-server.log").string();
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int spawned = ::posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        output_ = pipe[0];
        if (spawned != 0) {
            pid_ = -1;
            return false;
        }
        const std::string line = firstLine(bound);
        port_ = std::atoi(line.c_str());
        return port_ > 0;
    }

    int port() const { return port_; }
    // "127.0.0.1:PORT"
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string baseUrl() const { return "https://" + host(); }

private:
    // The first line the server prints, read as it comes until the bound; empty without one.
    std::string firstLine(std::chrono::milliseconds bound) const
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        std::string text;
        while (text.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "";
            pollfd readable{output_, POLLIN, 0};
            const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return "";
            char chunk[64];
            const ssize_t read = ::read(output_, chunk, sizeof chunk);
            if (read <= 0) return "";
            text.append(chunk, static_cast<std::size_t>(read));
        }
        return text.substr(0, text.find('\n'));
    }

    std::filesystem::path root_;
    ServerCertificate certificate_;
    pid_t pid_ = -1;
    int output_ = -1;
    int port_ = 0;
};
