#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ZVDisplayText.h"
#include "core/ZVGeometry.h"
#include "core/ZelvanoKit.h"
#include "drawing/ZelvanoStyleKit.h"
#include "guidance/ZVRouteTelemetry.h"
#include "interface/ZVVisualTurnIndicator.h"
#include "interface/ZVVisualTurnIndicatorLayer.h"
#include "platform/corelocation/CLLocation.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIImage.h"
#include "routing/ZVRoute.h"
#include "tests/interface/InterfaceFixture.h"
#include "tests/support/kit/RouteWalk.h"

namespace {

using Kit = ZelvanoStyleKit;
using nlohmann::json;

class TurnBanner : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        banner->setFrame({0, 0, 320, 80});
    }

    // A route of six points with a turn right at point 1 and the given turn at point 5.
    void runRouteWithTurn(const json& turn) {
        runTelemetry(MeridianRoute::route(6, {{1, {{"dir", "right"}}}, {5, turn}}));
    }

    std::shared_ptr<ZVVisualTurnIndicatorLayer> layer() const {
        return banner->turnIndicatorLayer();
    }

    std::shared_ptr<ZVVisualTurnIndicator> banner = ZVVisualTurnIndicator::create();
};

TEST_F(TurnBanner, BeforeAnyRouteAFixPushesTheDefaults) {
    source->report(MeridianRoute::at(0));

    EXPECT_EQ(layer()->turnImage(), Kit::imageOfForward());
    EXPECT_EQ(layer()->streetName(), "");
    EXPECT_EQ(layer()->direction(), "");
    EXPECT_EQ(layer()->distance(), "0 feet");
    EXPECT_EQ(layer()->approachIndicatorWidth(), 0);
    EXPECT_EQ(*layer()->approachColor(), *Kit::zVGreen());
    EXPECT_EQ(layer()->highway(), nullptr);
    EXPECT_EQ(banner->distanceString(), "");
}

TEST_F(TurnBanner, NextTurnGivesStreetDistanceAndShareOfTheStretchDriven) {
    runRouteWithTurn({{"dir", "left"}, {"st", {{"name", "Elm Street"}, {"dir", "east"}}}});
    // Current point 4: 1.5 segments to the turn at 5, out of 4 segments since the turn at 1.
    driveTo(4, 3.5);

    EXPECT_NEAR(banner->percentComplete(), 2.5 / 4, 1e-6);
    EXPECT_EQ(layer()->streetName(), "Elm Street east");
    EXPECT_EQ(layer()->direction(), "East");
    EXPECT_EQ(layer()->distance(), "0.1 miles");
    EXPECT_EQ(banner->distanceString(), "0.1 miles");
    EXPECT_NEAR(layer()->approachIndicatorWidth(), 320 * 2.5 / 4, 1e-3);
    EXPECT_EQ(layer()->turnImage(), Kit::imageOfTurnLeft());
    EXPECT_EQ(*layer()->approachColor(), *Kit::zVGreen());
}

TEST_F(TurnBanner, DistanceAndShareFollowAWalkOfTheRoute) {
    // An empty turn counts as a turn, a null one does not.
    const std::vector<std::map<int, json>> turnSets = {
        {{2, {{"dir", "left"}}}, {3, json::object()}, {7, {{"dir", "right"}}}, {9, nullptr}},
        {},
    };
    for (const auto& turns : turnSets) {
        SCOPED_TRACE(turns.size());
        const auto routeJSON = MeridianRoute::json(11, turns);
        const RouteWalk walk(routeJSON["points"]);
        for (int current = 1; current <= 9; ++current) {
            SCOPED_TRACE(current);
            runTelemetry(std::make_shared<ZVRoute>(JSONValue(routeJSON)));
            driveTo(current, current - 0.75);
            const auto nextTurn = walk.nextTurnFrom(current);
            if (!nextTurn) {
                EXPECT_EQ(layer()->distance(), "0 feet");
                EXPECT_EQ(banner->percentComplete(), 0);
                continue;
            }
            const double remaining = distance(*source->location(), walk.coordinate(current)) +
                                     walk.distanceAlong(current, *nextTurn);
            const double stretch = walk.distanceFromLastTurnToNextTurn(current);
            EXPECT_EQ(layer()->distance(), stringWithDistance(remaining, 25));
            EXPECT_EQ(banner->percentComplete(),
                      stretch > remaining ? (stretch - remaining) / stretch : 0);
            EXPECT_EQ(layer()->approachIndicatorWidth(), banner->percentComplete() * 320);
        }
    }
}

