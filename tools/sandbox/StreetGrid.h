#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/sandbox/SandboxSettings.h"

// A block point: quarter blocks east and north of the origin intersection. It lies on a
// street when `north` is a whole block, on an avenue when `east` is.
struct GridPoint {
    int east = 0;
    int north = 0;
    bool operator==(const GridPoint&) const = default;
};

enum class GridAxis { eastWest, northSouth };

// Streets run east-west and are numbered from the south edge ("1st Street"); avenues run
// north-south and are named ("Oak Avenue" through the origin).
struct GridLine {
    GridAxis axis = GridAxis::eastWest;
    // Blocks north (a street) or east (an avenue) of the origin.
    int index = 0;
};

// The synthetic city: a square service area of streets and avenues laid over the map.
class StreetGrid {
public:
    static constexpr int quartersPerBlock = 4;

    StreetGrid(SandboxCoordinate origin, double blockMeters, int serviceAreaBlocks);

    SandboxCoordinate coordinateOf(GridPoint point) const;
    // Inside the boundary: at most half a block beyond the outermost lines.
    bool inServiceArea(SandboxCoordinate coordinate) const;
    // The nearest block point on the nearest line running along `axis`.
    GridPoint snapToLine(SandboxCoordinate coordinate, GridAxis axis) const;
    GridPoint snapToIntersection(SandboxCoordinate coordinate) const;
    // Which way from `from` to `to` is the longer: east-west or north-south.
    static GridAxis mainAxis(SandboxCoordinate from, SandboxCoordinate to);

    // The line both points lie on (the street first when they share both).
    std::optional<GridLine> lineThrough(GridPoint a, GridPoint b) const;
    // The line a point lies on, preferring one along `axis`.
    GridLine lineAt(GridPoint point, GridAxis preferred) const;
    std::vector<GridLine> allLines() const;
    std::string name(GridLine line) const;
    // "residential", "arterial" (every fifth line) or "localhighway" (every tenth avenue off
    // the origin), the words of a street's function.
    std::string function(GridLine line) const;
    std::optional<int> highwayNumber(GridLine line) const;
    double speedMetersPerSecond(GridLine line) const;

    std::int64_t nodeId(GridPoint point) const;
    // The edge between two neighbouring block points.
    std::int64_t edgeId(GridPoint a, GridPoint b) const;

    // The service area's outline, counter-clockwise, first corner repeated at the end.
    std::vector<SandboxCoordinate> boundaryRing() const;
    int serviceAreaBlocks() const { return blocks_; }
    double blockMeters() const { return blockMeters_; }
    // Quarter blocks from the south (or west) edge; the base of house numbers.
    int quartersFromEdge(int quarters) const { return quarters + blocks_ * quartersPerBlock; }

    static double distanceMeters(SandboxCoordinate a, SandboxCoordinate b);

private:
    double blocksEast(SandboxCoordinate coordinate) const;
    double blocksNorth(SandboxCoordinate coordinate) const;
    int clampLine(long index) const;
    int clampQuarter(long quarters) const;

    SandboxCoordinate origin_;
    double blockMeters_;
    int blocks_;
    double metersPerDegreeLatitude_;
    double metersPerDegreeLongitude_;
};
