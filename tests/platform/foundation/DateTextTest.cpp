#include <gtest/gtest.h>

#include "platform/foundation/DateText.h"
#include "tests/support/CommaDecimalLocale.h"

namespace {

// 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDate = 978307200.0;

TEST(DateText, FormatsInUTCWithTruncatedMilliseconds) {
    struct Case {
        double seconds;
        const char* iso8601;
        const char* rfc3339;
    };
    const Case cases[] = {
        {kReferenceDate, "2001-01-01T00:00:00.000Z", "2001-01-01T00:00:00Z"},
        {1488981909.123, "2017-03-08T14:05:09.123Z", "2017-03-08T14:05:09Z"},
        {1488981909.9999, "2017-03-08T14:05:09.999Z", "2017-03-08T14:05:09Z"},
        {-0.5, "1969-12-31T23:59:59.500Z", "1969-12-31T23:59:59Z"},
        {0, "1970-01-01T00:00:00.000Z", "1970-01-01T00:00:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iso8601);
        EXPECT_EQ(formatISO8601WithMilliseconds(Date(c.seconds)), c.iso8601);
        EXPECT_EQ(formatRFC3339(Date(c.seconds)), c.rfc3339);
    }
}

TEST(DateText, IgnoresTheProcessLocale) {
    CommaDecimalLocale commaLocale;
    ASSERT_TRUE(commaLocale.active());
    EXPECT_EQ(formatISO8601WithMilliseconds(Date(1488981909.123)), "2017-03-08T14:05:09.123Z");
    EXPECT_EQ(formatRFC3339(Date(1488981909.123)), "2017-03-08T14:05:09Z");
}

}  // namespace
