#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawing/ZelvanoStyleKit.h"
#include "interface/ZVRouteProgressLayer.h"
#include "interface/ZVVisualTurnIndicatorLayer.h"
#include "platform/foundation/JSONValue.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIImage.h"
#include "platform/uikit/CABasicAnimation.h"
#include "routing/ZVHighway.h"
#include "tests/drawing/KitArtwork.h"
#include "tests/platform/quartz/ImageProbe.h"
#include "tests/support/MainLoop.h"

namespace {

using Kit = ZelvanoStyleKit;
using BannerLayer = ZVVisualTurnIndicatorLayer;
using ProgressLayer = ZVRouteProgressLayer;

std::shared_ptr<ZVHighway> highway(const std::string& type, nlohmann::json number) {
    return std::make_shared<ZVHighway>(
        JSONValue(nlohmann::json{{"dir", type}, {"number", number}}));
}

std::shared_ptr<UIImage> render(CALayer& layer) {
    return ImageProbe::render(layer.bounds().size, 1, [&](CGContext& context) {
        layer.setNeedsDisplay();
        layer.renderInContext(context);
    });
}

double shown(const CALayer& layer, const std::string& key) {
    return layer.presentationLayer()->doubleForKey(key);
}

class LiveDisplayLayers : public testing::Test {
protected:
    void SetUp() override {
        KitArtwork::useKitFonts();
        banner->setBounds({0, 0, 320, 80});
        progress->setBounds({0, 0, 320, 80});
    }

    ScopedManualClock clock;
    std::shared_ptr<BannerLayer> banner = std::make_shared<BannerLayer>();
    std::shared_ptr<ProgressLayer> progress = std::make_shared<ProgressLayer>();
};

TEST_F(LiveDisplayLayers, DisplayValuesRedrawAndNothingElseDoes) {
    struct Case {
        std::shared_ptr<CALayer> layer;
        std::string key;
        CAValue value;
        bool redraws;
    };
    const std::vector<Case> cases = {
        {banner, BannerLayer::approachColorKey, Kit::zVRed(), true},
        {banner, BannerLayer::turnImageKey, Kit::imageOfMerge(), true},
        {banner, BannerLayer::streetNameKey, "Elm Street", true},
        {banner, BannerLayer::directionKey, "North", true},
        {banner, BannerLayer::distanceKey, "175 feet", true},
        {banner, BannerLayer::approachIndicatorWidthKey, 40, true},
        {banner, "highway", "I", false},
        {progress, ProgressLayer::firstLineKey, "14 min", true},
        {progress, ProgressLayer::secondLineKey, "Arrive", true},
        {progress, ProgressLayer::thirdLineKey, "Elm Street", true},
        {progress, ProgressLayer::approachIndicatorWidthKey, 40, true},
        {progress, "streetName", "Elm Street", false},
    };
    for (const auto& c : cases) {
        c.layer->displayIfNeeded();
        c.layer->setValueForKey(c.value, c.key);
        EXPECT_EQ(c.layer->needsDisplay(), c.redraws) << c.key;
    }
    banner->displayIfNeeded();
    banner->setHighway(highway("I", 5));
    EXPECT_FALSE(banner->needsDisplay()) << "highway is a plain field";
}

TEST_F(LiveDisplayLayers, BarsAnimateFromWhatIsShownAndTextsChangeAtOnce) {
    struct Case {
        std::shared_ptr<CALayer> layer;
        std::string key;
        double duration;
    };
    const std::vector<Case> cases = {
        {banner, BannerLayer::approachIndicatorWidthKey, 0.5},
        {progress, ProgressLayer::approachIndicatorWidthKey, 0.5},
    };
    for (const auto& c : cases) {
        c.layer->setValueForKey(100, c.key);
        clock.advance(1);
        EXPECT_DOUBLE_EQ(shown(*c.layer, c.key), 100) << c.key;

        c.layer->setValueForKey(300, c.key);
        clock.advance(c.duration / 2);
        EXPECT_NEAR(shown(*c.layer, c.key), 200, 1e-6) << "linear pacing";
        // A new value mid-way goes on from the width on screen, not from the old model value.
        c.layer->setValueForKey(0, c.key);
        clock.advance(c.duration / 2);
        EXPECT_NEAR(shown(*c.layer, c.key), 100, 1e-6);
        clock.advance(c.duration / 2);
        EXPECT_DOUBLE_EQ(shown(*c.layer, c.key), 0);
        EXPECT_TRUE(c.layer->animationKeys().empty());
    }

    banner->setStreetName("Elm Street");
    progress->setFirstLine("14 min");
    EXPECT_TRUE(banner->animationKeys().empty());
    EXPECT_TRUE(progress->animationKeys().empty());
}

TEST_F(LiveDisplayLayers, ApproachColourBlendsOverOneSecond) {
    banner->setApproachColor(Kit::zVGreen());
    clock.advance(1.5);
    banner->setApproachColor(Kit::zVRed());
    clock.advance(0.5);
    auto halfway = banner->presentationLayer()->colorForKey(BannerLayer::approachColorKey);
    ASSERT_NE(halfway, nullptr);
    EXPECT_NEAR(halfway->red(), (Kit::zVGreen()->red() + Kit::zVRed()->red()) / 2, 1e-6);
    clock.advance(0.5);
    EXPECT_EQ(*banner->presentationLayer()->colorForKey(BannerLayer::approachColorKey),
              *Kit::zVRed());
}

TEST_F(LiveDisplayLayers, PresentationCopiesCarryEveryValueAndTheHighway) {
    banner->setStreetName("Elm Street");
    banner->setDirection("North");
    banner->setDistance("0.3 miles");
    banner->setTurnImage(Kit::imageOfMerge());
    banner->setHighway(highway("US", 101));
    banner->setApproachIndicatorWidth(120);

    auto copy = std::dynamic_pointer_cast<BannerLayer>(banner->presentationLayer());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->streetName(), "Elm Street");
    EXPECT_EQ(copy->direction(), "North");
    EXPECT_EQ(copy->distance(), "0.3 miles");
    EXPECT_EQ(copy->turnImage(), Kit::imageOfMerge());
    EXPECT_EQ(copy->highway(), banner->highway());

