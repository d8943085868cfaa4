#include "kit/ZelvanoKitLocationSource.h"

#include <memory>

#include "core/ZelvanoKit.h"
#include "guidance/ZVRealLocationManager.h"
#include "guidance/ZVSimulatedLocationManager.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

std::shared_ptr<ZVSimulatedLocationManager> activeSimulatedSource() {
    return std::dynamic_pointer_cast<ZVSimulatedLocationManager>(ZelvanoKit::locationManager());
}

void handSpeedsToSimulatedSource(std::optional<double> citySpeed,
                                 std::optional<double> highwaySpeed) {
    const auto source = activeSimulatedSource();
    if (!source) {
        return;
    }
    if (citySpeed) {
        source->setCitySpeed(*citySpeed);
    }
    if (highwaySpeed) {
        source->setHighwaySpeed(*highwaySpeed);
    }
}

}  // namespace

void startLocationSource(std::optional<CLLocationCoordinate2D> simulatedCoordinate) {
    ZelvanoKit::setSimulatedSpeedHandler(handSpeedsToSimulatedSource);
    // Stopped first: a replaced source must not keep driving or updating beside the new one.
    if (const auto previous = ZelvanoKit::locationManager()) {
        previous->stop();
    }
    std::shared_ptr<ZVLocationManager> source;
    if (simulatedCoordinate) {
        source = std::make_shared<ZVSimulatedLocationManager>(*simulatedCoordinate,
                                                              ZelvanoKit::simulatedCitySpeed(),
                                                              ZelvanoKit::simulatedHighwaySpeed());
    } else {
        source = ZVRealLocationManager::create();
    }
    ZelvanoKit::setLocationManager(source);
    source->start();
}

std::optional<CLLocationCoordinate2D> ZelvanoKit::simulatedCoordinate() {
    const auto source = activeSimulatedSource();
    return source ? std::optional(source->startingCoordinate()) : std::nullopt;
}

void ZelvanoKit::setSimulatedCoordinate(std::optional<CLLocationCoordinate2D> coordinate) {
    startLocationSource(coordinate);
    NotificationCenter::defaultCenter().post(ZelvanoKitSimulatedCoordinateDidChangeNotification,
                                             classObject<ZelvanoKit>());
}

std::shared_ptr<CLLocation> ZelvanoKit::currentLocation() {
    const auto source = locationManager();
    return source ? source->location() : nullptr;
}