TEST_F(TurnBanner, DistanceBelowATenthOfAMileIsRoundedToTwentyFiveFeet) {
    runRouteWithTurn({{"dir", "left"}});
    // Half a segment (56 m, 183 feet) before the turn, which is the current point: no stretch.
    driveTo(5, 4.5);

    EXPECT_EQ(layer()->distance(), "175 feet");
    EXPECT_EQ(banner->percentComplete(), 0);
    EXPECT_EQ(layer()->approachIndicatorWidth(), 0);
}

TEST_F(TurnBanner, ApproachColourFollowsTheShareDriven) {
    struct Case {
        int currentPoint;
        double share;
        std::shared_ptr<UIColor> color;
    };
    // Turns at 1 and 21: a stretch of 20 segments; the vehicle is half a segment before the
    // current point.
    const std::vector<Case> cases = {
        {11, 9.5 / 20, Kit::zVGreen()},
        {19, 17.5 / 20, Kit::zVYellow()},
        {20, 18.5 / 20, Kit::zVRed()},
    };
    for (const auto& c : cases) {
        runTelemetry(MeridianRoute::route(22, {{1, {{"dir", "left"}}}, {21, {{"dir", "left"}}}}));
        driveTo(c.currentPoint, c.currentPoint - 0.5);
        EXPECT_NEAR(banner->percentComplete(), c.share, 1e-6) << c.currentPoint;
        EXPECT_EQ(*banner->approachColor(), *c.color) << c.currentPoint;
    }
}

TEST_F(TurnBanner, GlyphFollowsTheTurnAndItsStreet) {
    struct Case {
        json turn;
        std::shared_ptr<UIImage> image;
    };
    const json destination = {{"connection", "destination"}};
    const std::vector<Case> cases = {
        {{{"dir", "left"}, {"st", destination}}, Kit::imageOfVTIDestinationLeft()},
        {{{"dir", "right"}, {"st", destination}}, Kit::imageOfVTIDestinationRight()},
        {{{"dir", "slightleft"}, {"st", destination}}, Kit::imageOfVTIDestination()},
        {{{"dir", "sideways"}, {"st", destination}}, Kit::imageOfVTIDestination()},
        {{{"dir", "left"}, {"st", {{"connection", "offramp"}}}}, Kit::imageOfTurnLeft()},
        {{{"dir", "exitleft"}}, Kit::imageOfExitLeft()},
        {{{"dir", "exitright"}}, Kit::imageOfExitRight()},
        {{{"dir", "right"}}, Kit::imageOfTurnRight()},
        {{{"dir", "slightright"}}, Kit::imageOfSlightRight()},
        {{{"dir", "slightleft"}}, Kit::imageOfSlightLeft()},
        {{{"dir", "hardright"}}, Kit::imageOfHardRight()},
        {{{"dir", "hardleft"}}, Kit::imageOfHardLeft()},
        {{{"dir", "uturnright"}}, Kit::imageOfUTurnRight()},
        {{{"dir", "uturnleft"}}, Kit::imageOfUTurnLeft()},
        {{{"dir", "rightatthefork"}}, Kit::imageOfRightAtTheFork()},
        {{{"dir", "leftatthefork"}}, Kit::imageOfLeftAtTheFork()},
        {{{"dir", "mergeleft"}}, Kit::imageOfMerge()},
        {{{"dir", "mergeright"}}, Kit::imageOfMergeRight()},
        {{{"dir", "uturn"}}, Kit::imageOfForward()},
        {{{"dir", "forward"}}, Kit::imageOfForward()},
        {{{"dir", "Left"}}, Kit::imageOfForward()},
    };
    for (const auto& c : cases) {
        runRouteWithTurn(c.turn);
        driveTo(4, 3.5);
        EXPECT_EQ(layer()->turnImage(), c.image) << c.turn.dump();
    }
}

