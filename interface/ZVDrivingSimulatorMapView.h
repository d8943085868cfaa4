#pragma once

#include <memory>
#include <optional>

#include "interface/ZVStyledMapView.h"

// The styled map view for drives of the simulated location source: instead of starting the
// platform's location services, it has the simulated source hand it every simulated fix while it
// shows the user's location, so that its marker and tracking camera follow the simulated vehicle.
class ZVDrivingSimulatorMapView : public ZVStyledMapView {
public:
    static std::shared_ptr<ZVDrivingSimulatorMapView> create(
        CGRect frame, std::optional<URL> styleURL = std::nullopt);
    static std::shared_ptr<ZVDrivingSimulatorMapView> create(const NSCoder& coder);

    // Becomes the simulated source's delegate while the user location is shown and stops being
    // it otherwise; does nothing with any other source, or none.
    void validateLocationServices() override;

protected:
    // Only the simulated source.
    bool isFedBy(const ZVLocationManager& source) const override;

private:
    friend class ZVStyledMapView;

    ZVDrivingSimulatorMapView(CGRect frame, std::optional<URL> styleURL);
    explicit ZVDrivingSimulatorMapView(const NSCoder& coder);
};
