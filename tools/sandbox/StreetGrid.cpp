#include "tools/sandbox/StreetGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double earthRadiusMeters = 6371008.8;
constexpr double degreesToRadians = std::numbers::pi / 180.0;
constexpr double milesPerHour = 0.44704;

// One name for each avenue of the widest service area: east of the origin (and through it)
// they are avenues, west of it boulevards.
constexpr std::array<const char*, 26> avenueWords = {
    "Oak",    "Maple",    "Pine",    "Cedar",    "Elm",     "Birch",   "Walnut",
    "Spruce", "Willow",   "Aspen",   "Chestnut", "Hickory", "Laurel",  "Magnolia",
    "Poplar", "Sycamore", "Juniper", "Cypress",  "Alder",   "Redwood", "Hawthorn",
    "Linden", "Beech",    "Holly",   "Acacia",   "Olive"};

std::string ordinal(int number) {
    const char* suffix = "th";
    if (number % 100 < 11 || number % 100 > 13) {
        switch (number % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return std::to_string(number) + suffix;
}

int wholeBlocks(int quarters) {
    return quarters / StreetGrid::quartersPerBlock;
}

bool onWholeBlock(int quarters) {
    return quarters % StreetGrid::quartersPerBlock == 0;
}

}  // namespace

StreetGrid::StreetGrid(SandboxCoordinate origin, double blockMeters, int serviceAreaBlocks)
    : origin_{std::clamp(origin.latitude, -80.0, 80.0),
              std::clamp(origin.longitude, -180.0, 180.0)},
      blockMeters_(std::clamp(blockMeters, 40.0, 200.0)),
      blocks_(std::clamp(serviceAreaBlocks, 2, static_cast<int>(avenueWords.size()) - 1)),
      metersPerDegreeLatitude_(earthRadiusMeters * degreesToRadians),
      metersPerDegreeLongitude_(metersPerDegreeLatitude_ *
                                std::cos(origin_.latitude * degreesToRadians)) {}

SandboxCoordinate StreetGrid::coordinateOf(GridPoint point) const {
    double quarter = blockMeters_ / quartersPerBlock;
    return {origin_.latitude + point.north * quarter / metersPerDegreeLatitude_,
            origin_.longitude + point.east * quarter / metersPerDegreeLongitude_};
}

double StreetGrid::blocksEast(SandboxCoordinate coordinate) const {
    return (coordinate.longitude - origin_.longitude) * metersPerDegreeLongitude_ / blockMeters_;
}

double StreetGrid::blocksNorth(SandboxCoordinate coordinate) const {
    return (coordinate.latitude - origin_.latitude) * metersPerDegreeLatitude_ / blockMeters_;
}

bool StreetGrid::inServiceArea(SandboxCoordinate coordinate) const {
    double reach = blocks_ + 0.5;
    return std::abs(blocksEast(coordinate)) <= reach && std::abs(blocksNorth(coordinate)) <= reach;
}

int StreetGrid::clampLine(long index) const {
    return static_cast<int>(std::clamp<long>(index, -blocks_, blocks_)) * quartersPerBlock;
}

int StreetGrid::clampQuarter(long quarters) const {
    long reach = static_cast<long>(blocks_) * quartersPerBlock;
    return static_cast<int>(std::clamp<long>(quarters, -reach, reach));
}

GridPoint StreetGrid::snapToLine(SandboxCoordinate coordinate, GridAxis axis) const {
    double east = blocksEast(coordinate);
    double north = blocksNorth(coordinate);
    if (axis == GridAxis::eastWest) {
        return {clampQuarter(std::lround(east * quartersPerBlock)), clampLine(std::lround(north))};
    }
    return {clampLine(std::lround(east)), clampQuarter(std::lround(north * quartersPerBlock))};
}

GridPoint StreetGrid::snapToIntersection(SandboxCoordinate coordinate) const {
    return {clampLine(std::lround(blocksEast(coordinate))),
            clampLine(std::lround(blocksNorth(coordinate)))};
}

GridAxis StreetGrid::mainAxis(SandboxCoordinate from, SandboxCoordinate to) {
    double north = std::abs(to.latitude - from.latitude);
    double east = std::abs(to.longitude - from.longitude) *
                  std::cos((from.latitude + to.latitude) / 2 * degreesToRadians);
    return east >= north ? GridAxis::eastWest : GridAxis::northSouth;
}

std::optional<GridLine> StreetGrid::lineThrough(GridPoint a, GridPoint b) const {
    if (a.north == b.north && onWholeBlock(a.north)) {
        return GridLine{GridAxis::eastWest, wholeBlocks(a.north)};
    }
    if (a.east == b.east && onWholeBlock(a.east)) {
        return GridLine{GridAxis::northSouth, wholeBlocks(a.east)};
    }
    return std::nullopt;
}

GridLine StreetGrid::lineAt(GridPoint point, GridAxis preferred) const {
    bool onStreet = onWholeBlock(point.north);
    bool onAvenue = onWholeBlock(point.east);
    if (onStreet && (!onAvenue || preferred == GridAxis::eastWest)) {
        return {GridAxis::eastWest, wholeBlocks(point.north)};
    }
    return {GridAxis::northSouth, wholeBlocks(point.east)};
}

std::vector<GridLine> StreetGrid::allLines() const {
    std::vector<GridLine> lines;
    for (auto axis : {GridAxis::eastWest, GridAxis::northSouth}) {
        for (int index = -blocks_; index <= blocks_; ++index) {
            lines.push_back({axis, index});
        }
    }
    return lines;
}

std::string StreetGrid::name(GridLine line) const {
    if (line.axis == GridAxis::eastWest) {
        return ordinal(line.index + blocks_ + 1) + " Street";
    }
    int count = static_cast<int>(avenueWords.size());
    std::string word = avenueWords[((line.index % count) + count) % count];
    return word + (line.index >= 0 ? " Avenue" : " Boulevard");
}

std::string StreetGrid::function(GridLine line) const {
    if (highwayNumber(line)) {
        return "localhighway";
    }
    return line.index % 5 == 0 ? "arterial" : "residential";
}

std::optional<int> StreetGrid::highwayNumber(GridLine line) const {
    if (line.axis != GridAxis::northSouth || line.index == 0 || line.index % 10 != 0) {
        return std::nullopt;
    }
    return 100 + (line.index + blocks_);
}

double StreetGrid::speedMetersPerSecond(GridLine line) const {
    auto kind = function(line);
    if (kind == "localhighway") {
        return 45 * milesPerHour;
    }
    return (kind == "arterial" ? 35 : 25) * milesPerHour;
}

std::int64_t StreetGrid::nodeId(GridPoint point) const {
    std::int64_t width = 2 * static_cast<std::int64_t>(blocks_) * quartersPerBlock + 1;
    return 100000 + static_cast<std::int64_t>(quartersFromEdge(point.north)) * width +
           quartersFromEdge(point.east);
}

std::int64_t StreetGrid::edgeId(GridPoint a, GridPoint b) const {
    bool aFirst = a.north < b.north || (a.north == b.north && a.east < b.east);
    const auto& lower = aFirst ? a : b;
    return 2 * nodeId(lower) + (a.north == b.north ? 0 : 1);
}

std::vector<SandboxCoordinate> StreetGrid::boundaryRing() const {
    // Half a block beyond the outermost lines, in quarter blocks.
    int reach = blocks_ * quartersPerBlock + quartersPerBlock / 2;
    std::vector<GridPoint> corners = {
        {-reach, -reach}, {reach, -reach}, {reach, reach}, {-reach, reach}, {-reach, -reach}};
    std::vector<SandboxCoordinate> ring;
    for (const auto& corner : corners) {
        ring.push_back(coordinateOf(corner));
    }
    return ring;
}

double StreetGrid::distanceMeters(SandboxCoordinate a, SandboxCoordinate b) {
    double latitudeA = a.latitude * degreesToRadians;
    double latitudeB = b.latitude * degreesToRadians;
    double deltaLatitude = latitudeB - latitudeA;
    double deltaLongitude = (b.longitude - a.longitude) * degreesToRadians;
    double h = std::sin(deltaLatitude / 2) * std::sin(deltaLatitude / 2) +
               std::cos(latitudeA) * std::cos(latitudeB) * std::sin(deltaLongitude / 2) *
                   std::sin(deltaLongitude / 2);
    return 2 * earthRadiusMeters * std::asin(std::min(1.0, std::sqrt(h)));
}
