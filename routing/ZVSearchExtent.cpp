#include "routing/ZVSearchExtent.h"

#include "core/ZVGeometry.h"

std::string ZVSearchExtent::string() const {
    return ::string(southwestCoordinate_) + "," + ::string(northeastCoordinate_);
}
