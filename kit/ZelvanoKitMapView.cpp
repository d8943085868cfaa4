#include "core/ZelvanoKit.h"
#include "interface/ZVMapViewFactory.h"
#include "interface/ZVStyledMapView.h"

std::shared_ptr<ZVStyledMapView> ZelvanoKit::createMapView() {
    return ZVMapViewFactory::createMapView();
}
