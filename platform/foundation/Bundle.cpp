#include "platform/foundation/Bundle.h"

#include <filesystem>
#include <mutex>

#include "platform/foundation/ProcessInfo.h"

namespace {

std::mutex settingMutex;
std::string kitDirectorySetting;

std::filesystem::path executableDirectory() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) : executable.parent_path();
}

std::string defaultKitDirectory() {
    if (auto fromEnvironment = ProcessInfo::environmentValue("ZELVANO_RESOURCES_DIR");
        !fromEnvironment.empty()) {
        return fromEnvironment;
    }
    std::error_code error;
#ifdef ZV_KIT_BUNDLE_DIR
    if (std::filesystem::is_directory(ZV_KIT_BUNDLE_DIR, error)) {
        return ZV_KIT_BUNDLE_DIR;
    }
#endif
    auto beside = executableDirectory() / "ZelvanoKit.bundle";
    if (std::filesystem::is_directory(beside, error)) {
        return beside.string();
    }
    return (executableDirectory() / ".." / "share" / "zelvanokit" / "ZelvanoKit.bundle")
        .lexically_normal()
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
    return Bundle(executableDirectory().string());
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
