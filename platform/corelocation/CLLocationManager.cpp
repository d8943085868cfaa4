#include "platform/corelocation/CLLocationManager.h"

#include <iostream>

#include "platform/corelocation/GpsdReader.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ProcessInfo.h"

namespace {

std::string settingOrEnvironment(const std::optional<std::string>& setting,
                                 const std::string& variable, const std::string& fallback) {
    if (setting && !setting->empty()) {
        return *setting;
    }
    auto value = ProcessInfo::environmentValue(variable);
    return value.empty() ? fallback : value;
}

}  // namespace

CLLocationManager::CLLocationManager() = default;

CLLocationManager::~CLLocationManager() {
    stopUpdatingLocation();
}

void CLLocationManager::setDelegate(std::weak_ptr<CLLocationManagerDelegate> delegate) {
    delegate_ = std::move(delegate);
}

std::string CLLocationManager::gpsdHost() const {
    return settingOrEnvironment(gpsdHost_, gpsdHostVariable, "localhost");
}

std::string CLLocationManager::gpsdPort() const {
    return settingOrEnvironment(gpsdPort_, gpsdPortVariable, "2947");
}

void CLLocationManager::startUpdatingLocation() {
    if (isUpdatingLocation()) {
        return;
    }
    stopUpdatingLocation();
    deliveryToken_ = std::make_shared<DeliveryToken>(DeliveryToken{this});
    std::weak_ptr<DeliveryToken> token = deliveryToken_;
    auto onBatch = [token](std::vector<std::shared_ptr<CLLocation>> batch) {
        DispatchQueue::main().async([token, batch = std::move(batch)] {
            if (auto live = token.lock()) {
                live->manager->deliverLocations(batch);
            }
        });
    };
    auto onFailure = [token](const std::string& message) {
        std::cerr << "CLLocationManager: " + message + "\n" << std::flush;
        DispatchQueue::main().async([token, message] {
            if (auto live = token.lock()) {
                live->manager->deliverFailure(NSError(kCLErrorDomain, kCLErrorLocationUnknown,
                                                      {{NSLocalizedDescriptionKey, message}}));
            }
        });
    };
    reader_ = std::make_unique<GpsdReader>(gpsdHost(), gpsdPort(), std::move(onBatch),
                                           std::move(onFailure));
}

void CLLocationManager::stopUpdatingLocation() {
    deliveryToken_.reset();
    reader_.reset();
}

bool CLLocationManager::isUpdatingLocation() const {
    return reader_ && !reader_->hasEnded();
}

void CLLocationManager::deliverLocations(const std::vector<std::shared_ptr<CLLocation>>& batch) {
    const auto keepAlive = weak_from_this().lock();
    const auto passing = passingDistanceFilter(batch);
    if (passing.empty()) {
        return;
    }
    location_ = passing.back();
    if (auto delegate = delegate_.lock()) {
        delegate->locationManager(*this, passing);
    }
}

void CLLocationManager::deliverFailure(const NSError& error) {
    const auto keepAlive = weak_from_this().lock();
    if (auto delegate = delegate_.lock()) {
        delegate->locationManager(*this, error);
    }
}

std::vector<std::shared_ptr<CLLocation>> CLLocationManager::passingDistanceFilter(
    const std::vector<std::shared_ptr<CLLocation>>& batch) const {
    if (!(distanceFilter_ > 0)) {
        return batch;
    }
    std::vector<std::shared_ptr<CLLocation>> passing;
    auto last = location_;
    for (const auto& location : batch) {
        if (!last || location->distanceFromLocation(*last) >= distanceFilter_) {
            passing.push_back(location);
            last = location;
        }
    }
    return passing;
}
