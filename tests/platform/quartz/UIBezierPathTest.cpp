#include <gtest/gtest.h>

#include "platform/quartz/UIBezierPath.h"

namespace {

void addSquare(UIBezierPath& path, CGFloat x, CGFloat y, CGFloat side, bool clockwise) {
    path.moveToPoint({x, y});
    if (clockwise) {
        path.addLineToPoint({x + side, y});
        path.addLineToPoint({x + side, y + side});
        path.addLineToPoint({x, y + side});
    } else {
        path.addLineToPoint({x, y + side});
        path.addLineToPoint({x + side, y + side});
        path.addLineToPoint({x + side, y});
    }
    path.closePath();
}

struct RingCase {
    const char* name;
    bool innerClockwise;
    bool evenOdd;
    bool holeFilled;
};

class UIBezierPathRing : public testing::TestWithParam<RingCase> {};

TEST_P(UIBezierPathRing, FillRuleDecidesTheHole) {
    const RingCase& c = GetParam();
    UIBezierPath ring;
    addSquare(ring, 0, 0, 30, true);
    addSquare(ring, 10, 10, 10, c.innerClockwise);
    ring.setUsesEvenOddFillRule(c.evenOdd);
    EXPECT_TRUE(ring.containsPoint({5, 5}));
    EXPECT_EQ(ring.containsPoint({15, 15}), c.holeFilled);
    EXPECT_FALSE(ring.containsPoint({35, 15}));
}

INSTANTIATE_TEST_SUITE_P(Cases, UIBezierPathRing,
                         testing::Values(RingCase{"sameWayNonZero", true, false, true},
                                         RingCase{"oppositeNonZero", false, false, false},
                                         RingCase{"sameWayEvenOdd", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UIBezierPath, ContainmentFollowsCurvesAndClosesOpenSubpaths) {
    auto oval = UIBezierPath::bezierPathWithOvalInRect({0, 0, 20, 20});
    EXPECT_TRUE(oval->containsPoint({10, 10}));
    EXPECT_TRUE(oval->containsPoint({10, 0.5}));
    EXPECT_FALSE(oval->containsPoint({1, 1}));

    UIBezierPath triangle;
    triangle.moveToPoint({0, 0});
    triangle.addLineToPoint({10, 0});
    triangle.addLineToPoint({0, 10});
    EXPECT_TRUE(triangle.containsPoint({2, 2}));
    EXPECT_FALSE(triangle.containsPoint({8, 8}));
    EXPECT_FALSE(UIBezierPath().containsPoint({0, 0}));
}

TEST(UIBezierPath, BoundsIncludeControlPoints) {
    UIBezierPath path;
    path.moveToPoint({0, 0});
    path.addCurveToPoint({10, 0}, {2, -8}, {8, 12});
    EXPECT_EQ(path.bounds(), CGRect(0, -8, 10, 20));
}

TEST(UIBezierPath, RoundedRectRadiusIsLimitedToHalfTheShorterSide) {
    auto pill = UIBezierPath::bezierPathWithRoundedRect({0, 0, 40, 10}, 50);
    EXPECT_EQ(pill->bounds(), CGRect(0, 0, 40, 10));
    EXPECT_TRUE(pill->containsPoint({5, 5}));
    EXPECT_FALSE(pill->containsPoint({0.5, 0.5}));
    EXPECT_TRUE(
        UIBezierPath::bezierPathWithRoundedRect({0, 0, 40, 10}, 0)->containsPoint({0.5, 0.5}));
}

}  // namespace
