#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/CALayer.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"
#include "tests/support/MainLoop.h"

namespace {

using Log = std::vector<std::string>;

class RecordingController : public UIViewController {
public:
    RecordingController(std::string name, std::shared_ptr<Log> log)
        : name_(std::move(name)), log_(std::move(log)) {}

    void loadView() override {
        note("loadView");
        UIViewController::loadView();
    }
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool animated) override { note("willAppear", animated); }
    void viewDidAppear(bool animated) override { note("didAppear", animated); }
    void viewWillDisappear(bool animated) override { note("willDisappear", animated); }
    void viewDidDisappear(bool animated) override { note("didDisappear", animated); }
    void viewWillLayoutSubviews() override { note("willLayout"); }
    void viewDidLayoutSubviews() override { note("didLayout"); }
    void willMoveToParentViewController(UIViewController* parent) override {
        note(parent ? "willMoveToParent" : "willMoveToNoParent");
    }
    void didMoveToParentViewController(UIViewController* parent) override {
        note(parent ? "didMoveToParent" : "didMoveToNoParent");
    }

private:
    void note(const std::string& event) { log_->push_back(name_ + "." + event); }
    void note(const std::string& event, bool animated) {
        note(event + (animated ? "(animated)" : ""));
    }

    std::string name_;
    std::shared_ptr<Log> log_;
};

class ControllerTest : public testing::Test {
protected:
    std::shared_ptr<RecordingController> make(const std::string& name) {
        return std::make_shared<RecordingController>(name, log);
    }
    // A visible window with the controller as its root, the log cleared afterwards.
    std::shared_ptr<UIWindow> show(const std::shared_ptr<UIViewController>& root) {
        auto window = std::make_shared<UIWindow>(CGRect{0, 0, 320, 480});
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        drainMainLoop();
        log->clear();
        return window;
    }

    // The log without layout passes, which the display pass runs whenever views move.
    Log withoutLayout() const {
        Log events;
        for (const auto& event : *log) {
            if (event.find("Layout") == std::string::npos) {
                events.push_back(event);
            }
        }
        return events;
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(ControllerTest, AViewLoadsOnceThenAppearsAndLaysOutInAWindow) {
    auto controller = make("screen");
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 320, 480});
    EXPECT_FALSE(controller->isViewLoaded());

    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    drainMainLoop();
    controller->view();

    EXPECT_EQ(*log, (Log{"screen.loadView", "screen.viewDidLoad", "screen.willAppear",
                         "screen.didAppear", "screen.willLayout", "screen.didLayout"}));
    EXPECT_EQ(controller->view()->frame(), (CGRect{0, 0, 320, 480}));
    EXPECT_EQ(controller->view()->window(), window);
}

TEST_F(ControllerTest, ChildrenKnowTheirParentAndTheirNavigationController) {
    auto panel = make("panel");
    auto screen = make("screen");
    auto navigation = std::make_shared<UINavigationController>(screen);
    log->clear();

    screen->addChildViewController(panel);
    EXPECT_EQ(panel->parentViewController(), screen);
    EXPECT_EQ(panel->navigationController(), navigation);
    EXPECT_EQ(screen->childViewControllers(),
              (std::vector<std::shared_ptr<UIViewController>>{panel}));

    auto other = make("other");
    other->addChildViewController(panel);
    EXPECT_TRUE(screen->childViewControllers().empty());
    EXPECT_EQ(panel->navigationController(), nullptr);

    panel->removeFromParentViewController();
    EXPECT_EQ(panel->parentViewController(), nullptr);
    EXPECT_TRUE(other->childViewControllers().empty());
    EXPECT_EQ(*log, (Log{"panel.willMoveToParent", "panel.didMoveToNoParent",
                         "panel.willMoveToParent", "panel.didMoveToNoParent"}));
}

