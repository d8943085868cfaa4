#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/ZVDisplayText.h"
#include "core/ZVGeometry.h"
#include "core/ZVNumberText.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateText.h"
#include "tests/support/CommaDecimalLocale.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct NumberCase {
    double value;
    std::string text;
};

const NumberCase kNumberCases[] = {
    {34.052235, "34.052235"},
    {12.0, "12.0"},
    {0.1 + 0.2, "0.3"},
    {1e-7, "1e-07"},
    {0.00001, "1e-05"},
    {1e21, "1e+21"},
    {0.000621371, "0.000621371"},
    {1.0 / 3.0, "0.333333333333333"},
    {-122.4194, "-122.4194"},
    {37.774929, "37.774929"},
    {0.0, "0.0"},
    {-7.0, "-7.0"},
    {kNaN, "nan"},
    {-kNaN, "nan"},
    {kInfinity, "inf"},
    {-kInfinity, "-inf"},
};

TEST(DefaultNumberText, WritesFifteenSignificantDigitsWithAPoint) {
    for (const auto& c : kNumberCases) {
        EXPECT_EQ(defaultNumberText(c.value), c.text);
    }
}

TEST(DefaultNumberText, IgnoresACommaDecimalLocale) {
    CommaDecimalLocale locale;
    if (!locale.active()) {
        GTEST_SKIP() << "no comma-decimal locale could be made";
    }
    for (const auto& c : kNumberCases) {
        EXPECT_EQ(defaultNumberText(c.value), c.text);
    }
    EXPECT_EQ(stringWithDistance(1609.344, std::nullopt), "1.0 miles");
}

TEST(DurationText, MinutesBelowAnHourThenHoursAndMinutes) {
    const NumberCase cases[] = {
        {0, "0 min"},         {59.9, "1 min"},       {60, "1 min"},        {61, "2 min"},
        {3599, "60 min"},     {3600, "1 hr 0 min"},  {3660, "1 hr 1 min"}, {5400, "1 hr 30 min"},
        {7199, "2 hr 0 min"}, {7200, "2 hr 0 min"},  {7201, "2 hr 1 min"}, {kNaN, "0 min"},
        {kInfinity, "0 min"}, {-kInfinity, "0 min"}, {1e30, "0 min"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toString(c.value), c.text) << c.value << " s";
    }
}

TEST(DistanceText, MilesFromATenthOfAMileElseFeet) {
    struct Case {
        double meters;
        std::optional<double> step;
        std::string text;
    };
    const Case cases[] = {
        {1609.344, 25, "1.0 miles"},
        {161, 25, "0.1 miles"},
        {160.9, 25, "525 feet"},
        {100, 25, "325 feet"},
        {100, std::nullopt, "328 feet"},
        {5, 25, "25 feet"},
        {1, 25, "0 feet"},
        {0, 25, "0 feet"},
        {0, std::nullopt, "0 feet"},
        {16093.44, std::nullopt, "10.0 miles"},
        {100, 0, "328 feet"},
        {kNaN, 25, "nan miles"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringWithDistance(c.meters, c.step), c.text) << c.meters << " m";
    }
}

TEST(CoordinateText, LongitudeFirstInTheDefaultNumberText) {
    struct Case {
        CLLocationCoordinate2D coordinate;
        std::string text;
    };
    const Case cases[] = {
        {{34.052235, -118.243683}, "-118.243683,34.052235"},
        {{34.0, -118.5}, "-118.5,34.0"},
        {{0, 0}, "0.0,0.0"},
        {{1e-7, 12}, "12.0,1e-07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(string(c.coordinate), c.text);
    }
}

TEST(Bearing, DegreesClockwiseFromNorthInZeroTo360) {
    struct Case {
        CLLocationCoordinate2D from;
        CLLocationCoordinate2D to;
        double degrees;
    };
    const Case cases[] = {
        {{0, 0}, {0, 1}, 90},  {{0, 1}, {0, 0}, 270},   {{0, 0}, {1, 0}, 0},
        {{1, 0}, {0, 0}, 180}, {{10, 10}, {10, 10}, 0}, {{0, 0}, {-1, -1}, 224.99563645534485},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(bearing(c.from, c.to), c.degrees, 1e-9);
    }
    EXPECT_TRUE(std::isnan(bearing({kNaN, 0}, {0, 1})));
}

TEST(DistanceToCoordinate, GreatCircleMetresFromTheLocation) {
    const CLLocation origin(0, 0);
    // One degree of the equator on the platform's sphere.
    EXPECT_NEAR(distance(origin, {0, 1}), 2 * 3.141592653589793 * 6378137.0 / 360, 1e-6);
    EXPECT_DOUBLE_EQ(distance(origin, {0, 0}), 0);
}

TEST(DateText, UTCWithTheZoneWrittenZ) {
    struct Case {
        double secondsSince1970;
        std::string iso8601;
        std::string rfc3339;
    };
    const Case cases[] = {
        {978307200, "2001-01-01T00:00:00.000Z", "2001-01-01T00:00:00Z"},
        {1488981909.1239, "2017-03-08T14:05:09.123Z", "2017-03-08T14:05:09Z"},
    };
    CommaDecimalLocale locale;
    for (const auto& c : cases) {
        const Date date(c.secondsSince1970);
        EXPECT_EQ(formatISO8601WithMilliseconds(date), c.iso8601);
        EXPECT_EQ(formatRFC3339(date), c.rfc3339);
    }
}

}  // namespace
