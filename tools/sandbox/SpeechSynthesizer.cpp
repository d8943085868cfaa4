#include "tools/sandbox/SpeechSynthesizer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

std::uint32_t readLittleEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

void writeLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// Closes a descriptor once, when the owner goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_;
};

bool sendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        // A socket rather than a pipe: a synthesiser that quits early gives an error, not SIGPIPE.
        auto count = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

std::string readAll(int fd) {
    std::string bytes;
    char buffer[16384];
    for (;;) {
        auto count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace

SpeechSynthesizer::SpeechSynthesizer(std::string command) : command_(std::move(command)) {}

std::optional<std::string> SpeechSynthesizer::synthesize(const std::string& text,
                                                         const std::string& voice) {
    auto key = std::make_pair(text, voice);
    {
        std::lock_guard lock(mutex_);
        auto found = cache_.find(key);
        if (found != cache_.end()) {
            return found->second;
        }
        ++runs_;
    }
    auto wave = run(text, voice);
    if (wave) {
        std::lock_guard lock(mutex_);
        if (cache_.size() >= cacheLimit) {
            cache_.clear();
        }
        cache_.emplace(std::move(key), *wave);
    }
    return wave;
}

std::size_t SpeechSynthesizer::runCount() const {
    std::lock_guard lock(mutex_);
    return runs_;
}

std::optional<std::string> SpeechSynthesizer::run(const std::string& text,
                                                  const std::string& voice) const {
    int input[2];
    int output[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) {
        return std::nullopt;
    }
    Descriptor inputOurs(input[0]);
    Descriptor inputTheirs(input[1]);
    if (::pipe2(output, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    Descriptor outputOurs(output[0]);
    Descriptor outputTheirs(output[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputTheirs.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputTheirs.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nor does it keep the server's client connections open while it runs.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // The synthesiser gets default signal handling whatever the server's threads block.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> arguments = {command_, "--stdout", "--stdin", "-v", voice};
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    int spawned =
        ::posix_spawnp(&child, command_.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    inputTheirs.close();
    outputTheirs.close();
    if (spawned != 0) {
        return std::nullopt;
    }

    // The synthesiser reads all its input before it writes, and prompts fit the socket's
    // buffer, so writing first and then reading cannot stall.
    bool delivered = sendAll(inputOurs.get(), text);
    ::shutdown(inputOurs.get(), SHUT_WR);
    auto wave = readAll(outputOurs.get());
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    bool succeeded = delivered && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!succeeded || wave.size() <= 44 || wave.compare(0, 4, "RIFF") != 0) {
        return std::nullopt;
    }
    finishWaveHeader(wave);
    return wave;
}

void SpeechSynthesizer::finishWaveHeader(std::string& wave) {
    if (wave.size() < 12 || wave.compare(0, 4, "RIFF") != 0 || wave.compare(8, 4, "WAVE") != 0) {
        return;
    }
    writeLittleEndian(wave, 4, static_cast<std::uint32_t>(wave.size() - 8));
    std::size_t at = 12;
    while (at + 8 <= wave.size()) {
        if (wave.compare(at, 4, "data") == 0) {
            writeLittleEndian(wave, at + 4, static_cast<std::uint32_t>(wave.size() - at - 8));
            return;
        }
        at += 8 + readLittleEndian(wave, at + 4);
    }
}
