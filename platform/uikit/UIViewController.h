#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSONValue.h"

class NSCoder;
class NibConnections;
class UINavigationController;
class UIView;

enum class UIStatusBarStyle { defaultStyle, lightContent, darkContent };

// Manages one view: loads it on first access (loadView, then viewDidLoad), is told as it
// appears and disappears and as it lays out, holds child controllers, and presents other
// controllers over the whole window. Main thread only; controllers live in shared_ptr.
class UIViewController : public std::enable_shared_from_this<UIViewController> {
public:
    // Seconds of an animated presentation, dismissal, push or pop.
    static constexpr double transitionDuration = 0.3;

    UIViewController();
    // The view comes from the nib of that name in the bundle (the main bundle when none).
    UIViewController(std::optional<std::string> nibName, std::optional<Bundle> nibBundle);
    // From an interface file: the root view described under "view" is built when the view
    // loads, with this controller as the owner of its outlets and actions.
    explicit UIViewController(const NSCoder& coder);
    virtual ~UIViewController();
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    const std::optional<std::string>& nibName() const { return nibName_; }
    const std::optional<Bundle>& nibBundle() const { return nibBundle_; }

    // Loads the view when it is not loaded yet.
    std::shared_ptr<UIView> view();
    const std::shared_ptr<UIView>& viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded();
    void setView(std::shared_ptr<UIView> view);

    // The base loads the nib, or builds the interface file's view, or makes a plain view the
    // size of the main screen; a nib that connects no "view" outlet gets a plain view after a
    // console line.
    virtual void loadView();
    virtual void viewDidLoad();
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    virtual void viewWillLayoutSubviews();
    virtual void viewDidLayoutSubviews();
    virtual UIStatusBarStyle preferredStatusBarStyle() const;

    // Sends viewWillAppear or viewWillDisappear, and passes it on to the children whose views
    // lie in this view; endAppearanceTransition sends the matching did-call the same way.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();

    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const {
        return children_;
    }
    // Takes the child from its old parent; tells it willMoveToParentViewController(this).
    void addChildViewController(std::shared_ptr<UIViewController> child);
    // Tells it didMoveToParentViewController(nullptr) once it is no longer a child.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(UIViewController* parent);
    virtual void didMoveToParentViewController(UIViewController* parent);
    std::shared_ptr<UIViewController> parentViewController() const;
    // The nearest navigation controller among this controller and its ancestors.
    std::shared_ptr<UINavigationController> navigationController() const;

    // Covers the window with the controller's view (sliding it up when animated), presented by
    // this controller's outermost ancestor, which must be in a window and present nothing yet;
    // otherwise a console line and nothing happens. The completion runs once it is on screen.
    void presentViewController(std::shared_ptr<UIViewController> controller, bool animated,
                               std::function<void()> completion = nullptr);
    // Takes down what this controller's outermost ancestor presents, or else that ancestor
    // itself when it was presented, with whatever it presents in turn; nothing when neither.
    // The completion runs once the view has left the window.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
    std::shared_ptr<UIViewController> presentingViewController() const;
    std::shared_ptr<UIViewController> presentedViewController() const;

    // What a nib may connect on this controller; the base offers the outlet "view".
    virtual const NibConnections& nibConnections() const;

private:
    UIViewController* outermostAncestor();
    void sendAppearance(bool isAppearing, bool did, bool animated);
    void takeDownPresentations();

    std::optional<std::string> nibName_;
    std::optional<Bundle> nibBundle_;
    JSONValue viewDescription_;
    std::string viewDescriptionSource_;
    std::shared_ptr<UIView> view_;
    UIViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<UIViewController>> children_;
    std::shared_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    std::optional<bool> transitionIsAppearing_;
    bool transitionAnimated_ = false;
};
