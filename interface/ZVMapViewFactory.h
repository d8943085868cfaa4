#pragma once

#include <memory>

class ZVStyledMapView;

// The map view of the kit's navigation screen, chosen once, when it is made: a
// ZVDrivingSimulatorMapView while ZelvanoKit::locationManager() holds the simulated source, else a
// ZVStyledMapView (also without a source); the traffic style when ZelvanoKit::showsTraffic(), else
// the plain style; the main screen's bounds as its frame. The map account gets the kit's map
// token (ZelvanoKit::mapViewAccessToken()) when one is set. Never fails: a style address that
// does not parse gives a view without a style.
class ZVMapViewFactory {
public:
    ZVMapViewFactory() = delete;

    static std::shared_ptr<ZVStyledMapView> createMapView();
};
