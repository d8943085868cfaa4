#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"
#include "tests/support/MainLoop.h"

namespace {

std::shared_ptr<UIView> makeView(CGRect frame) {
    return std::make_shared<UIView>(frame);
}

std::vector<CALayer*> layersOf(const std::vector<std::shared_ptr<UIView>>& views) {
    std::vector<CALayer*> layers;
    for (const auto& view : views) {
        layers.push_back(view->layer().get());
    }
    return layers;
}

std::vector<CALayer*> sublayersOf(const UIView& view) {
    std::vector<CALayer*> layers;
    for (const auto& layer : view.layer()->sublayers()) {
        layers.push_back(layer.get());
    }
    return layers;
}

class WindowWatchingView : public UIView {
public:
    using UIView::UIView;

    void didMoveToWindow() override { inWindow.push_back(window() != nullptr); }
    void layoutSubviews() override { ++layoutPasses; }

    std::vector<bool> inWindow;
    int layoutPasses = 0;
};

TEST(UIViewTree, ReorderingAndMovingKeepSubviewsAndLayersAlike) {
    auto parent = makeView({0, 0, 100, 100});
    auto a = makeView({});
    auto b = makeView({});
    auto c = makeView({});
    parent->addSubview(a);
    parent->addSubview(b);
    parent->addSubview(c);

    parent->bringSubviewToFront(a);
    parent->sendSubviewToBack(c);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<UIView>>{c, b, a}));
    parent->insertSubview(a, 1);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<UIView>>{c, a, b}));
    EXPECT_EQ(sublayersOf(*parent), layersOf(parent->subviews()));
    parent->insertSubview(c, 2);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<UIView>>{a, c, b}));
    EXPECT_EQ(sublayersOf(*parent), layersOf(parent->subviews()));

    auto other = makeView({});
    other->addSubview(b);
    EXPECT_EQ(b->superview(), other);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<UIView>>{a, c}));
    EXPECT_EQ(sublayersOf(*parent), layersOf(parent->subviews()));
    EXPECT_EQ(b->layer()->superlayer(), other->layer());

    a->removeFromSuperview();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(a->layer()->superlayer(), nullptr);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<UIView>>{c}));
}

TEST(UIViewTree, AViewCannotBecomePartOfItsOwnSubtree) {
    auto parent = makeView({});
    auto child = makeView({});
    parent->addSubview(child);

    child->addSubview(parent);
    child->addSubview(child);

    EXPECT_EQ(parent->superview(), nullptr);
    EXPECT_TRUE(child->subviews().empty());
    EXPECT_EQ(child->superview(), parent);
}

TEST(UIViewTree, TheWholeSubtreeIsToldWhenItEntersOrLeavesAWindow) {
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 100, 100});
    auto container = makeView({});
    auto leaf = std::make_shared<WindowWatchingView>(CGRect{});
    container->addSubview(leaf);
    EXPECT_TRUE(leaf->inWindow.empty());

    window->addSubview(container);
    auto sibling = makeView({});
    window->addSubview(sibling);
    sibling->addSubview(container);
    container->removeFromSuperview();

    EXPECT_EQ(leaf->inWindow, (std::vector<bool>{true, false}));
    EXPECT_EQ(leaf->window(), nullptr);
}

struct AutoresizingCase {
    const char* name;
    UIViewAutoresizing mask;
    CGRect before;
    CGRect after;
};

TEST(UIViewLayout, SubviewsFollowTheirSuperviewsSizeByTheirMasks) {
    // The superview grows from 200 x 100 to 300 x 160.
    const AutoresizingCase cases[] = {
        {"fixed", UIViewAutoresizingNone, {10, 10, 50, 20}, {10, 10, 50, 20}},
        {"width", UIViewAutoresizingFlexibleWidth, {10, 10, 50, 20}, {10, 10, 150, 20}},
        {"left margin", UIViewAutoresizingFlexibleLeftMargin, {10, 10, 50, 20}, {110, 10, 50, 20}},
        {"both margins",
         UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin,
         {75, 40, 50, 20},
         {125, 40, 50, 20}},
        {"top margin and height",
         UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleHeight,
         {0, 10, 10, 20},
         {0, 40, 10, 50}},
        {"whole area",
         UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight,
         {0, 0, 200, 100},
         {0, 0, 300, 160}},
    };
    for (const auto& c : cases) {
        auto parent = makeView({0, 0, 200, 100});
        auto child = makeView(c.before);
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);

        parent->setFrame({5, 5, 300, 160});

        EXPECT_EQ(child->frame(), c.after) << c.name;
    }
}

TEST(UIViewLayout, LayoutRunsOnlyAfterItWasAskedForOrTheSizeChanged) {
    auto view = std::make_shared<WindowWatchingView>(CGRect{0, 0, 100, 100});
    view->layoutIfNeeded();
    view->layoutIfNeeded();
    EXPECT_EQ(view->layoutPasses, 1);

    view->setFrame({20, 30, 100, 100});
    view->layoutIfNeeded();
    EXPECT_EQ(view->layoutPasses, 1) << "a move alone needs no layout";

    view->setFrame({20, 30, 120, 100});
    view->layoutIfNeeded();
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->layoutPasses, 3);
}

