#pragma once

#include <optional>
#include <string>

// The device's identifier for vendor, which the tracking batches carry: the same for every run
// on one machine, and derived by a one-way digest so the machine's own identifier never leaves
// it. Safe from any thread.
class ZVUpdateInstallIdentifier {
public:
    ZVUpdateInstallIdentifier() = delete;

    // A version 4 UUID text (36 characters, upper-case); nothing when the machine has no
    // readable identifier.
    static std::optional<std::string> identifierForVendor();

    // The file that holds the machine identifier (32 hexadecimal digits); nothing means
    // /etc/machine-id, the default.
    static void setMachineIdentifierFile(std::optional<std::string> path);
};
