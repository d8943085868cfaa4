#include "drawing/UIFontRegistration.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <optional>

#include "platform/foundation/Bundle.h"
#include "platform/quartz/CGFont.h"
#include "platform/quartz/CTFontManager.h"

namespace {

const char* const kResourceNotFound =
    "UIFont+:  Failed to register font - path for resource not found.";
const char* const kDataNotLoaded =
    "UIFont+:  Failed to register font - font data could not be loaded.";
const char* const kProviderNotLoaded =
    "UIFont+:  Failed to register font - data provider could not be loaded.";
const char* const kRegistrationFailed =
    "UIFont+:  Failed to register font - register graphics font failed - this font may have "
    "already been registered in the main bundle.";

void printFailure(const char* message) {
    std::cout << message << std::endl;
}

bool isResourceName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The whole of a regular file; nothing when it cannot be opened or read to its end.
std::optional<std::string> readFile(const std::string& path) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat status {};
    std::optional<std::string> bytes;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        bytes.emplace();
        char buffer[65536];
        ssize_t count;
        while ((count = ::read(descriptor, buffer, sizeof buffer)) != 0) {
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                break;
            }
            bytes->append(buffer, static_cast<size_t>(count));
        }
        if (count < 0) {
            bytes.reset();
        }
    }
    ::close(descriptor);
    return bytes;
}

}  // namespace

void registerFontWithFilenameString(const std::string& filenameString) {
    std::optional<std::string> path;
    if (isResourceName(filenameString)) {
        path = Bundle::kit().pathForResource(filenameString, "ttf");
    }
    if (!path) {
        printFailure(kResourceNotFound);
        return;
    }
    std::optional<std::string> bytes = readFile(*path);
    if (!bytes) {
        printFailure(kDataNotLoaded);
        return;
    }
    auto font = CGFont::createWithData(std::move(*bytes));
    if (!font) {
        printFailure(kProviderNotLoaded);
        return;
    }
    if (!CTFontManager::registerGraphicsFont(font)) {
        printFailure(kRegistrationFailed);
    }
}
