#include "platform/foundation/Bundle.h"

#include <filesystem>
#include <mutex>

#include "platform/foundation/KitBundleSearch.h"
#include "platform/foundation/ProcessInfo.h"

namespace {

std::mutex settingMutex;
std::string kitDirectorySetting;

std::string defaultKitDirectory() {
    if (auto fromEnvironment = ProcessInfo::environmentValue("ZELVANO_RESOURCES_DIR");
        !fromEnvironment.empty()) {
        return fromEnvironment;
    }
    return KitBundleSearch::find(KitBundleSearch::Layout::configured(),
                                 KitBundleSearch::codeFile(), KitBundleSearch::executable())
        .string();
}

}  // namespace

Bundle Bundle::kit() {
    {
        std::lock_guard lock(settingMutex);
        if (!kitDirectorySetting.empty()) {
            return Bundle(kitDirectorySetting);
        }
    }
    return Bundle(defaultKitDirectory());
}

Bundle Bundle::main() {
    return Bundle(KitBundleSearch::executable().parent_path().string());
}

void Bundle::setKitResourceDirectory(std::string path) {
    std::lock_guard lock(settingMutex);
    kitDirectorySetting = std::move(path);
}

Bundle::Bundle(std::string resourcePath) : resourcePath_(std::move(resourcePath)) {}

std::optional<std::string> Bundle::pathForResource(const std::string& name,
                                                   const std::string& type) const {
    auto fileName = type.empty() ? name : name + "." + type;
    auto path = std::filesystem::path(resourcePath_) / fileName;
    std::error_code error;
    if (name.empty() || !std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return path.string();
}
