/*
 * Loads the overlay panels from the kit's nibs, shows them in a bare 320 by 568 view and checks
 * their wiring, taps, animations and lifetime. A typical test builds a panel, sets its closures,
 * calls showInView() and then taps the buttons or moves the manual clock, because animations
 * progress with that clock and not with real time. A shown panel keeps a reference to itself, so
 * the fixture hides whatever a test leaves on the shared screen view and runs the fades to their
 * end. Layout and closures are read from the panel itself, while animation progress is read from
 * the presentation layer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interface/ZVArrivedViewController.h"
#include "interface/ZVButton.h"
#include "interface/ZVCancelConfirmationViewController.h"
#include "interface/ZVProceedToRouteViewController.h"
#include "interface/ZVReroutingViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"
#include "tests/drawing/KitArtwork.h"
#include "tests/support/MainLoop.h"

namespace {

// The panel has to be owned by a shared_ptr: TearDown reaches it through weak_from_this(), which
// would lock to null for any other kind of ownership.
template <class Panel>
std::shared_ptr<Panel> panelFromKitNib(const std::string& name) {
    return std::make_shared<Panel>(name, Bundle::kit());
}

// The kit's buttons on the panel's card, in the order the nib lists them.
std::vector<std::shared_ptr<ZVButton>> buttonsOf(ZVOverlayViewController& panel) {
    std::vector<std::shared_ptr<ZVButton>> buttons;
    // Direct subviews of the card are searched, so a button nested deeper would not be found. The
    // card is dereferenced here, so the panel must have one before this is called.
    for (const auto& subview : panel.contentView()->subviews()) {
        if (auto button = std::dynamic_pointer_cast<ZVButton>(subview)) {
            buttons.push_back(button);
        }
    }
    return buttons;
}

// A finger's tap in the middle of a view, delivered from the panel's root view.
void tap(ZVOverlayViewController& panel, const UIView& view) {
    const CGRect bounds = view.bounds();
    // The middle is computed in the view's own coordinates and then converted, because the tap is
    // delivered in those of the panel's root. Starting at the root makes the tap go through the
    // panel's own routing instead of calling the button directly.
    const CGPoint middle =
        view.convertPointToView({bounds.midX(), bounds.midY()}, panel.view().get());
    panel.view()->deliverTapAtPoint(middle);
}

// Records whether the root view was still on screen when each disappearance call came.
class RecordingPanel : public ZVProceedToRouteViewController {
public:
    using ZVProceedToRouteViewController::ZVProceedToRouteViewController;

    // The base class runs first, so the flag describes the state after its own handling of the
    // call. A root that has already been removed has no superview and gives false.
    void viewDidDisappear(bool animated) override {
        ZVProceedToRouteViewController::viewDidDisappear(animated);
        rootWasOnScreenAtDidDisappear = view()->superview() != nullptr;
    }

    bool rootWasOnScreenAtDidDisappear = false;
};

class OverlayPanels : public testing::Test {
protected:
    void SetUp() override { KitArtwork::useKitFonts(); }
    // A shown panel holds itself until it is hidden: the panels a test left up go now.
    void TearDown() override {
        // Iterates over a copy of the list, since hiding a panel ends with its root being removed
        // from this same screen.
        const auto subviews = screen->subviews();
        for (const auto& subview : subviews) {
            // Subviews without a controller, and controllers that are not overlay panels, are
            // skipped. The cast also yields null when lock() does, so one test covers both.
            if (auto* owner = subview->viewController()) {
                if (auto panel = std::dynamic_pointer_cast<ZVOverlayViewController>(
                        owner->weak_from_this().lock())) {
                    panel->hide();
                }
            }
        }
        // Hiding takes effect at the end of a fade, so the clock has to move on before the panels
        // let go of themselves. One second is well past the 0.4 s after which the hide test finds
        // the root removed.
        clock.advance(1, 0.05);
    }

    ScopedManualClock clock;
    std::shared_ptr<UIView> screen = std::make_shared<UIView>(CGRect{0, 0, 320, 568});
};

// The nibs connect outlets by name at run time, so a renamed outlet or a missing button shows up
// here and not in the build. The panels are not hidden between rounds, which is why each new one
// must end up above the earlier ones.
TEST_F(OverlayPanels, EachNibConnectsItsCardAndButtons) {
    struct Case {
        std::shared_ptr<ZVOverlayViewController> panel;
        std::size_t buttons;
    };
    const std::vector<Case> cases = {
        {panelFromKitNib<ZVProceedToRouteViewController>("ZVProceedToRouteViewController"), 2},
        {panelFromKitNib<ZVReroutingViewController>("ZVReroutingViewController"), 2},
        {panelFromKitNib<ZVArrivedViewController>("ZVArrivedViewController"), 1},
        {panelFromKitNib<ZVCancelConfirmationViewController>("ZVCancelConfirmationViewController"),
         2},
    };
    for (const auto& c : cases) {
        c.panel->showInView(screen);
        // Stops the test at a missing card, because the following checks dereference it.
        ASSERT_NE(c.panel->contentView(), nullptr) << *c.panel->nibName();
        EXPECT_TRUE(c.panel->contentView()->isDescendantOfView(*c.panel->view()));
        EXPECT_EQ(buttonsOf(*c.panel).size(), c.buttons) << *c.panel->nibName();
        EXPECT_EQ(c.panel->view()->frame(), screen->bounds());
        EXPECT_EQ(screen->subviews().back(), c.panel->view()) << "on top of what was there";
        // Being retained by itself is what lets a caller drop its own pointer while the panel is
        // on screen.
        EXPECT_EQ(c.panel->retainedInstance(), c.panel);
    }
}

TEST_F(OverlayPanels, ButtonsRunOnlyTheirOwnClosures) {
    std::vector<std::string> ran;
    // The name is captured by value because the parameter is gone once record() returns, while the
    // list is captured by reference so that all closures append to the same one.
    auto record = [&ran](std::string name) { return [&ran, name] { ran.push_back(name); }; };

    auto proceed =
        panelFromKitNib<ZVProceedToRouteViewController>("ZVProceedToRouteViewController");
    proceed->setRouteFromHere(record("routeFromHere"));
    proceed->setCancelGuidance(record("proceed.cancelGuidance"));
    auto rerouting = panelFromKitNib<ZVReroutingViewController>("ZVReroutingViewController");
    rerouting->setTryAgain(record("tryAgain"));
    rerouting->setCancelGuidance(record("rerouting.cancelGuidance"));
    auto arrived = panelFromKitNib<ZVArrivedViewController>("ZVArrivedViewController");
    arrived->setCancelGuidance(record("arrived.cancelGuidance"));
    auto cancel =
        panelFromKitNib<ZVCancelConfirmationViewController>("ZVCancelConfirmationViewController");
    cancel->setResumeNavigation(record("resumeNavigation"));
    cancel->setStopNavigation(record("stopNavigation"));

    const std::vector<std::shared_ptr<ZVOverlayViewController>> panels = {proceed, rerouting,
                                                                          arrived, cancel};
    // The clock stands still here, so the taps arrive while the entry animations are at their
    // start. The order of the results follows the order of the panels and, within a panel, the
    // order of the buttons in its nib.
    for (const auto& panel : panels) {
        panel->showInView(screen);
        for (const auto& button : buttonsOf(*panel)) {
            tap(*panel, *button);
        }
    }
    const std::vector<std::string> expected = {"routeFromHere",
                                               "proceed.cancelGuidance",
                                               "tryAgain",
                                               "rerouting.cancelGuidance",
                                               "arrived.cancelGuidance",
                                               "resumeNavigation",
                                               "stopNavigation"};
    // Comparing the whole list catches a closure that ran twice or on the wrong button as well as
    // one that did not run: 2 + 2 + 1 + 2 buttons give seven entries.
    EXPECT_EQ(ran, expected);
    for (const auto& panel : panels) {
        EXPECT_EQ(panel->view()->superview(), screen) << "a button never hides its panel";
    }
}

TEST_F(OverlayPanels, TapBesideTheCardResumesOnlyOnTheCancelConfirmation) {
    int resumed = 0;
    // Both closures of the proceed panel share this counter, so a single zero at the end rules out
    // either of them.
    int ranOnProceed = 0;
    auto cancel =
        panelFromKitNib<ZVCancelConfirmationViewController>("ZVCancelConfirmationViewController");
    cancel->setResumeNavigation([&] { ++resumed; });
    cancel->setStopNavigation([&] { ADD_FAILURE() << "stop ran"; });
    auto proceed =
        panelFromKitNib<ZVProceedToRouteViewController>("ZVProceedToRouteViewController");
    proceed->setRouteFromHere([&] { ++ranOnProceed; });
    proceed->setCancelGuidance([&] { ++ranOnProceed; });

    // The casts give both list elements one type, without which the braced list could not be
    // deduced.
    for (const std::shared_ptr<ZVOverlayViewController>& panel :
         {std::static_pointer_cast<ZVOverlayViewController>(cancel),
          std::static_pointer_cast<ZVOverlayViewController>(proceed)}) {
        panel->showInView(screen);
        // A point 4 points in from the top left corner lies on the root but outside the card. The
        // proceed panel covers the cancel panel by the second round, yet the tap starts at its own
        // root, so the resume count stays at 1.
        panel->view()->deliverTapAtPoint({4, 4});
    }
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(ranOnProceed, 0);
}

// No closure is set before the taps, so a button that called its closure unchecked would throw
// std::bad_function_call if it is a std::function.
TEST_F(OverlayPanels, AbsentClosuresDoNothing) {
    auto proceed =
        panelFromKitNib<ZVProceedToRouteViewController>("ZVProceedToRouteViewController");
    proceed->showInView(screen);
    for (const auto& button : buttonsOf(*proceed)) {
        tap(*proceed, *button);
    }
    EXPECT_EQ(proceed->view()->superview(), screen);
    EXPECT_EQ(proceed->retainedInstance(), proceed);
}

TEST_F(OverlayPanels, CardsFadeInExceptTheCancelConfirmationWhichGrows) {
    auto proceed =
        panelFromKitNib<ZVProceedToRouteViewController>("ZVProceedToRouteViewController");
    proceed->showInView(screen);
    auto card = proceed->contentView();
    // The presentation layer holds the value currently displayed during an animation, whereas the
    // layer itself already holds the final one.
    EXPECT_DOUBLE_EQ(card->layer()->presentationLayer()->opacity(), 0);
    clock.advance(0.15);
    const double midway = card->layer()->presentationLayer()->opacity();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    // Now 0.35 s have passed since the panel was shown, which must be enough for the fade to
    // finish. The checks bound the duration between 0.15 s and 0.35 s without fixing the curve.
    clock.advance(0.2);
    EXPECT_DOUBLE_EQ(card->layer()->presentationLayer()->opacity(), 1);

    auto cancel =
        panelFromKitNib<ZVCancelConfirmationViewController>("ZVCancelConfirmationViewController");
    cancel->showInView(screen);
    auto growing = cancel->contentView();
    EXPECT_EQ(growing->layer()->presentationLayer()->transform(), CATransform3DMakeScale(0, 0, 0));
    // Opacity is checked at the start and midway, so that a fade added on top of the growth would
    // fail.
    EXPECT_DOUBLE_EQ(growing->layer()->presentationLayer()->opacity(), 1);
    clock.advance(0.15);
    const double scale = growing->layer()->presentationLayer()->transform().m11;
    EXPECT_GT(scale, 0);
    EXPECT_LT(scale, 1);
    EXPECT_DOUBLE_EQ(growing->layer()->presentationLayer()->opacity(), 1);
    clock.advance(0.2);
    EXPECT_TRUE(CATransform3DIsIdentity(growing->layer()->presentationLayer()->transform()));
}

TEST_F(OverlayPanels, HideFadesOutThenRemovesAndReleasesThePanel) {
    auto panel = panelFromKitNib<RecordingPanel>("ZVProceedToRouteViewController");
    panel->showInView(screen);
    clock.advance(0.4);
    // The weak pointer watches the panel without keeping it alive. The root is held strongly so
    // that its superview can still be read after the panel is gone.
    std::weak_ptr<RecordingPanel> released = panel;
    auto root = panel->view();
    panel->hide();
    // From here on the test owns no reference to the panel, so whatever keeps it alive during the
    // fade is the panel's own doing.
    panel.reset();

    EXPECT_TRUE(released.lock()->rootWasOnScreenAtDidDisappear)
        << "viewDidDisappear comes before the fade has finished";
    clock.advance(0.2);
    EXPECT_EQ(root->superview(), screen);
    EXPECT_FALSE(released.expired()) << "the fade holds the panel";
    clock.advance(0.2);
    EXPECT_EQ(root->superview(), nullptr);
    // The main loop is drained before the last check so that references held by work queued there
    // are gone too.
    drainMainLoop();
    EXPECT_TRUE(released.expired()) << "nothing holds a hidden panel";
}

TEST_F(OverlayPanels, ArrivedLabelShowsTheLocationSetBeforeLoading) {
    struct Case {
        std::optional<std::string> location;
        std::string label;
    };
    // A fresh panel is needed for each case, since the label takes its text when the view loads. A
    // missing location gives an empty label.
    for (const Case& c : {Case{"2510 Elm Street", "2510 Elm Street"}, Case{std::nullopt, ""}}) {
        auto arrived = panelFromKitNib<ZVArrivedViewController>("ZVArrivedViewController");
        arrived->setArrivedLocation(c.location);
        arrived->showInView(screen);
        ASSERT_NE(arrived->arrivedLocationLabel(), nullptr);
        EXPECT_EQ(arrived->arrivedLocationLabel()->text(), c.label);
        // The view has loaded by now, so a later location must leave the label as it was.
        arrived->setArrivedLocation("Somewhere else");
        EXPECT_EQ(arrived->arrivedLocationLabel()->text(), c.label);
    }
}

// With no nib to load there is no card, and showInView() must then leave neither a root on the
// screen nor a panel that retains itself, which nothing would ever hide.
TEST_F(OverlayPanels, APanelWithoutItsCardIsNotShown) {
    auto panel = std::make_shared<ZVProceedToRouteViewController>("NoSuchNib", Bundle::kit());
    panel->showInView(screen);
    EXPECT_TRUE(screen->subviews().empty());
    EXPECT_EQ(panel->retainedInstance(), nullptr);
}

}  // namespace
