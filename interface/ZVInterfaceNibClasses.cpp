#include "interface/ZVInterfaceNibClasses.h"

#include <mutex>

#include "interface/ZVArrivedViewController.h"
#include "interface/ZVButton.h"
#include "interface/ZVCancelConfirmationViewController.h"
#include "interface/ZVDrivingSimulatorMapView.h"
#include "interface/ZVProceedToRouteViewController.h"
#include "interface/ZVReroutingViewController.h"
#include "interface/ZVRouteProgress.h"
#include "interface/ZVViewController.h"
#include "interface/ZVVisualTurnIndicator.h"
#include "platform/uikit/NibClassRegistry.h"

namespace {

template <class View>
void registerFactoryView(const std::string& name) {
    NibClassRegistry::registerViewClass(
        name, [](const NSCoder& coder) -> std::shared_ptr<UIView> { return View::create(coder); });
}

void registerAll() {
    NibClassRegistry::registerViewClass<ZVButton>("ZVButton");
    registerFactoryView<ZVVisualTurnIndicator>("ZVVisualTurnIndicator");
    registerFactoryView<ZVRouteProgress>("ZVRouteProgress");
    registerFactoryView<ZVStyledMapView>("ZVStyledMapView");
    registerFactoryView<ZVDrivingSimulatorMapView>("ZVDrivingSimulatorMapView");
    NibClassRegistry::registerViewControllerClass(
        "ZVViewController", [](const NSCoder& coder) -> std::shared_ptr<UIViewController> {
            return ZVViewController::create(coder);
        });
    NibClassRegistry::registerViewControllerClass<ZVProceedToRouteViewController>(
        "ZVProceedToRouteViewController");
    NibClassRegistry::registerViewControllerClass<ZVReroutingViewController>(
        "ZVReroutingViewController");
    NibClassRegistry::registerViewControllerClass<ZVArrivedViewController>(
        "ZVArrivedViewController");
    NibClassRegistry::registerViewControllerClass<ZVCancelConfirmationViewController>(
        "ZVCancelConfirmationViewController");
}

}  // namespace

void registerInterfaceNibClasses() {
    static std::once_flag once;
    std::call_once(once, registerAll);
}
