#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "guidance/ZVVoice.h"
#include "interface/ZVViewController.h"
#include "tests/interface/InterfaceFixture.h"
#include "tests/support/kit/BackendFixture.h"

class UINavigationController;
class UIViewController;
class UIWindow;
class ZVVoiceSynthesis;

// A kit on the loopback stand-in (backend, routing, speech and map styles), a test location
// source, silent telemetries, a fresh speaker that really asks for speech (which the stand-in
// refuses) and a manual clock. The screen is hosted in a 320 x 568 window, inside a navigation
// controller or presented.
class NavigationScreenTest : public BackendTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // As the host's interface file makes it.
    static std::shared_ptr<ZVViewController> makeScreen();
    void pushInNavigationController(const std::shared_ptr<ZVViewController>& screen);
    void present(const std::shared_ptr<ZVViewController>& screen);

    // A multi-route of legs along the meridian with the given point counts.
    static std::string multiRouteBody(const std::vector<int>& legPointCounts);
    void answerRouteRequests(std::string body);
    // Waits until the screen's route requests have been answered and handled.
    void settleRouteRequests(std::size_t count);

    // Each speech request's text and voice, in order.
    std::vector<std::pair<std::string, std::string>> speechRequests() const;
    // Waits for this many, then for whatever the stand-in still receives.
    std::vector<std::pair<std::string, std::string>> settledSpeechRequests(std::size_t count);

    template <class Panel>
    static std::size_t childPanels(const ZVViewController& screen);

    void post(const std::string& notification);
    // Waits until this many responses from the path have been logged, which comes after their
    // handlers were queued, and runs what is due on the main loop.
    void settleResponses(const std::string& path, std::size_t count);

    // The map views fetch their styles here, unlogged, apart from the kit's services.
    LoopbackServer mapStyleServer;
    std::shared_ptr<TestLocationSource> source = std::make_shared<TestLocationSource>();
    std::shared_ptr<ZVVoiceSynthesis> speaker;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UIViewController> hostRoot;
    std::unique_ptr<ScopedManualClock> clock;

private:
    std::filesystem::path documents_;
};

template <class Panel>
std::size_t NavigationScreenTest::childPanels(const ZVViewController& screen) {
    std::size_t count = 0;
    for (const auto& child : screen.childViewControllers()) {
        count += std::dynamic_pointer_cast<Panel>(child) ? 1 : 0;
    }
    return count;
}
