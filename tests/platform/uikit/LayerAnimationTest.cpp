#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIGraphics.h"
#include "platform/quartz/UIImage.h"
#include "platform/uikit/CABasicAnimation.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/CAMediaTimingFunction.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"
#include "tests/support/MainLoop.h"

namespace {

struct DrawRecord {
    double width;
    bool contextWasCurrent;
};

// A bar whose width is an animatable property, drawn by the layer itself, like the kit's live
// displays: "width" and "caption" redraw; "width" animates from what is shown over 0.5 s.
class BarLayer : public CALayer {
public:
    BarLayer() = default;
    BarLayer(const BarLayer&) = default;

    double width() const { return doubleForKey("width"); }
    void setWidth(double width) { setValueForKey(width, "width"); }

    bool needsDisplayForKey(const std::string& key) const override {
        return key == "width" || key == "caption" || CALayer::needsDisplayForKey(key);
    }

    std::shared_ptr<CAAction> actionForKey(const std::string& key) override {
        if (key != "width") {
            return CALayer::actionForKey(key);
        }
        auto animation = CABasicAnimation::animationWithKeyPath(key);
        animation->setFromValue(presentationLayer()->valueForKey(key));
        animation->setDuration(0.5);
        return animation;
    }

    void drawInContext(const std::shared_ptr<CGContext>& context) override {
        UIGraphicsPushContext(context);
        draws->push_back({width(), UIGraphicsGetCurrentContext() == context});
        UIColor(1, 0, 0, 1).setFill();
        context->fillRect({0, 0, width(), bounds().height()});
        UIGraphicsPopContext();
    }

    std::shared_ptr<CALayer> copyForPresentation() const override {
        return std::make_shared<BarLayer>(*this);
    }

    // A plain field: copied into presentation copies, never animated.
    std::string highwayName;
    std::shared_ptr<std::vector<DrawRecord>> draws = std::make_shared<std::vector<DrawRecord>>();
};

double shownWidth(const CALayer& layer) {
    return layer.presentationLayer()->doubleForKey("width");
}

TEST(CALayerDisplay, OnlyRedrawKeysMarkTheLayerForDisplay) {
    struct Case {
        const char* key;
        CAValue value;
        bool redraws;
    };
    const Case cases[] = {
        {"width", 10, true},
        {"caption", "North", true},
        {"unrelated", 3, false},
        {CALayer::opacityKey.c_str(), 0.5, false},
    };
    for (const auto& c : cases) {
        auto layer = std::make_shared<BarLayer>();
        layer->setValueForKey(c.value, c.key);
        EXPECT_EQ(layer->needsDisplay(), c.redraws) << c.key;
        EXPECT_EQ(layer->valueForKey(c.key), c.value) << c.key;
    }
}

TEST(CALayerDisplay, DrawsOnceAtItsScaleWithItsContextCurrent) {
    auto layer = std::make_shared<BarLayer>();
    layer->setBounds({0, 0, 40, 10});
    layer->setContentsScale(3);
    layer->setValueForKey(25, "width");
    layer->removeAllAnimations();

    layer->displayIfNeeded();
    layer->displayIfNeeded();

    ASSERT_EQ(layer->draws->size(), 1u);
    EXPECT_TRUE(layer->draws->front().contextWasCurrent);
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr) << "the layer popped its context";
    ASSERT_NE(layer->contents(), nullptr);
    EXPECT_EQ(layer->contents()->pixelWidth(), 120);
    EXPECT_EQ(layer->contents()->pixelHeight(), 30);
    EXPECT_EQ(layer->contents()->pixelAt(70, 15)->red, 255);
    EXPECT_EQ(layer->contents()->pixelAt(80, 15)->alpha, 0);
}

TEST(CABasicAnimationTiming, AnActionMovesTheShownValueFromWhatWasOnScreen) {
    ScopedManualClock clock;
    auto layer = std::make_shared<BarLayer>();
    layer->setWidth(0);
    clock.advance(0.6);

    layer->setWidth(100);
    EXPECT_EQ(layer->width(), 100) << "the model changes at once";
    clock.advance(0.25);
    EXPECT_NEAR(shownWidth(*layer), 50, 1e-6);

    layer->setWidth(0);
    EXPECT_NEAR(shownWidth(*layer), 50, 1e-6) << "the new animation starts where the old one was";
    clock.advance(0.25);
    EXPECT_NEAR(shownWidth(*layer), 25, 1e-6);

    clock.advance(0.3);
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_EQ(shownWidth(*layer), 0);
}

TEST(CABasicAnimationTiming, EveryFrameOfARedrawKeyIsDrawnFromAPresentationCopy) {
    ScopedManualClock clock;
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 50, 10});
    window->makeKeyAndVisible();
    auto layer = std::make_shared<BarLayer>();
    layer->setBounds({0, 0, 50, 10});
    layer->highwayName = "I-280";
    window->layer()->addSublayer(layer);
    layer->setWidth(0);
    clock.advance(0.6);
    layer->draws->clear();

    layer->setWidth(50);
    auto shown = std::dynamic_pointer_cast<BarLayer>(layer->presentationLayer());
    clock.advance(0.6, 0.05);

    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->highwayName, "I-280");
    ASSERT_GE(layer->draws->size(), 8u);
    for (std::size_t i = 1; i < layer->draws->size(); ++i) {
        EXPECT_GT((*layer->draws)[i].width, (*layer->draws)[i - 1].width) << i;
    }
    EXPECT_EQ(layer->draws->back().width, 50) << "the last frame shows the model value";
}

