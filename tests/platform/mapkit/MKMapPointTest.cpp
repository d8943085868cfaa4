#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/corelocation/CLLocation.h"
#include "platform/mapkit/MKMapPoint.h"

namespace {

constexpr double kWorld = 268435456.0;

struct ProjectionCase {
    CLLocationCoordinate2D coordinate;
    double xFraction;
    double yFraction;
};

// Expected fractions of the world from the inverse Gudermannian, 1/2 - asinh(tan(lat)) / (2 pi).
const std::vector<ProjectionCase> kKnownPoints = {
    {{0, 0}, 0.5, 0.5},
    {{0, -180}, 0.0, 0.5},
    {{0, 180}, 1.0, 0.5},
    {{45, 90}, 0.75, 0.35972503691520497},
    {{-60, -90}, 0.25, 0.7096003591394913},
    {{MKMapMaximumLatitude, 0}, 0.5, 0.0},
    {{-MKMapMaximumLatitude, 0}, 0.5, 1.0},
};

TEST(MKMapPointTest, ProjectsKnownCoordinatesOntoTheWorldSquare) {
    EXPECT_EQ(MKMapSizeWorld.width, kWorld);
    EXPECT_EQ(MKMapSizeWorld.height, kWorld);
    for (const auto& known : kKnownPoints) {
        SCOPED_TRACE(testing::Message()
                     << known.coordinate.latitude << ", " << known.coordinate.longitude);
        const MKMapPoint point = MKMapPointForCoordinate(known.coordinate);
        EXPECT_NEAR(point.x, known.xFraction * kWorld, 1e-3);
        EXPECT_NEAR(point.y, known.yFraction * kWorld, 1e-3);
    }
}

TEST(MKMapPointTest, PolesProjectOntoTheEdgesInsteadOfInfinity) {
    const MKMapPoint north = MKMapPointForCoordinate({90, 10});
    const MKMapPoint south = MKMapPointForCoordinate({-90, 10});
    EXPECT_NEAR(north.y, 0.0, 1e-3);
    EXPECT_NEAR(south.y, kWorld, 1e-3);
    EXPECT_TRUE(std::isfinite(MKCoordinateForMapPoint(north).latitude));
}

TEST(MKMapPointTest, CoordinatesSurviveTheRoundTrip) {
    const std::vector<CLLocationCoordinate2D> coordinates = {
        {0, 0},          {34.052235, -118.243683}, {-33.8688, 151.2093}, {51.4779, -0.0015},
        {84.9, 179.999}, {-84.9, -179.999},        {1e-9, -1e-9},
    };
    for (const auto& coordinate : coordinates) {
        SCOPED_TRACE(testing::Message() << coordinate.latitude << ", " << coordinate.longitude);
        const CLLocationCoordinate2D back =
            MKCoordinateForMapPoint(MKMapPointForCoordinate(coordinate));
        EXPECT_NEAR(back.latitude, coordinate.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, coordinate.longitude, 1e-9);
    }
}

struct DistanceCase {
    const char* name;
    CLLocationCoordinate2D from;
    CLLocationCoordinate2D to;
};

TEST(MKMapPointTest, MetersBetweenMapPointsAgreeWithTheLocationDistance) {
    const std::vector<DistanceCase> cases = {
        {"ten metres east", {34.052235, -118.243683}, {34.052235, -118.243575}},
        {"one kilometre north", {34.0, -118.0}, {34.008983, -118.0}},
        {"across the equator", {-0.5, 10.0}, {0.5, 10.2}},
        {"across the antimeridian", {0.0, 179.9}, {0.0, -179.9}},
        {"far north", {70.0, 20.0}, {70.1, 20.3}},
        {"same point", {12.5, 13.5}, {12.5, 13.5}},
    };
    for (const auto& distanceCase : cases) {
        SCOPED_TRACE(distanceCase.name);
        const double mapMeters = MKMetersBetweenMapPoints(
            MKMapPointForCoordinate(distanceCase.from), MKMapPointForCoordinate(distanceCase.to));
        const double locationMeters =
            CLLocation(distanceCase.from.latitude, distanceCase.from.longitude)
                .distanceFromLocation(
                    CLLocation(distanceCase.to.latitude, distanceCase.to.longitude));
        EXPECT_NEAR(mapMeters, locationMeters, 1e-6 + locationMeters * 1e-9);
    }
}

TEST(MKMapPointTest, OneDegreeOfLongitudeOnTheEquatorIsTheSphereArc) {
    const double meters =
        MKMetersBetweenMapPoints(MKMapPointForCoordinate({0, 0}), MKMapPointForCoordinate({0, 1}));
    EXPECT_NEAR(meters, 111319.49079327358, 1e-6);
}

}  // namespace
