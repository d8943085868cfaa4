#pragma once

#include <memory>
#include <optional>
#include <string>

#include "interface/ZVOverlayViewController.h"

class UILabel;

// The panel shown on arrival: where the vehicle has arrived, and the button that ends the
// guidance.
class ZVArrivedViewController : public ZVOverlayViewController {
public:
    using ZVOverlayViewController::ZVOverlayViewController;

    // A required outlet, held by its superview.
    std::shared_ptr<UILabel> arrivedLocationLabel() const { return arrivedLocationLabel_.lock(); }
    // Shown by the label when the view loads; set it before, later changes do not reach it.
    const std::optional<std::string>& arrivedLocation() const { return arrivedLocation_; }
    void setArrivedLocation(std::optional<std::string> location) {
        arrivedLocation_ = std::move(location);
    }
    const Closure& cancelGuidance() const { return cancelGuidance_; }
    void setCancelGuidance(Closure closure) { cancelGuidance_ = std::move(closure); }

    // Then the label shows arrivedLocation (empty when absent).
    void viewDidLoad() override;

    // Runs its closure when one is set.
    void cancelGuidanceAction(UIControl& sender);

    const NibConnections& nibConnections() const override;

protected:
    bool hasRequiredOutlets() const override;

private:
    std::weak_ptr<UILabel> arrivedLocationLabel_;
    std::optional<std::string> arrivedLocation_;
    Closure cancelGuidance_;
};
