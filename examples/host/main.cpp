// zelvano-host OUT.png [FROM_LAT,FROM_LON TO_LAT,TO_LON]
//
// A host of the installed kit: starts it on a simulated vehicle, pushes the navigation screen
// for a route from FROM to TO, and writes one frame of the screen as a PNG once the route is on
// the map. The services are the kit's deployment settings (ZELVANO_BACKEND_URL and the other
// ZELVANO_* variables), the access token ZELVANO_ACCESS_TOKEN.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <core/ZelvanoKit.h>
#include <guidance/ZVRouteTelemetry.h>
#include <interface/ZVViewController.h>
#include <platform/foundation/Bundle.h>
#include <platform/foundation/JSONValue.h>
#include <platform/foundation/RunLoop.h>
#include <platform/uikit/NSCoder.h>
#include <platform/uikit/UINavigationController.h>
#include <platform/uikit/UIScreen.h>
#include <platform/quartz/UIImage.h>
#include <platform/uikit/UIWindow.h>
#include <routing/ZVRoute.h>

namespace {

std::optional<CLLocationCoordinate2D> coordinate(const char* text) {
    CLLocationCoordinate2D value{};
    char end = '\0';
    if (std::sscanf(text, "%lf,%lf%c", &value.latitude, &value.longitude, &end) != 2) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "zelvano-host: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Two blocks north and two east of the sandbox's street-grid origin.
    auto from = coordinate("37.7793,-122.4193");
    auto to = coordinate("37.7811,-122.4170");
    if (argc == 4) {
        from = coordinate(argv[2]);
        to = coordinate(argv[3]);
    }
    if ((argc != 2 && argc != 4) || !from || !to) {
        std::fputs("usage: zelvano-host OUT.png [FROM_LAT,FROM_LON TO_LAT,TO_LON]\n", stderr);
        return 2;
    }

    UIScreen::mainScreen().setBounds({0, 0, 320, 568});
    UIScreen::mainScreen().setScale(2);
    ZelvanoKit::initialize(environmentValue("ZELVANO_ACCESS_TOKEN"), from);
    std::printf("kit bundle: %s\n", Bundle::kit().resourcePath().c_str());

    // As the host's interface file would make it.
    NSCoder coder(JSONValue::parse(R"({"view": {"class": "UIView", "frame": [0, 0, 320, 568]}})"));
    auto screen = ZVViewController::create(coder);
    screen->setOrigin(from);
    screen->setDestination(to);

    auto window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    auto hostRoot = std::make_shared<UIViewController>();
    auto navigation = std::make_shared<UINavigationController>(hostRoot);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    navigation->pushViewController(screen, false);

    auto& mainLoop = RunLoop::main();
    if (!mainLoop.runUntil([] { return ZelvanoKit::currentRouteTelemetry() != nullptr; },
                           std::chrono::seconds(30))) {
        return fail("no route was installed within 30 s");
    }
    // Lets the panel's fade-in and the first fixes of the simulated vehicle reach the screen.
    mainLoop.runUntil([] { return false; }, std::chrono::seconds(2));

    auto frame = window->snapshot();
    if (!frame || !frame->writePNGToFile(argv[1])) {
        return fail(std::string("cannot write ") + argv[1]);
    }
    const auto route = ZelvanoKit::currentRouteTelemetry()->route();
    std::printf("route: %zu points\n", route->points().size());
    std::printf("frame: %s\n", argv[1]);
    return 0;
}
