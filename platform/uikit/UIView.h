#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/CALayerDelegate.h"

class CALayer;
class NSCoder;
class UIColor;
class UIGestureRecognizer;
class UIImage;
class UIViewController;
class UIWindow;

// How a view's frame follows its superview's size; the change is shared evenly among the
// flexible parts of each axis.
using UIViewAutoresizing = unsigned;
enum : UIViewAutoresizing {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1u << 0,
    UIViewAutoresizingFlexibleWidth = 1u << 1,
    UIViewAutoresizingFlexibleRightMargin = 1u << 2,
    UIViewAutoresizingFlexibleTopMargin = 1u << 3,
    UIViewAutoresizingFlexibleHeight = 1u << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1u << 5,
};

// A rectangle on screen in a tree of views, backed by a layer that shows it. A view draws in
// drawRect after setNeedsDisplay; it lays out its subviews in layoutSubviews after
// setNeedsLayout, at the next display pass (CATransaction) or layoutIfNeeded(). Geometry ignores
// the layer's transform, except in hit testing and point conversion. Main thread only; views
// live in shared_ptr.
class UIView : public std::enable_shared_from_this<UIView>, public CALayerDelegate {
public:
    UIView();
    // `layer` stands in for the platform's layer class: a subclass passes the layer it needs.
    explicit UIView(CGRect frame, std::shared_ptr<CALayer> layer = nullptr);
    // From an interface file's values: "frame", "backgroundColor", "alpha", "hidden",
    // "userInteractionEnabled", "cornerRadius" and "autoresizingMask" (a list of the flag
    // names without prefix: "flexibleWidth", ...).
    explicit UIView(const NSCoder& coder, std::shared_ptr<CALayer> layer = nullptr);
    ~UIView() override;
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    const std::shared_ptr<CALayer>& layer() const { return layer_; }

    CGRect frame() const;
    // A change of size resizes the subviews by their masks and asks for layout.
    virtual void setFrame(CGRect frame);
    CGRect bounds() const;
    void setBounds(CGRect bounds);
    CGPoint center() const;
    void setCenter(CGPoint center);

    bool isHidden() const;
    void setHidden(bool hidden);
    CGFloat alpha() const;
    void setAlpha(CGFloat alpha);
    std::shared_ptr<UIColor> backgroundColor() const;
    void setBackgroundColor(std::shared_ptr<UIColor> color);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

    std::shared_ptr<UIView> superview() const;
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    // Takes the view from its old superview; the last subview lies on top.
    void addSubview(std::shared_ptr<UIView> view);
    void insertSubview(std::shared_ptr<UIView> view, std::size_t index);
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    void removeFromSuperview();
    bool isDescendantOfView(const UIView& view) const;
    std::shared_ptr<UIWindow> window() const;

    // Told around every change of superview and of window (the latter for the whole subtree).
    virtual void willMoveToSuperview(UIView* newSuperview);
    virtual void didMoveToSuperview();
    virtual void willMoveToWindow(UIWindow* newWindow);
    virtual void didMoveToWindow();

    UIViewAutoresizing autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(UIViewAutoresizing mask) { autoresizingMask_ = mask; }
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view, when it asked for it, then its subviews; a view controller's view
    // tells its controller before and after.
    void layoutIfNeeded();
    virtual void layoutSubviews();
    // There are no constraints: this asks for a layout pass.
    void setNeedsUpdateConstraints();
    // The base keeps the current size.
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();

    virtual void setNeedsDisplay();
    // Draws into the current graphics context, in bounds coordinates. The base draws nothing.
    virtual void drawRect(CGRect rect);

    // The deepest visible, interactive view under a point in this view's coordinates.
    virtual std::shared_ptr<UIView> hitTest(CGPoint point);
    virtual bool pointInside(CGPoint point) const;
    // Between this view's coordinates and another's of the same tree; null: the tree's root.
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    // A finger's tap at a point in this view's coordinates: the hit view and then its
    // superviews up to this one are offered it; the first with an enabled tap recognizer runs
    // it, and the first control takes it (an enabled control runs its touch events, a
    // disabled one swallows it). False when no one took it.
    bool deliverTapAtPoint(CGPoint point);

    void addGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer);
    void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }

    // Changes of frame, bounds, centre, alpha, background colour and layer transform made in
    // the block animate over the duration (ease in, ease out); the completion runs once they
    // have all stopped, with finished false when one was cut short. A duration of 0 or less
    // changes at once and runs the completion at the next turn of the run loop.
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool finished)> completion = nullptr);

    // The subtree as shown now, after a layout and display pass, at the scale (0: the main
    // screen's); null for a view without area.
    std::shared_ptr<UIImage> snapshotImage(CGFloat scale = 0);

    std::optional<std::shared_ptr<CAAction>> actionForLayer(CALayer& layer,
                                                            const std::string& key) override;
    void drawLayerInContext(CALayer& layer, const std::shared_ptr<CGContext>& context) override;

    // The controller whose root view this is (set by UIViewController::setView).
    UIViewController* viewController() const { return viewController_; }
    void setViewController(UIViewController* controller) { viewController_ = controller; }

private:
    void applyFrame(CGRect frame);
    void resizeSubviews(CGSize oldSize);
    void detachSubview(UIView& view);
    UIWindow* windowPointer() const;
    void notifyWillMoveToWindow(UIWindow* newWindow);
    void notifyDidMoveToWindow();
    CGPoint pointInSuperview(CGPoint point) const;
    CGPoint pointFromSuperview(CGPoint point) const;
    CGPoint pointInRoot(CGPoint point) const;
    CGPoint pointFromRoot(CGPoint point) const;
    bool offerTap(UIView& view, CGPoint pointInThis);

    std::shared_ptr<CALayer> layer_;
    UIView* superview_ = nullptr;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
    UIViewController* viewController_ = nullptr;
    UIViewAutoresizing autoresizingMask_ = UIViewAutoresizingNone;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
};