    progress->setThirdLine("Elm Street");
    auto progressCopy = std::dynamic_pointer_cast<ProgressLayer>(progress->presentationLayer());
    ASSERT_NE(progressCopy, nullptr);
    EXPECT_EQ(progressCopy->thirdLine(), "Elm Street");
}

TEST_F(LiveDisplayLayers, ShieldFollowsTheHighwayTypeAndNumber) {
    struct Case {
        std::string type;
        nlohmann::json number;
        std::shared_ptr<UIImage> expected;
    };
    const std::vector<Case> cases = {
        {"CA", 99, Kit::imageOfCAHighway("99")},
        {"Hwy", 1, Kit::imageOfCAHighway("1")},
        {"SR", 41, Kit::imageOfCAHighway("41")},
        {"I", 101, Kit::imageOfInterstate("101", -2)},
        {"I", 280, Kit::imageOfInterstate("280", 0)},
        {"US", 50, Kit::imageOfUSHighway("50")},
        {"CR", 12, Kit::imageOfUSHighway("12")},
        {"ca", 12, Kit::imageOfUSHighway("12")},
        {"", 12, Kit::imageOfUSHighway("12")},
        {"I", "101", nullptr},
        {"I", 101.5, nullptr},
    };
    for (const auto& c : cases) {
        banner->setHighway(highway(c.type, c.number));
        auto sign = banner->sign();
        if (!c.expected) {
            EXPECT_EQ(sign, nullptr) << c.type << " " << c.number.dump();
            continue;
        }
        ASSERT_NE(sign, nullptr) << c.type;
        EXPECT_EQ(sign->pngData(), c.expected->pngData()) << c.type << " " << c.number.dump();
    }
    EXPECT_NE(Kit::imageOfInterstate("101", -2)->pngData(),
              Kit::imageOfInterstate("101", 0)->pngData())
        << "the nudge must show";
    banner->setHighway(nullptr);
    EXPECT_EQ(banner->sign(), nullptr);
}

TEST_F(LiveDisplayLayers, BannerDrawsItsBarAndTheShieldOnlyWithAHighway) {
    banner->setApproachColor(Kit::zVRed());
    banner->setApproachIndicatorWidth(200);
    clock.advance(1);
    auto plain = render(*banner);
    EXPECT_TRUE(KitArtwork::near(ImageProbe::at(*plain, 190, 70), *Kit::zVRed()));
    EXPECT_FALSE(KitArtwork::near(ImageProbe::at(*plain, 210, 70), *Kit::zVRed()));

    banner->setHighway(highway("US", 50));
    auto withShield = render(*banner);
    auto sign = Kit::imageOfUSHighway("50");
    const CGRect signBox{80, 16, 48, 48};
    EXPECT_GT(ImageProbe::countInk(*withShield, signBox, 1), 0);
    // The shield's own pixels sit in the sign box (probed on its white, clear of the number,
    // which the 1x render blends with its neighbours).
    EXPECT_EQ(ImageProbe::at(*withShield, 80 + 6, 16 + 30), ImageProbe::at(*sign, 6, 30));
    EXPECT_NE(withShield->pngData(), plain->pngData());
}

TEST_F(LiveDisplayLayers, BannerBeforeItsFirstValuesDrawsWithoutFailing) {
    auto image = render(*banner);
    ASSERT_NE(image, nullptr);
    EXPECT_GT(ImageProbe::countInk(*image, {0, 0, 320, 80}, 1), 0);
}

TEST_F(LiveDisplayLayers, ProgressStripIsDrawnAtTheAnimatedWidth) {
    progress->setApproachIndicatorWidth(100);
    clock.advance(1);
    progress->setApproachIndicatorWidth(300);
    clock.advance(0.25);
    auto image = render(*progress);
    const UIColor& blue = *Kit::zVBlue();
    EXPECT_TRUE(KitArtwork::near(ImageProbe::at(*image, 195, 75), blue));
    EXPECT_FALSE(KitArtwork::near(ImageProbe::at(*image, 205, 75), blue));
}

}  // namespace