TEST(UIViewLayout, TheDisplayPassLaysOutVisibleWindowsOnTheMainRunLoop) {
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 100, 100});
    auto view = std::make_shared<WindowWatchingView>(CGRect{0, 0, 10, 10});
    window->addSubview(view);
    window->makeKeyAndVisible();
    drainMainLoop();
    int afterFirstPass = view->layoutPasses;

    view->setNeedsLayout();
    drainMainLoop();

    EXPECT_EQ(afterFirstPass, 1);
    EXPECT_EQ(view->layoutPasses, 2);
}

TEST(UIViewHitTesting, TheTopmostVisibleInteractiveViewUnderThePointWins) {
    struct Case {
        const char* name;
        std::function<void(UIView& front)> change;
        CGPoint point;
        const char* expected;
    };
    const Case cases[] = {
        {"child, through the front view's shifted bounds", [](UIView&) {}, {56, 56}, "child"},
        {"front view beside its child", [](UIView&) {}, {52, 52}, "front"},
        {"back view outside the front view", [](UIView&) {}, {20, 20}, "back"},
        {"hidden front view", [](UIView& front) { front.setHidden(true); }, {56, 56}, "back"},
        {"front view without interaction",
         [](UIView& front) { front.setUserInteractionEnabled(false); },
         {56, 56},
         "back"},
        {"transparent front view", [](UIView& front) { front.setAlpha(0); }, {56, 56}, "back"},
        {"outside everything", [](UIView&) {}, {250, 20}, "none"},
    };
    for (const auto& c : cases) {
        auto root = makeView({0, 0, 200, 200});
        auto back = makeView({0, 0, 200, 200});
        auto front = makeView({50, 50, 100, 100});
        front->setBounds({5, 5, 100, 100});
        auto child = makeView({10, 10, 20, 20});
        front->addSubview(child);
        root->addSubview(back);
        root->addSubview(front);
        c.change(*front);

        auto hit = root->hitTest(c.point);

        std::string name = !hit           ? "none"
                           : hit == child ? "child"
                           : hit == front ? "front"
                           : hit == back  ? "back"
                                          : "root";
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

struct ActionLog : std::enable_shared_from_this<ActionLog> {
    explicit ActionLog(std::string name, std::vector<std::string>& entries)
        : name(std::move(name)), entries(entries) {}
    void withSender(UIControl& sender) {
        entries.push_back(name + (sender.isHighlighted() ? " (highlighted)" : ""));
    }
    void withoutSender() { entries.push_back(name); }
    void tapped(UITapGestureRecognizer& recognizer) {
        CGPoint at = recognizer.locationInView(recognizer.view().get());
        entries.push_back(name + " at " + std::to_string(int(at.x)) + "," +
                          std::to_string(int(at.y)));
    }

    std::string name;
    std::vector<std::string>& entries;
};

TEST(UIControlActions, EventsReachTheLiveTargetsRegisteredForThemInOrder) {
    std::vector<std::string> entries;
    auto button = std::make_shared<UIButton>(CGRect{0, 0, 50, 20});
    auto first = std::make_shared<ActionLog>("first", entries);
    auto second = std::make_shared<ActionLog>("second", entries);
    auto other = std::make_shared<ActionLog>("other", entries);
    button->addTarget(first, &ActionLog::withSender, UIControlEventPrimaryActionTriggered);
    button->addTarget(second, &ActionLog::withoutSender,
                      UIControlEventPrimaryActionTriggered | UIControlEventTouchDown);
    button->addTarget(other, &ActionLog::withoutSender, UIControlEventValueChanged);

    button->sendActionsForControlEvents(UIControlEventPrimaryActionTriggered);
    EXPECT_EQ(entries, (std::vector<std::string>{"first", "second"}));

    entries.clear();
    button->removeTarget(first.get(), UIControlEventPrimaryActionTriggered);
    second.reset();
    button->sendActionsForControlEvents(UIControlEventPrimaryActionTriggered |
                                        UIControlEventValueChanged);
    EXPECT_EQ(entries, (std::vector<std::string>{"other"}));
}

TEST(UIControlActions, ATapGoesToTheNearestControlOrTapRecognizer) {
    std::vector<std::string> entries;
    auto root = makeView({0, 0, 200, 200});
    auto button = std::make_shared<UIButton>(CGRect{20, 20, 100, 40});
    button->setTitle("Go", UIControlStateNormal);
    root->addSubview(button);
    auto buttonLog = std::make_shared<ActionLog>("touch down", entries);
    auto primaryLog = std::make_shared<ActionLog>("primary", entries);
    auto rootLog = std::make_shared<ActionLog>("root tap", entries);
    button->addTarget(buttonLog, &ActionLog::withSender, UIControlEventTouchDown);
    button->addTarget(primaryLog, &ActionLog::withSender, UIControlEventPrimaryActionTriggered);
    root->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>(rootLog, &ActionLog::tapped));

    EXPECT_TRUE(root->deliverTapAtPoint({70, 40})) << "on the title label inside the button";
    EXPECT_EQ(entries, (std::vector<std::string>{"touch down (highlighted)", "primary"}));
    EXPECT_FALSE(button->isHighlighted());

    entries.clear();
    EXPECT_TRUE(root->deliverTapAtPoint({150, 150}));
    EXPECT_EQ(entries, (std::vector<std::string>{"root tap at 150,150"}));

    entries.clear();
    button->setEnabled(false);
    EXPECT_TRUE(root->deliverTapAtPoint({70, 40})) << "a disabled control swallows the tap";
    EXPECT_TRUE(entries.empty());
}

}  // namespace
