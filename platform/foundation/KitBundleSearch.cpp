#include "platform/foundation/KitBundleSearch.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <vector>

namespace {

const char* const kBundleName = "ZelvanoKit.bundle";

bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    if (folder.empty()) {
        return false;
    }
    std::error_code error;
    auto canonicalFile = std::filesystem::weakly_canonical(file, error);
    auto canonicalFolder = std::filesystem::weakly_canonical(folder, error);
    if (error) {
        return false;
    }
    auto [folderEnd, fileAt] = std::mismatch(canonicalFolder.begin(), canonicalFolder.end(),
                                             canonicalFile.begin(), canonicalFile.end());
    return folderEnd == canonicalFolder.end() ||
           (std::next(folderEnd) == canonicalFolder.end() && folderEnd->empty());
}

}  // namespace

KitBundleSearch::Layout KitBundleSearch::Layout::configured() {
    return {ZV_KIT_BUNDLE_FROM_LIBRARY, ZV_KIT_BUNDLE_FROM_EXECUTABLE, ZV_KIT_BUNDLE_INSTALLED,
            ZV_BUILD_TREE, ZV_BUILD_TREE_KIT_BUNDLE};
}

std::filesystem::path KitBundleSearch::find(const Layout& layout,
                                            const std::filesystem::path& codeFile,
                                            const std::filesystem::path& executable) {
    if (isInside(codeFile, layout.buildTree)) {
        return layout.buildTreeBundle;
    }
    const std::vector<std::filesystem::path> candidates = {
        codeFile.parent_path() / layout.fromLibrary,
        executable.parent_path() / kBundleName,
        executable.parent_path() / layout.fromExecutable,
        layout.installed,
    };
    for (const auto& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_directory(candidate.lexically_normal(), error)) {
            return candidate.lexically_normal();
        }
    }
    return candidates.front().lexically_normal();
}

std::filesystem::path KitBundleSearch::codeFile() {
    Dl_info info;
    link_map* map = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&KitBundleSearch::codeFile), &info,
                reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 &&
        map != nullptr && map->l_name != nullptr && *map->l_name != '\0') {
        std::error_code error;
        auto library = std::filesystem::canonical(map->l_name, error);
        if (!error) {
            return library;
        }
    }
    return executable();
}

std::filesystem::path KitBundleSearch::executable() {
    std::error_code error;
    auto file = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) / "unknown" : file;
}
