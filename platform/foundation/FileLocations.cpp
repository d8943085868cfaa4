#include "platform/foundation/FileLocations.h"

#include <mutex>

#include "platform/foundation/ProcessInfo.h"

namespace {

std::mutex settingMutex;
std::string documentsSetting;
std::string cachesSetting;

}  // namespace

std::string FileLocations::documentsDirectory() {
    {
        std::lock_guard lock(settingMutex);
        if (!documentsSetting.empty()) {
            return documentsSetting;
        }
    }
    if (auto fromEnvironment = ProcessInfo::environmentValue("ZELVANO_DOCUMENTS_DIR");
        !fromEnvironment.empty()) {
        return fromEnvironment;
    }
    auto dataHome = ProcessInfo::environmentValue("XDG_DATA_HOME");
    if (dataHome.empty()) {
        dataHome = ProcessInfo::environmentValue("HOME") + "/.local/share";
    }
    return dataHome + "/zelvanokit/Documents";
}

void FileLocations::setDocumentsDirectory(std::string path) {
    std::lock_guard lock(settingMutex);
    documentsSetting = std::move(path);
}

std::string FileLocations::cachesDirectory() {
    {
        std::lock_guard lock(settingMutex);
        if (!cachesSetting.empty()) {
            return cachesSetting;
        }
    }
    auto cacheHome = ProcessInfo::environmentValue("XDG_CACHE_HOME");
    if (cacheHome.empty()) {
        cacheHome = ProcessInfo::environmentValue("HOME") + "/.cache";
    }
    return cacheHome + "/zelvanokit";
}

void FileLocations::setCachesDirectory(std::string path) {
    std::lock_guard lock(settingMutex);
    cachesSetting = std::move(path);
}
