#include "guidance/ZVUpdateInstallIdentifier.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>

#include "platform/foundation/Digest.h"

namespace {

const std::string kDefaultMachineIdentifierFile = "/etc/machine-id";
// Keeps the derived identifier apart from what other programs derive from the same machine.
const std::string kVendorSalt = "ZelvanoKit identifier for vendor:";

std::mutex fileMutex;
std::optional<std::string> fileOverride;

std::string machineIdentifierFile() {
    std::lock_guard lock(fileMutex);
    return fileOverride.value_or(kDefaultMachineIdentifierFile);
}

std::optional<std::string> readMachineIdentifier() {
    std::ifstream file(machineIdentifierFile());
    std::string line;
    if (!file || !std::getline(file, line)) {
        return std::nullopt;
    }
    const bool wellFormed = line.size() == 32 && std::all_of(line.begin(), line.end(), [](char c) {
                                return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                            });
    return wellFormed ? std::optional(line) : std::nullopt;
}

// The first 128 bits of the digest, marked as a random (version 4, RFC 4122 variant) UUID.
std::string uuidText(std::string hex) {
    static const std::string digits = "0123456789abcdef";
    hex.resize(32);
    hex[12] = '4';
    hex[16] = digits[(digits.find(hex[16]) & 0x3) | 0x8];
    std::transform(hex.begin(), hex.end(), hex.begin(),
                   [](char c) { return static_cast<char>(std::toupper(c)); });
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20, 12);
}

}  // namespace

std::optional<std::string> ZVUpdateInstallIdentifier::identifierForVendor() {
    auto machine = readMachineIdentifier();
    if (!machine) {
        return std::nullopt;
    }
    std::transform(machine->begin(), machine->end(), machine->begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    return uuidText(Digest::sha256Hex(kVendorSalt + *machine));
}

void ZVUpdateInstallIdentifier::setMachineIdentifierFile(std::optional<std::string> path) {
    std::lock_guard lock(fileMutex);
    fileOverride = std::move(path);
}
