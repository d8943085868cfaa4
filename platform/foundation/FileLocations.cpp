#include "platform/foundation/FileLocations.h"

#include <cstdlib>
#include <mutex>

namespace {

std::mutex settingMutex;
std::string documentsSetting;

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string FileLocations::documentsDirectory() {
    {
        std::lock_guard lock(settingMutex);
        if (!documentsSetting.empty()) {
            return documentsSetting;
        }
    }
    if (auto fromEnvironment = environmentValue("ZELVANO_DOCUMENTS_DIR");
        !fromEnvironment.empty()) {
        return fromEnvironment;
    }
    auto dataHome = environmentValue("XDG_DATA_HOME");
    if (dataHome.empty()) {
        dataHome = environmentValue("HOME") + "/.local/share";
    }
    return dataHome + "/zelvanokit/Documents";
}

void FileLocations::setDocumentsDirectory(std::string path) {
    std::lock_guard lock(settingMutex);
    documentsSetting = std::move(path);
}
