#include "tests/support/GpsfakeProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/LoopbackSocket.h"

namespace {

// Another process may take the free port between our look and gpsd's bind: then try another.
constexpr int kLaunchAttempts = 3;

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// True when a gpsd listens on the port and already has gpsfake's device: a client that starts
// watching before gpsfake has handed the device over never sees a fix.
bool servesADevice(int port) {
    const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    timeval patience{2, 0};
    setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const std::string query = "?DEVICES;\n";
    std::string reply;
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        send(descriptor, query.data(), query.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(query.size())) {
        const auto complete = [&reply] {
            const auto devices = reply.find("\"class\":\"DEVICES\"");
            return devices != std::string::npos && reply.find('\n', devices) != std::string::npos;
        };
        char chunk[512];
        ssize_t length = 0;
        while (!complete() && (length = recv(descriptor, chunk, sizeof chunk, 0)) > 0) {
            reply.append(chunk, static_cast<std::size_t>(length));
        }
    }
    close(descriptor);
    const auto devices = reply.find("\"class\":\"DEVICES\"");
    return devices != std::string::npos && reply.find("\"path\"", devices) != std::string::npos;
}

}  // namespace

GpsfakeProcess::GpsfakeProcess(const std::string& logPath) {
    for (int attempt = 0; attempt < kLaunchAttempts && !ready_; ++attempt) {
        stop();
        ready_ = launch(logPath) && waitUntilServing();
    }
}

GpsfakeProcess::~GpsfakeProcess() {
    stop();
}

bool GpsfakeProcess::launch(const std::string& logPath) {
    const int reserved = openLoopbackSocket(port_);
    if (reserved < 0) {
        return false;
    }
    close(reserved);
    std::vector<std::string> arguments = {"gpsfake", "-q", "-c", "0.1", "-P", port(), logPath};
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        setpgid(0, 0);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (pid_ < 0) {
        return false;
    }
    setpgid(pid_, pid_);
    reaped_ = false;
    return true;
}

bool GpsfakeProcess::waitUntilServing() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            reaped_ = true;
            return false;
        }
        if (servesADevice(port_)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void GpsfakeProcess::stop() {
    if (pid_ <= 0) {
        return;
    }
    // gpsfake answers SIGTERM by stopping its gpsd, but does not always exit itself.
    kill(-pid_, SIGTERM);
    bool exited = reaped_;
    for (int attempt = 0; attempt < 100 && !exited; ++attempt) {
        exited = waitpid(pid_, nullptr, WNOHANG) != 0;
        if (!exited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    kill(-pid_, SIGKILL);
    if (!exited) {
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove("/tmp/gpsfake-" + std::to_string(pid_) + ".sock", ignored);
    pid_ = -1;
}

// In the body: port_, declared after socket_, would reset an initialiser's write to it.
RefusingPort::RefusingPort() {
    socket_ = openLoopbackSocket(port_);
}

RefusingPort::~RefusingPort() {
    if (socket_ >= 0) {
        close(socket_);
    }
}