TEST(CALayerActions, AStandaloneLayerRunsItsActionsTable) {
    ScopedManualClock clock;
    auto fade = CABasicAnimation::animationWithKeyPath(CALayer::opacityKey);
    fade->setDuration(1);
    auto standalone = std::make_shared<CALayer>();
    standalone->setActions({{CALayer::opacityKey, fade}});
    auto view = std::make_shared<UIView>(CGRect{0, 0, 10, 10});
    view->layer()->setActions({{CALayer::opacityKey, fade}});

    standalone->setOpacity(0.2);
    view->setAlpha(0.2);
    clock.advance(0.5);

    EXPECT_NEAR(standalone->presentationLayer()->opacity(), 0.6, 1e-6);
    EXPECT_TRUE(view->layer()->animationKeys().empty())
        << "a view's layer animates only inside an animations block";
    EXPECT_EQ(view->layer()->presentationLayer()->opacity(), 0.2);
}

TEST(CAMediaTimingFunctionCurves, NamedCurvesPaceTheChange) {
    struct Case {
        const std::string& name;
        double time;
        double progress;
    };
    const Case cases[] = {
        {kCAMediaTimingFunctionLinear, 0.25, 0.25},
        {kCAMediaTimingFunctionEaseInEaseOut, 0.5, 0.5},
        {kCAMediaTimingFunctionEaseIn, 0.5, 0.3153},
        {kCAMediaTimingFunctionEaseOut, 0.5, 0.6847},
        {kCAMediaTimingFunctionEaseInEaseOut, 1.0, 1.0},
        {kCAMediaTimingFunctionDefault, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        auto curve = CAMediaTimingFunction::functionWithName(c.name);
        ASSERT_NE(curve, nullptr) << c.name;
        EXPECT_NEAR(curve->progressAtTime(c.time), c.progress, 1e-3) << c.name << " " << c.time;
    }
    EXPECT_EQ(CAMediaTimingFunction::functionWithName("bouncy"), nullptr);
}

class UIViewAnimationTest : public testing::Test {
protected:
    // Animations still running stop unfinished with their view; that is let happen here.
    void TearDown() override {
        view.reset();
        drainMainLoop();
    }

    std::function<void(bool)> record() {
        return [completions = completions](bool finished) { completions->push_back(finished); };
    }

    std::shared_ptr<UIView> view = std::make_shared<UIView>(CGRect{0, 0, 40, 40});
    std::shared_ptr<std::vector<bool>> completions = std::make_shared<std::vector<bool>>();
};

TEST_F(UIViewAnimationTest, AnimatedAlphaReachesItsValueAndThenCompletesOnce) {
    ScopedManualClock clock;
    view->setAlpha(0);

    UIView::animateWithDuration(
        0.3, [this] { view->setAlpha(1); }, record());
    EXPECT_EQ(view->alpha(), 1);
    clock.advance(0.15);
    EXPECT_NEAR(view->layer()->presentationLayer()->opacity(), 0.5, 1e-3);
    EXPECT_TRUE(completions->empty());
    clock.advance(0.2);

    EXPECT_EQ(*completions, (std::vector<bool>{true}));
    EXPECT_EQ(view->layer()->presentationLayer()->opacity(), 1);
}

TEST_F(UIViewAnimationTest, AnAnimationCutShortCompletesUnfinished) {
    ScopedManualClock clock;
    view->setAlpha(0);
    UIView::animateWithDuration(
        0.3, [this] { view->setAlpha(1); }, record());
    clock.advance(0.1);
    double shownWhenCut = view->layer()->presentationLayer()->opacity();

    UIView::animateWithDuration(
        0.3, [this] { view->setAlpha(0); }, record());
    EXPECT_NEAR(view->layer()->presentationLayer()->opacity(), shownWhenCut, 1e-9);
    clock.advance(0.4);

    EXPECT_EQ(*completions, (std::vector<bool>{false, true}));
}

TEST_F(UIViewAnimationTest, BlocksThatAnimateNothingCompleteAtTheNextTurn) {
    view->setAlpha(1);
    UIView::animateWithDuration(
        0.3, [] {}, record());
    UIView::animateWithDuration(
        0, [this] { view->setAlpha(0.5); }, record());
    EXPECT_TRUE(completions->empty());
    EXPECT_EQ(view->alpha(), 0.5);
    EXPECT_TRUE(view->layer()->animationKeys().empty());

    drainMainLoop();

    EXPECT_EQ(*completions, (std::vector<bool>{true, true}));
}

TEST_F(UIViewAnimationTest, ALayerTransformGrowsFromNothingInsideABlock) {
    ScopedManualClock clock;
    view->layer()->setTransform(CATransform3DMakeScale(0, 0, 0));

    UIView::animateWithDuration(
        0.3, [this] { view->layer()->setTransform(CATransform3DIdentity); }, record());
    clock.advance(0.15);
    double halfway = view->layer()->presentationLayer()->transform().m11;
    clock.advance(0.2);

    EXPECT_NEAR(halfway, 0.5, 1e-3);
    EXPECT_TRUE(CATransform3DIsIdentity(view->layer()->presentationLayer()->transform()));
    EXPECT_EQ(*completions, (std::vector<bool>{true}));
}

}  // namespace
