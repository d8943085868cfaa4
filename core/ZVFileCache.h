#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Files kept under caller-given names in the "filecache" folder of the Documents directory, so
// that they outlive the process. No index, no limit, no expiry. Failures are written to the
// console and otherwise ignored. A key names one file inside the folder: a key that is empty,
// "." or "..", or holds "/" or a NUL character is refused.
class ZVFileCache {
public:
    static const std::shared_ptr<ZVFileCache>& shared();

    // The stored bytes; nothing when they cannot be read (without a console line).
    std::optional<std::string> get(const std::string& key) const;
    // Writes atomically, replacing any file of that name.
    void set(const std::string& key, const std::string& data) const;
    void unset(const std::string& key) const;
    // Removes every file whose name does not begin with a dot, stopping at the first failure.
    void clearAll() const;

private:
    ZVFileCache() = default;

    // The cache folder, created when nothing is there yet.
    std::optional<std::filesystem::path> directoryURL() const;
    std::optional<std::filesystem::path> fileURL(const std::string& key) const;
};
