#include "tools/drive/DriveOptions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "platform/foundation/URL.h"
#include "tools/sandbox/SandboxSettings.h"
#include "tools/sandbox/StreetGrid.h"

namespace {

// From the start: 3.5 blocks east and a block north. The grid router crosses over midway, so the
// way has two turns, and its last stretch is long enough for the arrival to be announced.
constexpr GridPoint kDefaultDestination{14, 4};

CLLocationCoordinate2D toCoordinate(SandboxCoordinate coordinate) {
    return {coordinate.latitude, coordinate.longitude};
}

// The whole text as a finite number, read the same way in every locale.
std::optional<double> numberFrom(std::string_view text) {
    double value = 0;
    const auto* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<CLLocationCoordinate2D> coordinateFrom(const std::string& text) {
    auto comma = text.find(',');
    if (comma == std::string::npos) {
        return std::nullopt;
    }
    auto latitude = numberFrom(std::string_view(text).substr(0, comma));
    auto longitude = numberFrom(std::string_view(text).substr(comma + 1));
    if (!latitude || !longitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180) {
        return std::nullopt;
    }
    return CLLocationCoordinate2D{*latitude, *longitude};
}

bool isServiceAddress(const std::string& text) {
    auto url = URL::parse(text);
    return url && (url->scheme() == "http" || url->scheme() == "https") && !url->host().empty();
}

// Reads one option's value into the options; the problem when the value will not do.
using ValueReader = std::function<std::optional<std::string>(const std::string&, DriveOptions&)>;

ValueReader coordinateInto(CLLocationCoordinate2D DriveOptions::*field, std::string problem) {
    return [field, problem](const std::string& value,
                            DriveOptions& options) -> std::optional<std::string> {
        auto coordinate = coordinateFrom(value);
        if (!coordinate) {
            return problem;
        }
        options.*field = *coordinate;
        return std::nullopt;
    };
}

ValueReader positiveNumberInto(double DriveOptions::*field, std::string problem) {
    return [field, problem](const std::string& value,
                            DriveOptions& options) -> std::optional<std::string> {
        auto number = numberFrom(value);
        if (!number || *number <= 0) {
            return problem;
        }
        options.*field = *number;
        return std::nullopt;
    };
}

const std::map<std::string, ValueReader>& valueReaders() {
    static const std::map<std::string, ValueReader> readers = {
        {"--from", coordinateInto(&DriveOptions::from, "--from needs LAT,LON in degrees")},
        {"--to", coordinateInto(&DriveOptions::to, "--to needs LAT,LON in degrees")},
        {"--speed",
         positiveNumberInto(&DriveOptions::speed, "--speed needs metres per second above 0")},
        {"--access-token",
         [](const std::string& value, DriveOptions& options) -> std::optional<std::string> {
             if (value.empty()) {
                 return "--access-token needs a token";
             }
             options.accessToken = value;
             return std::nullopt;
         }},
        {"--backend",
         [](const std::string& value, DriveOptions& options) -> std::optional<std::string> {
             if (!isServiceAddress(value)) {
                 return "--backend needs an absolute http or https address";
             }
             options.backend = value;
             return std::nullopt;
         }},
        {"--timeout",
         positiveNumberInto(&DriveOptions::timeout, "--timeout needs seconds above 0")},
        {"--frames",
         [](const std::string& value, DriveOptions& options) -> std::optional<std::string> {
             if (value.empty()) {
                 return "--frames needs a folder";
             }
             options.framesDirectory = value;
             return std::nullopt;
         }},
    };
    return readers;
}

}  // namespace

DriveOptions DriveOptions::defaults() {
    DriveOptions options;
    options.from = toCoordinate(SandboxSettings().gridOrigin);
    options.to = defaultDestination(options.from);
    return options;
}

CLLocationCoordinate2D DriveOptions::defaultDestination(CLLocationCoordinate2D from) {
    SandboxSettings sandbox;
    StreetGrid grid({from.latitude, from.longitude}, sandbox.blockMeters,
                    sandbox.serviceAreaBlocks);
    return toCoordinate(grid.coordinateOf(kDefaultDestination));
}

DriveCommandLine DriveCommandLine::parse(const std::vector<std::string>& arguments) {
    DriveCommandLine result;
    DriveOptions options = DriveOptions::defaults();
    bool destinationGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto& option = arguments[i];
        if (option == "--help" || option == "-h") {
            result.helpRequested = true;
            return result;
        }
        if (option == "--device") {
            options.followDevice = true;
            continue;
        }
        if (option == "--window") {
            options.window = true;
            continue;
        }
        auto reader = valueReaders().find(option);
        if (reader == valueReaders().end()) {
            result.problem = "unknown option " + option;
            return result;
        }
        if (i + 1 == arguments.size()) {
            result.problem = option + " needs a value";
            return result;
        }
        if (auto problem = reader->second(arguments[++i], options)) {
            result.problem = std::move(problem);
            return result;
        }
        destinationGiven = destinationGiven || option == "--to";
    }
    if (!destinationGiven) {
        options.to = DriveOptions::defaultDestination(options.from);
    }
    result.options = options;
    return result;
}

std::string DriveCommandLine::usage() {
    const auto defaults = DriveOptions::defaults();
    char text[4096];
    std::snprintf(
        text, sizeof text,
        "usage: zelvano-drive [--from LAT,LON] [--to LAT,LON] [--speed M/S]\n"
        "                     [--access-token TOKEN] [--backend URL] [--timeout S] [--device]\n"
        "                     [--frames DIR] [--window]\n"
        "\n"
        "Drives one navigation session with the kit's navigation screen: the screen requests a\n"
        "route from --from to --to, follows it with a simulated vehicle at --speed, speaks its\n"
        "prompts, reroutes when the vehicle leaves the route, and shows the arrived panel; the\n"
        "drive exits 0 on arrival (3: services unreachable, 4: no route, 5: timed out, 6: the\n"
        "driver ended the session first, 2: bad arguments).\n"
        "\n"
        "  --from LAT,LON        start (default %.6f,%.6f)\n"
        "  --to LAT,LON          destination (default 350 m east and 100 m north of --from,\n"
        "                        %.6f,%.6f from the default start)\n"
        "  --speed M/S           the simulated vehicle's speed (default %.0f)\n"
        "  --access-token TOKEN  the host's token for the routing and speech services (default:\n"
        "                        the sandbox's, or $ZELVANO_ACCESS_TOKEN with --backend)\n"
        "  --backend URL         a real backend instead of the in-process sandbox; the other\n"
        "                        settings come from ZELVANO_APPLICATION_ID, ZELVANO_SECRET_KEY,\n"
        "                        ZELVANO_LOGIN and ZELVANO_PASSWORD\n"
        "  --timeout S           give up after S seconds (default %.0f)\n"
        "  --device              follow the device's position from gpsd (ZELVANO_GPSD_HOST,\n"
        "                        ZELVANO_GPSD_PORT) instead of the simulated vehicle\n"
        "  --frames DIR          write the screen as PNG frames into DIR, once a second and at\n"
        "                        every panel change\n"
        "  --window              show the screen in a window: a click taps, a drag pans the map;\n"
        "                        after arrival the drive waits for End Navigation or the window\n"
        "                        to close\n"
        "\n"
        "Without --backend the sandbox lays its street grid around --from.\n",
        defaults.from.latitude, defaults.from.longitude, defaults.to.latitude,
        defaults.to.longitude, defaults.speed, defaults.timeout);
    return text;
}
