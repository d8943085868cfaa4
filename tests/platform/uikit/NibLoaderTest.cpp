#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIFont.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/NSCoder.h"
#include "platform/uikit/NibClassRegistry.h"
#include "platform/uikit/NibConnections.h"
#include "platform/uikit/NibLoader.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIViewController.h"

namespace {

Bundle fixtures() {
    return Bundle((std::filesystem::path(__FILE__).parent_path() / "fixtures").string());
}

class BadgeView : public UIView {
public:
    explicit BadgeView(const NSCoder& coder)
        : UIView(coder), caption(coder.decodeStringForKey("caption").value_or("")) {}

    std::string caption;
};

class PanelController : public UIViewController {
public:
    using UIViewController::UIViewController;

    void viewDidLoad() override { outletsAtLoad = contentView != nullptr && !titleLabel.expired(); }
    void confirmAction(UIControl&) { ++confirms; }
    void cancelAction(UIControl&) { ++cancels; }

    const NibConnections& nibConnections() const override {
        static const NibConnections connections =
            NibConnections(UIViewController::nibConnections())
                .outlet("contentView", &PanelController::contentView)
                .outlet("titleLabel", &PanelController::titleLabel)
                .outlet("badge", &PanelController::badge)
                .action("confirmAction:", &PanelController::confirmAction)
                .action("cancelAction:", &PanelController::cancelAction);
        return connections;
    }

    std::shared_ptr<UIView> contentView;
    std::weak_ptr<UILabel> titleLabel;
    std::shared_ptr<BadgeView> badge;
    bool outletsAtLoad = false;
    int confirms = 0;
    int cancels = 0;
};

class ScreenController : public UIViewController {
public:
    explicit ScreenController(const NSCoder& coder)
        : UIViewController(coder), greeting(coder.decodeStringForKey("greeting").value_or("")) {}

    void goAction(UIControl&) { ++goes; }

    const NibConnections& nibConnections() const override {
        static const NibConnections connections =
            NibConnections(UIViewController::nibConnections())
                .action("goAction:", &ScreenController::goAction);
        return connections;
    }

    std::string greeting;
    int goes = 0;
};

class NibLoaderTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        NibClassRegistry::registerViewClass<BadgeView>("TestBadgeView");
        NibClassRegistry::registerViewControllerClass<ScreenController>("TestScreenController");
    }

    std::shared_ptr<PanelController> panel(const std::string& nib) {
        return std::make_shared<PanelController>(nib, fixtures());
    }
};

TEST_F(NibLoaderTest, ANibBuildsItsViewsAndConnectsThemBeforeTheViewLoads) {
    auto controller = panel("TestPanel");

    auto root = controller->view();

    EXPECT_TRUE(controller->outletsAtLoad);
    EXPECT_EQ(root->frame(), (CGRect{0, 0, 375, 667}));
    EXPECT_EQ(root->autoresizingMask(),
              UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    ASSERT_EQ(root->subviews().size(), 1u);
    EXPECT_EQ(controller->contentView, root->subviews()[0]);
    EXPECT_EQ(controller->contentView->layer()->cornerRadius(), 12);
    EXPECT_EQ(*controller->contentView->backgroundColor(), UIColor(1, 1, 1, 1));

    auto title = controller->titleLabel.lock();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Proceed to route");
    EXPECT_EQ(title->textAlignment(), NSTextAlignment::center);
    EXPECT_EQ(title->font()->pointSize(), 20);
    EXPECT_EQ(*title->textColor(), UIColor(0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1));
    ASSERT_NE(controller->badge, nullptr);
    EXPECT_EQ(controller->badge->caption, "42");

    EXPECT_TRUE(root->deliverTapAtPoint({105, 362})) << "the Confirm button";
    EXPECT_TRUE(root->deliverTapAtPoint({270, 362})) << "the Cancel button";
    EXPECT_EQ(controller->confirms, 1);
    EXPECT_EQ(controller->cancels, 1);
}

TEST_F(NibLoaderTest, WhatCannotBeBuiltOrConnectedIsReportedAndTheRestLoads) {
    auto controller = panel("BrokenPanel");
    testing::internal::CaptureStderr();

    auto root = controller->view();

    std::string console = testing::internal::GetCapturedStderr();
    const char* expectedLines[] = {
        "no class \"NoSuchView\" is registered",
        "outlet \"noSuchOutlet\" not connected: the owner has none by that name",
        "\"backgroundColor\" is not a colour",
        "outlet \"badge\" not connected: the owner or the object is not of the class it needs",
        "action \"confirmAction:\" not connected: its view is not a control",
        "action \"noSuchAction:\" not connected: the owner has none by that name",
        "an action needs a \"selector\" and a known \"event\"",
    };
    for (const char* line : expectedLines) {
        EXPECT_NE(console.find(line), std::string::npos) << line << "\n" << console;
    }
    EXPECT_EQ(root->subviews().size(), 5u);
    auto button = std::dynamic_pointer_cast<UIButton>(controller->contentView);
    ASSERT_NE(button, nullptr) << "the outlet inside the left-out view stays unconnected";
    button->sendActionsForControlEvents(UIControlEventPrimaryActionTriggered);
    EXPECT_EQ(controller->confirms, 1);
}

TEST_F(NibLoaderTest, AMissingOrUnreadableNibLeavesAnEmptyView) {
    struct Case {
        const char* nib;
        const char* line;
    };
    const Case cases[] = {
        {"Absent", "there is no nib \"Absent\""},
        {"NotJSON", "NotJSON.nib is not a JSON object"},
    };
    for (const auto& c : cases) {
        auto controller = panel(c.nib);
        testing::internal::CaptureStderr();

        auto root = controller->view();

        std::string console = testing::internal::GetCapturedStderr();
        EXPECT_NE(console.find(c.line), std::string::npos) << console;
        EXPECT_NE(console.find("connected no \"view\" outlet"), std::string::npos) << console;
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->frame(), UIScreen::mainScreen().bounds());
        EXPECT_TRUE(root->subviews().empty());
    }
}

TEST_F(NibLoaderTest, AnInterfaceFileMakesItsControllerFromACoder) {
    auto controller = std::dynamic_pointer_cast<ScreenController>(
        NibLoader::instantiateViewController("TestScreen", fixtures()));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->greeting, "hello");
    EXPECT_FALSE(controller->isViewLoaded());

    auto root = controller->view();
    EXPECT_EQ(root->frame(), (CGRect{0, 0, 320, 480}));
    EXPECT_TRUE(root->deliverTapAtPoint({50, 20}));
    EXPECT_EQ(controller->goes, 1);

    testing::internal::CaptureStderr();
    EXPECT_EQ(NibLoader::instantiateViewController("UnknownScreen", fixtures()), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"NoSuchController\""),
              std::string::npos);
}

}  // namespace
