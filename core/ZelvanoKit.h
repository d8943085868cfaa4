#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/corelocation/CLLocationCoordinate2D.h"

class CLLocation;
class ZVLocationManager;
class ZVRouteTelemetry;
class ZVStyledMapView;

// Posted with the ZelvanoKit class as object after the simulated coordinate has changed.
inline const std::string ZelvanoKitSimulatedCoordinateDidChangeNotification =
    "ZelvanoKitSimulatedCoordinateDidChangeNotification";

// The kit's two font resources.
inline const std::string LatoBold = "Lato-Bold";
inline const std::string LatoRegular = "Lato-Regular";

// The host's way into the kit: class-level settings, the deployment settings of the kit's
// services, and the slots in which the kit's parts find the active location source and the
// running route telemetry. Every member may be used from any thread.
class ZelvanoKit {
public:
    ZelvanoKit() = delete;

    // Stores the host's token, gives the map views their account token, starts loading the
    // configuration, registers the kit's user default, stops the previous location source and
    // starts a new one (a simulated vehicle at the coordinate, else the device's), and registers
    // the fonts.
    static void initialize(
        std::optional<std::string> accessToken,
        std::optional<CLLocationCoordinate2D> simulatedCoordinate = std::nullopt);
    // Registers the fonts LatoBold and LatoRegular from the kit's bundle.
    static void loadFonts();
    // A new map view for the navigation screen: the simulator map view while the simulated source
    // is active, else the styled one, in the traffic or the plain style as showsTraffic() says.
    static std::shared_ptr<ZVStyledMapView> createMapView();

    // The host's token, sent as "Authorization" by the requests that ask for it.
    static std::optional<std::string> accessToken();
    static void setAccessToken(std::optional<std::string> token);

    static bool allowsDebug();
    static void setAllowsDebug(bool allowsDebug);
    static bool showsTraffic();
    static void setShowsTraffic(bool showsTraffic);

    // Metres per second.
    static double simulatedCitySpeed();
    static void setSimulatedCitySpeed(double speed);
    static double simulatedHighwaySpeed();
    static void setSimulatedHighwaySpeed(double speed);

    // The starting coordinate of the active source while it is a simulated vehicle, else absent.
    // Setting it stops the active source, starts a new one as initialize() does, then posts
    // ZelvanoKitSimulatedCoordinateDidChangeNotification.
    static std::optional<CLLocationCoordinate2D> simulatedCoordinate();
    static void setSimulatedCoordinate(std::optional<CLLocationCoordinate2D> coordinate);
    // The active source's latest fix; null without one, also before start-up.
    static std::shared_ptr<CLLocation> currentLocation();
    // Hands a newly set simulated speed (the one that changed) to a live simulated source. The
    // start-up installs it, as the facade cannot name the source classes; the speed setters call
    // it after storing their value.
    using SimulatedSpeedHandler =
        std::function<void(std::optional<double> citySpeed, std::optional<double> highwaySpeed)>;
    static void setSimulatedSpeedHandler(SimulatedSpeedHandler handler);

    static std::shared_ptr<ZVLocationManager> locationManager();
    static void setLocationManager(std::shared_ptr<ZVLocationManager> locationManager);
    static std::shared_ptr<ZVRouteTelemetry> currentRouteTelemetry();
    static void setCurrentRouteTelemetry(std::shared_ptr<ZVRouteTelemetry> telemetry);

    // Deployment settings. Each defaults to its environment variable (read once, on first use),
    // and to the empty text when that is unset. They are secrets or addresses of the deployment:
    // never print or log them.
    //
    // The backend's base address (scheme and host): $ZELVANO_BACKEND_URL.
    static std::string backendBaseURL();
    static void setBackendBaseURL(std::string address);
    // $ZELVANO_APPLICATION_ID
    static std::string backendlessApplicationID();
    static void setBackendlessApplicationID(std::string applicationID);
    // $ZELVANO_SECRET_KEY
    static std::string backendlessSecretKey();
    static void setBackendlessSecretKey(std::string secretKey);
    // The service account: $ZELVANO_LOGIN and $ZELVANO_PASSWORD.
    static std::string loginRequestLogin();
    static void setLoginRequestLogin(std::string login);
    static std::string loginRequestPassword();
    static void setLoginRequestPassword(std::string password);
    // The vector map's account token (not the host's token): $ZELVANO_MAP_ACCESS_TOKEN.
    static std::string mapAccessToken();
    static void setMapAccessToken(std::string token);
    // The map-style server's address: $ZELVANO_MAP_STYLE_SERVER.
    static std::string mapStyleServer();
    static void setMapStyleServer(std::string address);

    // The account token that the map views use; start-up sets it from mapAccessToken().
    static std::string mapViewAccessToken();
    static void setMapViewAccessToken(std::string token);

    // For tests: every setting and slot back to its initial value; environment values are read
    // again on their next use.
    static void resetForTesting();
};
