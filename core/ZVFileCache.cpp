#include "core/ZVFileCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <system_error>
#include <vector>

#include "platform/foundation/FileLocations.h"

namespace {

const char* const kDirectoryName = "filecache";

// One console line in the form of a platform error's debug description.
void printError(const std::error_code& error, const std::filesystem::path& path) {
    std::cout << "Error Domain=NSPOSIXErrorDomain Code=" << error.value() << " \""
              << error.message() << "\" UserInfo={NSFilePath=" << path.string() << "}" << std::endl;
}

std::error_code lastError() {
    return std::error_code(errno, std::generic_category());
}

bool isFileName(const std::string& key) {
    return !key.empty() && key != "." && key != ".." && key.find('/') == std::string::npos &&
           key.find('\0') == std::string::npos;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::optional<std::string> content;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        content.emplace();
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
            if (count == 0) {
                break;
            }
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                content.reset();
                break;
            }
            content->append(buffer, static_cast<std::size_t>(count));
        }
    }
    ::close(descriptor);
    return content;
}

bool writeAll(int descriptor, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t count = ::write(descriptor, data.data() + written, data.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Writes beside the target under a hidden name, then moves it into place, so a reader sees the
// old content, the new content or no file.
std::error_code writeAtomically(const std::filesystem::path& path, const std::string& data) {
    std::string temporary =
        (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        return lastError();
    }
    std::error_code error;
    if (!writeAll(descriptor, data)) {
        error = lastError();
    }
    if (::close(descriptor) != 0 && !error) {
        error = lastError();
    }
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = lastError();
    }
    if (error) {
        ::unlink(temporary.c_str());
    }
    return error;
}

}  // namespace

const std::shared_ptr<ZVFileCache>& ZVFileCache::shared() {
    static const std::shared_ptr<ZVFileCache> instance(new ZVFileCache());
    return instance;
}

std::optional<std::filesystem::path> ZVFileCache::directoryURL() const {
    const std::filesystem::path documents = FileLocations::documentsDirectory();
    std::error_code error;
    std::filesystem::create_directories(documents, error);
    if (error) {
        printError(error, documents);
        return std::nullopt;
    }
    const auto directory = documents / kDirectoryName;
    if (std::filesystem::exists(std::filesystem::symlink_status(directory, error))) {
        return directory;
    }
    if (!std::filesystem::create_directory(directory, error) && error) {
        printError(error, directory);
    }
    return directory;
}

std::optional<std::filesystem::path> ZVFileCache::fileURL(const std::string& key) const {
    if (!isFileName(key)) {
        std::cout << "ZVFileCache: refused a key that is not a file name" << std::endl;
        return std::nullopt;
    }
    auto directory = directoryURL();
    if (!directory) {
        return std::nullopt;
    }
    return *directory / key;
}

std::optional<std::string> ZVFileCache::get(const std::string& key) const {
    auto path = fileURL(key);
    return path ? readWholeFile(*path) : std::nullopt;
}

void ZVFileCache::set(const std::string& key, const std::string& data) const {
    auto path = fileURL(key);
    if (!path) {
        return;
    }
    if (auto error = writeAtomically(*path, data)) {
        printError(error, *path);
    }
}

void ZVFileCache::unset(const std::string& key) const {
    auto path = fileURL(key);
    if (!path) {
        return;
    }
    std::error_code error;
    const auto removed = std::filesystem::remove_all(*path, error);
    if (!error && removed == 0) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (error) {
        printError(error, *path);
    }
}

void ZVFileCache::clearAll() const {
    auto directory = directoryURL();
    if (!directory) {
        return;
    }
    std::vector<std::filesystem::path> listing;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(*directory, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!entry->path().filename().string().starts_with(".")) {
            listing.push_back(entry->path());
        }
    }
    if (error) {
        printError(error, *directory);
        return;
    }
    for (const auto& path : listing) {
        std::filesystem::remove_all(path, error);
        if (error) {
            printError(error, path);
            return;
        }
    }
}