TEST_F(TurnBanner, StreetTextAndDirectionFallBackInOrder) {
    struct Case {
        json turn;
        std::string streetName;
        std::string direction;
    };
    const std::vector<Case> cases = {
        {{{"dir", "left"}, {"st", {{"name", "Elm Street"}}}}, "Elm Street", "Elm Street"},
        {{{"dir", "left"}, {"st", {{"name", "Elm Street"}, {"dir", "east"}}}},
         "Elm Street east",
         "East"},
        {{{"dir", "left"}, {"st", {{"name", ""}, {"dir", "north"}}}}, " north", "North"},
        {{{"dir", "hardleft"}}, "hardleft", "hardleft"},
        {{{"dir", "hardleft"}, {"st", {{"name", 7}, {"dir", "west"}}}}, "hardleft", "West"},
        {{{"dir", "sideways"}}, "", ""},
    };
    for (const auto& c : cases) {
        runRouteWithTurn(c.turn);
        driveTo(4, 3.5);
        EXPECT_EQ(banner->streetName(), c.streetName) << c.turn.dump();
        EXPECT_EQ(layer()->streetName(), c.streetName) << c.turn.dump();
        EXPECT_EQ(layer()->direction(), c.direction) << c.turn.dump();
    }
}

TEST_F(TurnBanner, NoTurnAheadShowsNoStreet) {
    runTelemetry(MeridianRoute::route(4, {{1, {{"dir", "right"}}}}));
    driveTo(3, 2.5);
    EXPECT_EQ(banner->streetName(), "");
    EXPECT_EQ(layer()->turnImage(), Kit::imageOfForward());
    EXPECT_EQ(layer()->distance(), "0 feet");
    EXPECT_EQ(banner->distanceString(), "");
}

TEST_F(TurnBanner, StreetTextIsFittedToTheTextBoxes) {
    const std::string name = "Avenida de los Insurgentes Sur Poniente";
    runRouteWithTurn({{"dir", "left"}, {"st", {{"name", name}}}});
    struct Case {
        CGFloat width;
        bool streetCut;
        bool directionEmpty;
    };
    for (const Case& c : {Case{1000, false, false}, Case{320, true, false}, Case{120, true, true},
                          Case{60, true, true}}) {
        banner->setFrame({0, 0, c.width, 80});
        driveTo(4, 3.5);
        const std::string street = layer()->streetName();
        if (c.streetCut) {
            EXPECT_TRUE(street.empty() || street.ends_with("\u2026")) << c.width << ": " << street;
        } else {
            EXPECT_EQ(street, name);
        }
        EXPECT_EQ(layer()->direction().empty(), c.directionEmpty) << c.width;
        EXPECT_EQ(street, banner->truncatedStreetName(c.width - 80));
    }
    banner->setFrame({0, 0, 60, 80});
    driveTo(4, 3.5);
    EXPECT_EQ(layer()->streetName(), "") << "a negative width fits nothing";
}

TEST_F(TurnBanner, HighwayOnTheNextStreetSelectsTheShieldVariant) {
    runRouteWithTurn({{"dir", "right"},
                      {"st",
                       {{"name", "Golden State Freeway"},
                        {"dir", "north"},
                        {"hwy", {{"dir", "I"}, {"number", 5}}}}}});
    driveTo(4, 3.5);
    ASSERT_NE(layer()->highway(), nullptr);
    EXPECT_EQ(layer()->highway()->number(), 5);
    EXPECT_EQ(layer()->direction(), "North");
}

TEST_F(TurnBanner, OnlyFixesAwayFromZeroCoordinatesPush) {
    runRouteWithTurn({{"dir", "left"}, {"st", {{"name", "Elm Street"}}}});
    for (const auto& c : locationNotificationCases()) {
        layer()->setStreetName("unchanged");
        NotificationCenter::defaultCenter().post(ZVLocationManagerDidUpdateLocationsNotification,
                                                 nullptr, c.userInfo);
        EXPECT_EQ(layer()->streetName() != "unchanged", c.shown) << c.what;
    }
}

TEST_F(TurnBanner, FrameChangeRedrawsTheLastValuesWithoutRecomputing) {
    runRouteWithTurn({{"dir", "left"}, {"st", {{"name", "Elm Street"}}}});
    driveTo(4, 3.5);
    const CGFloat width = layer()->approachIndicatorWidth();
    layer()->displayIfNeeded();
    ASSERT_FALSE(layer()->needsDisplay());

    banner->setFrame({0, 0, 640, 80});
    EXPECT_TRUE(layer()->needsDisplay());
    EXPECT_EQ(layer()->approachIndicatorWidth(), width);
    EXPECT_EQ(layer()->bounds().width(), 640);
}

TEST_F(TurnBanner, NotificationCentreDoesNotKeepTheBannerAlive) {
    std::weak_ptr<ZVVisualTurnIndicator> released = banner;
    banner.reset();
    EXPECT_TRUE(released.expired());
    source->report(MeridianRoute::at(1));
}

}  // namespace
