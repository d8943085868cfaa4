#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/corelocation/CLLocation.h"
#include "platform/corelocation/CLVisit.h"
#include "tests/support/MainLoop.h"

namespace {

// 2017-03-08T14:05:09.750Z
constexpr double kMarch8th = 1488981909.75;

TEST(CLLocationCoordinate2DTest, ValidityFollowsTheLatitudeAndLongitudeRanges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        CLLocationCoordinate2D coordinate;
        bool valid;
    } cases[] = {
        {{0, 0}, true},
        {{90, 180}, true},
        {{-90, -180}, true},
        {{90.000001, 0}, false},
        {{0, -180.000001}, false},
        {{nan, 0}, false},
        {{0, nan}, false},
        {kCLLocationCoordinate2DInvalid, false},
    };
    for (const auto& validityCase : cases) {
        SCOPED_TRACE(testing::Message() << validityCase.coordinate.latitude << ", "
                                        << validityCase.coordinate.longitude);
        EXPECT_EQ(CLLocationCoordinate2DIsValid(validityCase.coordinate), validityCase.valid);
    }
    EXPECT_EQ(CLLocationCoordinate2DMake(1.5, -2.5), (CLLocationCoordinate2D{1.5, -2.5}));
    EXPECT_NE(CLLocationCoordinate2DMake(1.5, -2.5), CLLocationCoordinate2DMake(-2.5, 1.5));
}

TEST(CLLocationTest, ALocationFromACoordinateAloneMarksWhatItDoesNotKnow) {
    ScopedManualClock clock;
    const CLLocation location(34.052235, -118.243683);
    EXPECT_EQ(location.coordinate(), CLLocationCoordinate2DMake(34.052235, -118.243683));
    EXPECT_EQ(location.course(), -1);
    EXPECT_EQ(location.speed(), -1);
    EXPECT_EQ(location.verticalAccuracy(), -1);
    EXPECT_EQ(location.horizontalAccuracy(), 0);
    EXPECT_EQ(location.altitude(), 0);
    EXPECT_DOUBLE_EQ(location.timestamp().timeIntervalSince1970(),
                     Date::now().timeIntervalSince1970());
}

TEST(CLLocationTest, DistanceIsTheGreatCircleOnTheEarthSphere) {
    const double quarterMeridian = kCLEarthRadiusMeters * std::numbers::pi / 2.0;
    const struct {
        const char* name;
        CLLocationCoordinate2D from;
        CLLocationCoordinate2D to;
        double meters;
        double tolerance;
    } cases[] = {
        {"same point", {34.0, -118.0}, {34.0, -118.0}, 0.0, 0.0},
        {"one degree along the equator", {0, 0}, {0, 1}, 111319.49079327358, 1e-6},
        {"equator to pole", {0, 40}, {90, 40}, quarterMeridian, 1e-6},
        {"antipodes", {0, 0}, {0, 180}, 2.0 * quarterMeridian, 1e-6},
        {"across the antimeridian", {0, 179.5}, {0, -179.5}, 111319.49079327358, 1e-6},
        // A little shorter than the 55659.75 m along the parallel itself.
        {"one degree at sixty north", {60, 0}, {60, 1}, 55659.21555, 1e-3},
    };
    for (const auto& distanceCase : cases) {
        SCOPED_TRACE(distanceCase.name);
        const CLLocation from(distanceCase.from.latitude, distanceCase.from.longitude);
        const CLLocation to(distanceCase.to.latitude, distanceCase.to.longitude);
        EXPECT_NEAR(from.distanceFromLocation(to), distanceCase.meters, distanceCase.tolerance);
        EXPECT_DOUBLE_EQ(from.distanceFromLocation(to), to.distanceFromLocation(from));
    }
}

TEST(CLLocationTest, DistanceToAnUnknownCoordinateIsNotANumber) {
    const CLLocation known(1, 2);
    const CLLocation unknown(std::numeric_limits<double>::quiet_NaN(), 2);
    EXPECT_TRUE(std::isnan(known.distanceFromLocation(unknown)));
}

TEST(CLLocationTest, DescriptionsAreOneLineInUtc) {
    const CLLocation moving({34.052235, -118.243683}, 89.5, 17.1, -1, 90, 9.98, Date(kMarch8th));
    EXPECT_EQ(moving.description(),
              "<+34.05223500,-118.24368300> +/- 17.10m (speed 9.98 mps / course 90.00) @ "
              "2017-03-08T14:05:09Z");
    const CLLocation southWest({-33.8688, -0.5}, 0, 5, 3, -1, -1, Date(0));
    EXPECT_EQ(southWest.description(),
              "<-33.86880000,-0.50000000> +/- 5.00m (speed -1.00 mps / course -1.00) @ "
              "1970-01-01T00:00:00Z");
    const CLVisit visit({51.4779, -0.0015}, 20, Date(kMarch8th), Date(kMarch8th + 3600));
    EXPECT_EQ(visit.description(),
              "<+51.47790000,-0.00150000> radius 20.00m arrived 2017-03-08T14:05:09Z departed "
              "2017-03-08T15:05:09Z");
}

TEST(CLLocationTest, DescriptionSurvivesValuesWithoutAText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CLLocation odd({nan, 1}, 0, 1e300, -1, nan, -1, Date(nan));
    const std::string text = odd.description();
    EXPECT_EQ(text.rfind("<nan,+1.00000000> +/- 1", 0), 0u) << text;
    EXPECT_NE(text.find("course nan) @ unknown time"), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
}

}  // namespace
