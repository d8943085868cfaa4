#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/kit/BackendFixture.h"

// The identifier for vendor comes from this machine identifier.
inline const std::string kTrackingMachineIdentifier = "0123456789abcdef0123456789abcdef";

// The tracking service on the backend's loopback stand-in: the configuration file names the
// stand-in as the update root, and the machine identifier comes from a file of the test's own.
class TrackingServiceTest : public BackendTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Serves this configuration file to the next load.
    void scriptUpdateConfiguration(const nlohmann::json& configuration);
    // Loads this configuration file through the gate and waits for it.
    void loadUpdateConfiguration(const nlohmann::json& configuration);
    // A configuration whose update root is the stand-in.
    void loadConfigurationWithUpdateRoot();

    // Waits until this many requests have reached the path; gives the bodies of all so far.
    std::vector<nlohmann::json> bodiesTo(const std::string& path, std::size_t count);
    std::size_t requestCountTo(const std::string& path) const;

    std::filesystem::path machineIdentifierFile;
};
