#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/ZVBaseObject.h"
#include "routing/ZVPoint.h"

class ZVRoutePointTables;

// One route: its points in driving order, an identifier of our own and its totals ("distance" in
// miles, "duration" in minutes).
class ZVRoute : public ZVBaseObject {
public:
    // Builds every point once, one for each element of "points", whatever its JSON type, and
    // gives the route a new identifier.
    explicit ZVRoute(JSONValue json);

    const std::vector<std::shared_ptr<ZVPoint>>& points() const { return points_; }
    // A random UUID's text, made for this object; it tags the route's tracking records.
    const std::string& id() const { return id_; }
    void setId(std::string id) { id_ = std::move(id); }

    std::optional<double> totalDistanceInMiles() const;
    std::optional<double> totalDurationInMinutes() const;
    std::optional<std::int64_t> startNode() const;
    std::optional<std::int64_t> endNode() const;

    // What every fix reads of the points (coordinates, what lies ahead, the turns around each),
    // built at the first call and shared by all readers.
    const ZVRoutePointTables& pointTables() const;

private:
    std::vector<std::shared_ptr<ZVPoint>> points_;
    std::string id_;
    mutable std::once_flag pointTablesBuilt_;
    mutable std::shared_ptr<const ZVRoutePointTables> pointTables_;
};