TEST_F(ControllerTest, APresentationSlidesInAndTheDismissalFromThePresentedOneReleasesIt) {
    ScopedManualClock clock;
    auto host = make("host");
    auto window = show(host);
    auto modal = make("modal");
    std::weak_ptr<RecordingController> modalAlive = modal;
    int presented = 0;
    int dismissed = 0;

    host->presentViewController(modal, true, [&] { ++presented; });
    clock.advance(0.15);
    double halfwayY = modal->view()->layer()->presentationLayer()->frame().origin.y;
    EXPECT_EQ(presented, 0);
    clock.advance(0.2);

    EXPECT_EQ(presented, 1);
    EXPECT_GT(halfwayY, 0);
    EXPECT_LT(halfwayY, 480);
    EXPECT_EQ(modal->view()->superview(), window);
    EXPECT_EQ(modal->presentingViewController(), host);
    EXPECT_EQ(host->presentedViewController(), modal);
    EXPECT_EQ(withoutLayout(), (Log{"modal.loadView", "modal.viewDidLoad",
                                    "modal.willAppear(animated)", "host.willDisappear(animated)",
                                    "host.didDisappear(animated)", "modal.didAppear(animated)"}));

    log->clear();
    modal->dismissViewControllerAnimated(true, [&] { ++dismissed; });
    auto modalView = modal->view();
    modal.reset();
    clock.advance(0.35);

    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(modalView->superview(), nullptr);
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(withoutLayout(), (Log{"modal.willDisappear(animated)", "host.willAppear(animated)",
                                    "modal.didDisappear(animated)", "host.didAppear(animated)"}));
    EXPECT_TRUE(modalAlive.expired());
}

TEST_F(ControllerTest, PresentingFromAControllerOutsideAWindowIsRefused) {
    auto host = make("host");
    host->view();
    int completions = 0;
    testing::internal::CaptureStderr();

    host->presentViewController(make("modal"), false, [&] { ++completions; });
    drainMainLoop();

    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot present"), std::string::npos);
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(completions, 0);
}

TEST_F(ControllerTest, PushAndPopSwapTheTopViewAndReleaseThePoppedController) {
    ScopedManualClock clock;
    auto root = make("root");
    auto navigation = std::make_shared<UINavigationController>(root);
    auto window = show(navigation);
    auto pushed = make("pushed");
    std::weak_ptr<RecordingController> pushedAlive = pushed;

    navigation->pushViewController(pushed, true);
    clock.advance(0.35);
    EXPECT_EQ(pushed->navigationController(), navigation);
    EXPECT_EQ(root->viewIfLoaded()->superview(), nullptr);
    EXPECT_EQ(pushed->view()->superview(), navigation->view());
    EXPECT_EQ(withoutLayout(), (Log{"pushed.willMoveToParent", "pushed.loadView",
                                    "pushed.viewDidLoad", "pushed.willAppear(animated)",
                                    "root.willDisappear(animated)", "root.didDisappear(animated)",
                                    "pushed.didAppear(animated)", "pushed.didMoveToParent"}));

    log->clear();
    int popped = 0;
    auto taken = navigation->popViewControllerAnimated(true, [&] { ++popped; });
    EXPECT_EQ(taken, pushed);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->childViewControllers().size(), 2u) << "a child until its view has left";
    taken.reset();
    pushed.reset();
    clock.advance(0.35);

    EXPECT_EQ(popped, 1);
    EXPECT_TRUE(pushedAlive.expired());
    EXPECT_EQ(root->view()->superview(), navigation->view());
    EXPECT_EQ(withoutLayout(), (Log{"pushed.willMoveToNoParent", "pushed.willDisappear(animated)",
                                    "root.willAppear(animated)", "pushed.didDisappear(animated)",
                                    "root.didAppear(animated)", "pushed.didMoveToNoParent"}));
    EXPECT_EQ(navigation->popViewControllerAnimated(true), nullptr) << "the root stays";
}

}  // namespace
