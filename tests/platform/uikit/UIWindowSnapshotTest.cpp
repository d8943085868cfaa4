#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/quartz/UIBezierPath.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIImage.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"
#include "tests/support/MainLoop.h"

namespace {

// The pixel under a point given in points.
UIImage::Pixel pixelAt(const UIImage& image, CGFloat x, CGFloat y) {
    return image
        .pixelAt(static_cast<int>(std::floor(x * image.scale())),
                 static_cast<int>(std::floor(y * image.scale())))
        .value_or(UIImage::Pixel{0, 0, 0, 0});
}

std::shared_ptr<UIView> colored(CGRect frame, double red, double green, double blue,
                                double alpha = 1) {
    auto view = std::make_shared<UIView>(frame);
    view->setBackgroundColor(UIColor::colorWithRed(red, green, blue, alpha));
    return view;
}

// Draws its left half yellow.
class HalfView : public UIView {
public:
    using UIView::UIView;
    void drawRect(CGRect rect) override {
        UIColor(1, 1, 0, 1).setFill();
        UIBezierPath::bezierPathWithRect({0, 0, rect.width() / 2, rect.height()})->fill();
    }
};

class UIWindowSnapshotTest : public testing::Test {
protected:
    void SetUp() override {
        root->view()->setBackgroundColor(UIColor::whiteColor());
        window->setRootViewController(root);
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{0, 0, 100, 80});
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
};

TEST_F(UIWindowSnapshotTest, TheSnapshotShowsTheVisibleTreeAtTheScreensScale) {
    auto content = root->view();
    content->addSubview(colored({10, 10, 30, 30}, 1, 0, 0));
    auto hidden = colored({50, 10, 30, 30}, 0, 0, 1);
    hidden->setHidden(true);
    content->addSubview(hidden);
    content->addSubview(colored({10, 45, 30, 30}, 0, 0, 0, 0.5));
    auto faded = colored({50, 45, 30, 30}, 0, 1, 0);
    faded->setAlpha(0.5);
    content->addSubview(faded);
    auto shrunk = colored({80, 10, 15, 15}, 0, 0, 0);
    shrunk->layer()->setTransform(CATransform3DMakeScale(0, 0, 0));
    content->addSubview(shrunk);
    auto drawn = std::make_shared<HalfView>(CGRect{80, 45, 20, 30});
    drawn->setNeedsDisplay();
    content->addSubview(drawn);
    window->makeKeyAndVisible();

    auto image = window->snapshot();

    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), static_cast<int>(100 * UIScreen::mainScreen().scale()));
    struct Probe {
        const char* what;
        CGPoint at;
        UIImage::Pixel expected;
    };
    const Probe probes[] = {
        {"red view", {20, 20}, {255, 0, 0, 255}},
        {"hidden view", {60, 20}, {255, 255, 255, 255}},
        {"half-transparent black", {20, 55}, {128, 128, 128, 255}},
        {"half-faded green", {60, 55}, {128, 255, 128, 255}},
        {"view scaled to nothing", {87, 17}, {255, 255, 255, 255}},
        {"drawn half", {84, 60}, {255, 255, 0, 255}},
        {"undrawn half", {96, 60}, {255, 255, 255, 255}},
    };
    for (const auto& probe : probes) {
        auto pixel = pixelAt(*image, probe.at.x, probe.at.y);
        EXPECT_NEAR(pixel.red, probe.expected.red, 2) << probe.what;
        EXPECT_NEAR(pixel.green, probe.expected.green, 2) << probe.what;
        EXPECT_NEAR(pixel.blue, probe.expected.blue, 2) << probe.what;
        EXPECT_EQ(pixel.alpha, probe.expected.alpha) << probe.what;
    }
}

TEST_F(UIWindowSnapshotTest, AHiddenWindowShowsNothingAndAPresentedControllerCoversTheRoot) {
    EXPECT_EQ(pixelAt(*window->snapshot(), 50, 40).alpha, 0);

    window->makeKeyAndVisible();
    auto modal = std::make_shared<UIViewController>();
    modal->view()->setBackgroundColor(UIColor::colorWithRed(0, 0, 1, 1));
    auto label = std::make_shared<UILabel>(CGRect{0, 0, 100, 40});
    label->setText("MMMM");
    label->setTextColor(UIColor::blackColor());
    modal->view()->addSubview(label);
    root->presentViewController(modal, false);
    drainMainLoop();
    auto image = window->snapshot();

    EXPECT_EQ(pixelAt(*image, 50, 70), (UIImage::Pixel{0, 0, 255, 255}));
    int darkPixels = 0;
    for (int x = 0; x < 100; ++x) {
        auto pixel = pixelAt(*image, x, 20);
        darkPixels += pixel.red < 60 && pixel.blue < 60 ? 1 : 0;
    }
    EXPECT_GT(darkPixels, 5) << "the label's text";
}

}  // namespace
