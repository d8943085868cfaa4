#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"
#include "tools/drive/DriveEvent.h"
#include "tools/drive/DriveOptions.h"
#include "tools/drive/DriveOutcome.h"
#include "tools/drive/DriveServices.h"
#include "tools/drive/DriveSession.h"
#include "tools/sandbox/SandboxServer.h"

class ZVSimulatedLocationManager;

// A drive of the kit in this process, with its audio cache, user defaults and audio output of
// its own, and the kit's process-wide state fresh for every test.
class DriveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The default drive at a speed that reaches the next route point in every tick.
    static DriveOptions quickOptions();

    // Starts the drive's services (the sandbox unless the options name a backend).
    void startServices(const DriveOptions& options);
    // Runs a drive with the started services and keeps what it reported.
    DriveOutcome drive(const DriveOptions& options);

    std::vector<std::string> texts(DriveEventKind kind) const;

    // Keeps weak references to the screen, its view, map, bars and every panel shown at the
    // drive's start and at its conclusion, and notes whether the arrived panel was up then.
    void watchTheScreen();
    // The driver's taps, through the host's window.
    bool tapWrongTurnAid() const;
    bool tapCancelPanelButton(std::size_t index) const;
    static std::shared_ptr<ZVSimulatedLocationManager> simulatedVehicle();
    SandboxServer& sandbox() const { return *services->sandbox(); }
    // The bodies of the sandbox's received log records, as JSON.
    std::vector<nlohmann::json> logRecords() const;
    // What the sandbox received other than log records, as the kit would log their addresses.
    std::vector<std::string> loggableAddresses() const;

    std::unique_ptr<DriveServices> services;
    std::vector<std::weak_ptr<const void>> screenParts;
    bool arrivedPanelWasUp = false;
    std::shared_ptr<DriveSession> session;
    std::vector<DriveEvent> events;
    std::filesystem::path scratch;

private:
    void notePartsOfTheScreen();

    std::vector<NotificationCenter::Token> watches_;
};
