#include <gps.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "platform/corelocation/GpsdReader.h"
#include "tests/support/MainLoop.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A fix as gpsd leaves it before a report fills it in: every measurement unknown.
gps_fix_t unknownFix(int mode) {
    gps_fix_t fix{};
    fix.mode = mode;
    for (double* value : {&fix.ept, &fix.latitude, &fix.epy, &fix.longitude, &fix.epx,
                          &fix.altitude, &fix.altHAE, &fix.altMSL, &fix.epv, &fix.track, &fix.epd,
                          &fix.speed, &fix.eps, &fix.climb, &fix.epc, &fix.eph}) {
        *value = kNaN;
    }
    return fix;
}

gps_fix_t fixAt(int mode, double latitude, double longitude) {
    gps_fix_t fix = unknownFix(mode);
    fix.latitude = latitude;
    fix.longitude = longitude;
    return fix;
}

TEST(GpsdReaderTest, FixesWithoutAPositionGiveNoLocation) {
    const struct {
        const char* name;
        gps_fix_t fix;
    } cases[] = {
        {"mode not seen", fixAt(MODE_NOT_SEEN, 34, -118)},
        {"no fix", fixAt(MODE_NO_FIX, 34, -118)},
        {"unknown latitude", fixAt(MODE_3D, kNaN, -118)},
        {"unknown longitude", fixAt(MODE_2D, 34, kNaN)},
    };
    for (const auto& noPosition : cases) {
        SCOPED_TRACE(noPosition.name);
        EXPECT_EQ(GpsdReader::locationFromFix(noPosition.fix), nullptr);
    }
}

TEST(GpsdReaderTest, UnknownValuesBecomeMinusOneNeverNaN) {
    ScopedManualClock clock;
    const auto location = GpsdReader::locationFromFix(fixAt(MODE_2D, 34.5, -118.25));
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->coordinate(), CLLocationCoordinate2DMake(34.5, -118.25));
    EXPECT_EQ(location->horizontalAccuracy(), -1);
    EXPECT_EQ(location->verticalAccuracy(), -1);
    EXPECT_EQ(location->course(), -1);
    EXPECT_EQ(location->speed(), -1);
    EXPECT_EQ(location->altitude(), 0);
    // No fix time: the fix is stamped when it is read.
    EXPECT_DOUBLE_EQ(location->timestamp().timeIntervalSince1970(),
                     Date::now().timeIntervalSince1970());
}

TEST(GpsdReaderTest, KnownValuesCarryOverInThePlatformsUnits) {
    const struct {
        const char* name;
        std::function<void(gps_fix_t&)> fill;
        std::function<void(const CLLocation&)> check;
    } cases[] = {
        {"a full 3D fix",
         [](gps_fix_t& fix) {
             fix.altMSL = 89.5;
             fix.altHAE = 56.5;
             fix.eph = 17.1;
             fix.epv = 23.0;
             fix.track = 90.0;
             fix.speed = 9.98;
             fix.time = {1488974402, 500000000};
         },
         [](const CLLocation& location) {
             EXPECT_EQ(location.altitude(), 89.5);
             EXPECT_EQ(location.horizontalAccuracy(), 17.1);
             EXPECT_EQ(location.verticalAccuracy(), 23.0);
             EXPECT_EQ(location.course(), 90.0);
             EXPECT_EQ(location.speed(), 9.98);
             EXPECT_DOUBLE_EQ(location.timestamp().timeIntervalSince1970(), 1488974402.5);
         }},
        {"height above the ellipsoid when sea level is unknown",
         [](gps_fix_t& fix) {
             fix.altHAE = 56.5;
             fix.epv = 4.0;
         },
         [](const CLLocation& location) {
             EXPECT_EQ(location.altitude(), 56.5);
             EXPECT_EQ(location.verticalAccuracy(), 4.0);
         }},
        {"altitude known, its error not", [](gps_fix_t& fix) { fix.altMSL = 12.0; },
         [](const CLLocation& location) {
             EXPECT_EQ(location.altitude(), 12.0);
             EXPECT_EQ(location.verticalAccuracy(), -1);
         }},
        {"per-axis errors combine when eph is unknown",
         [](gps_fix_t& fix) {
             fix.epx = 3.0;
             fix.epy = 4.0;
         },
         [](const CLLocation& location) { EXPECT_DOUBLE_EQ(location.horizontalAccuracy(), 5.0); }},
        {"a course past north wraps into [0, 360)", [](gps_fix_t& fix) { fix.track = 370.0; },
         [](const CLLocation& location) { EXPECT_DOUBLE_EQ(location.course(), 10.0); }},
        {"standing still is a known speed", [](gps_fix_t& fix) { fix.speed = 0.0; },
         [](const CLLocation& location) { EXPECT_EQ(location.speed(), 0.0); }},
    };
    for (const auto& known : cases) {
        SCOPED_TRACE(known.name);
        gps_fix_t fix = fixAt(MODE_3D, 34.052235, -118.243683);
        known.fill(fix);
        const auto location = GpsdReader::locationFromFix(fix);
        ASSERT_NE(location, nullptr);
        known.check(*location);
    }
}

TEST(GpsdReaderTest, A2DFixIgnoresAnyAltitude) {
    gps_fix_t fix = fixAt(MODE_2D, 1, 2);
    fix.altMSL = 300.0;
    fix.epv = 5.0;
    const auto location = GpsdReader::locationFromFix(fix);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->altitude(), 0);
    EXPECT_EQ(location->verticalAccuracy(), -1);
}

}  // namespace
