#pragma once

#include <optional>
#include <string>

// A folder of resources, found by name and type.
class Bundle {
public:
    // The kit's own resources: the setting, else $ZELVANO_RESOURCES_DIR, else the bundle that
    // KitBundleSearch finds for the kit's library.
    static Bundle kit();
    // The host application's: the folder of its executable.
    static Bundle main();
    // An empty path puts the default back.
    static void setKitResourceDirectory(std::string path);

    explicit Bundle(std::string resourcePath);

    const std::string& resourcePath() const { return resourcePath_; }
    // "<resourcePath>/<name>.<type>" (the name alone for an empty type) when that is a file.
    std::optional<std::string> pathForResource(const std::string& name,
                                               const std::string& type) const;

private:
    std::string resourcePath_;
};
