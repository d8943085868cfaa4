#include "platform/uikit/UIView.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

#include "platform/quartz/CGAffineTransform.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIGraphics.h"
#include "platform/quartz/UIImage.h"
#include "platform/uikit/CABasicAnimation.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/CATransaction.h"
#include "platform/uikit/NSCoder.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIViewAnimationGroup.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

namespace {

bool isViewAnimatableKey(const std::string& key) {
    return key == CALayer::boundsKey || key == CALayer::positionKey || key == CALayer::opacityKey ||
           key == CALayer::transformKey || key == CALayer::backgroundColorKey ||
           key == CALayer::cornerRadiusKey;
}

UIViewAutoresizing decodeAutoresizingMask(const NSCoder& coder) {
    static const std::map<std::string, UIViewAutoresizing> flags = {
        {"flexibleLeftMargin", UIViewAutoresizingFlexibleLeftMargin},
        {"flexibleWidth", UIViewAutoresizingFlexibleWidth},
        {"flexibleRightMargin", UIViewAutoresizingFlexibleRightMargin},
        {"flexibleTopMargin", UIViewAutoresizingFlexibleTopMargin},
        {"flexibleHeight", UIViewAutoresizingFlexibleHeight},
        {"flexibleBottomMargin", UIViewAutoresizingFlexibleBottomMargin},
    };
    UIViewAutoresizing mask = UIViewAutoresizingNone;
    for (const auto& name : coder.decodeObjectForKey("autoresizingMask").array()) {
        auto flag = flags.find(name.string().value_or(""));
        if (flag == flags.end()) {
            std::cerr << "NSCoder: " << coder.source() << ": \"autoresizingMask\" holds "
                      << name.serialized().value_or("")
                      << ", which is no autoresizing flag; it is ignored\n";
            continue;
        }
        mask |= flag->second;
    }
    return mask;
}

// The origin and length on one axis after the superview's length changed by `delta`, shared
// evenly among the flexible parts.
void resizeAxis(CGFloat& origin, CGFloat& length, CGFloat delta, bool flexibleLeading,
                bool flexibleLength, bool flexibleTrailing) {
    int parts = int(flexibleLeading) + int(flexibleLength) + int(flexibleTrailing);
    if (parts == 0 || delta == 0) {
        return;
    }
    CGFloat share = delta / parts;
    origin += flexibleLeading ? share : 0;
    length += flexibleLength ? share : 0;
}

}  // namespace

UIView::UIView() : UIView(CGRect::zero()) {}

UIView::UIView(CGRect frame, std::shared_ptr<CALayer> layer)
    : layer_(layer ? std::move(layer) : std::make_shared<CALayer>()) {
    // The first frame is set before the view answers for its layer, so that a view made in an
    // animations block does not fly in.
    applyFrame(frame);
    layer_->setDelegate(this);
    layer_->setContentsScale(UIScreen::mainScreen().scale());
}

UIView::UIView(const NSCoder& coder, std::shared_ptr<CALayer> layer)
    : UIView(coder.decodeRectForKey("frame").value_or(CGRect::zero()), std::move(layer)) {
    if (auto color = coder.decodeColorForKey("backgroundColor")) {
        setBackgroundColor(std::move(color));
    }
    if (auto alpha = coder.decodeDoubleForKey("alpha")) {
        setAlpha(*alpha);
    }
    if (auto hidden = coder.decodeBoolForKey("hidden")) {
        setHidden(*hidden);
    }
    if (auto enabled = coder.decodeBoolForKey("userInteractionEnabled")) {
        setUserInteractionEnabled(*enabled);
    }
    if (auto radius = coder.decodeDoubleForKey("cornerRadius")) {
        layer_->setCornerRadius(*radius);
    }
    autoresizingMask_ = decodeAutoresizingMask(coder);
}

UIView::~UIView() {
    layer_->setDelegate(nullptr);
    for (auto& subview : subviews_) {
        subview->superview_ = nullptr;
    }
    for (auto& recognizer : gestureRecognizers_) {
        recognizer->setView(nullptr);
    }
}

CGRect UIView::frame() const {
    return layer_->frame();
}

void UIView::setFrame(CGRect frame) {
    applyFrame(frame);
}

void UIView::applyFrame(CGRect frame) {
    CGSize oldSize = layer_->bounds().size;
    layer_->setFrame(frame);
    if (layer_->bounds().size != oldSize) {
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
}

CGRect UIView::bounds() const {
    return layer_->bounds();
}

void UIView::setBounds(CGRect bounds) {
    CGSize oldSize = layer_->bounds().size;
    layer_->setBounds(bounds.standardized());
    if (layer_->bounds().size != oldSize) {
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
}

CGPoint UIView::center() const {
    return layer_->position();
}

void UIView::setCenter(CGPoint center) {
    layer_->setPosition(center);
}

void UIView::resizeSubviews(CGSize oldSize) {
    CGSize newSize = layer_->bounds().size;
    for (const auto& subview : subviews_) {
        UIViewAutoresizing mask = subview->autoresizingMask_;
        if (mask == UIViewAutoresizingNone) {
            continue;
        }
        CGRect frame = subview->frame();
        resizeAxis(frame.origin.x, frame.size.width, newSize.width - oldSize.width,
                   mask & UIViewAutoresizingFlexibleLeftMargin,
                   mask & UIViewAutoresizingFlexibleWidth,
                   mask & UIViewAutoresizingFlexibleRightMargin);
        resizeAxis(frame.origin.y, frame.size.height, newSize.height - oldSize.height,
                   mask & UIViewAutoresizingFlexibleTopMargin,
                   mask & UIViewAutoresizingFlexibleHeight,
                   mask & UIViewAutoresizingFlexibleBottomMargin);
        frame.size.width = std::max(0.0, frame.size.width);
        frame.size.height = std::max(0.0, frame.size.height);
        subview->setFrame(frame);
    }
}

bool UIView::isHidden() const {
    return layer_->isHidden();
}

void UIView::setHidden(bool hidden) {
    layer_->setHidden(hidden);
    CATransaction::setNeedsFlush();
}

CGFloat UIView::alpha() const {
    return layer_->opacity();
}

void UIView::setAlpha(CGFloat alpha) {
    layer_->setOpacity(alpha);
    CATransaction::setNeedsFlush();
}

std::shared_ptr<UIColor> UIView::backgroundColor() const {
    return layer_->backgroundColor();
}

void UIView::setBackgroundColor(std::shared_ptr<UIColor> color) {
    layer_->setBackgroundColor(std::move(color));
    CATransaction::setNeedsFlush();
}

std::shared_ptr<UIView> UIView::superview() const {
    return superview_ ? superview_->weak_from_this().lock() : nullptr;
}

void UIView::addSubview(std::shared_ptr<UIView> view) {
    insertSubview(std::move(view), subviews_.size());
}

void UIView::insertSubview(std::shared_ptr<UIView> view, std::size_t index) {
    if (!view || view.get() == this || isDescendantOfView(*view)) {
        return;
    }
    UIWindow* oldWindow = view->windowPointer();
    UIWindow* newWindow = windowPointer();
    if (view->superview_ == this) {
        auto current = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t currentIndex = static_cast<std::size_t>(current - subviews_.begin());
        subviews_.erase(current);
        view->layer_->removeFromSuperlayer();
        index = index > currentIndex ? index - 1 : index;
    } else {
        view->willMoveToSuperview(this);
        if (oldWindow != newWindow) {
            view->notifyWillMoveToWindow(newWindow);
        }
        if (view->superview_) {
            view->superview_->detachSubview(*view);
        }
    }
    bool moved = view->superview_ != this;
    index = std::min(index, subviews_.size());
    std::size_t layerIndex = index < subviews_.size()
                                 ? static_cast<std::size_t>(std::find(layer_->sublayers().begin(),
                                                                      layer_->sublayers().end(),
                                                                      subviews_[index]->layer_) -
                                                            layer_->sublayers().begin())
                                 : layer_->sublayers().size();
    view->superview_ = this;
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    layer_->insertSublayer(view->layer_, layerIndex);
    if (moved) {
        view->didMoveToSuperview();
        if (oldWindow != newWindow) {
            view->notifyDidMoveToWindow();
        }
    }
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
    if (view && view->superview_ == this) {
        insertSubview(view, subviews_.size());
    }
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
    if (view && view->superview_ == this) {
        insertSubview(view, 0);
    }
}

void UIView::removeFromSuperview() {
    if (!superview_) {
        return;
    }
    auto keepAlive = weak_from_this().lock();
    bool leavesWindow = windowPointer() != nullptr;
    willMoveToSuperview(nullptr);
    if (leavesWindow) {
        notifyWillMoveToWindow(nullptr);
    }
    superview_->detachSubview(*this);
    didMoveToSuperview();
    if (leavesWindow) {
        notifyDidMoveToWindow();
    }
}

void UIView::detachSubview(UIView& view) {
    std::erase_if(subviews_, [&](const auto& subview) { return subview.get() == &view; });
    view.superview_ = nullptr;
    view.layer_->removeFromSuperlayer();
}

bool UIView::isDescendantOfView(const UIView& view) const {
    for (const UIView* ancestor = this; ancestor; ancestor = ancestor->superview_) {
        if (ancestor == &view) {
            return true;
        }
    }
    return false;
}

UIWindow* UIView::windowPointer() const {
    const UIView* root = this;
    while (root->superview_) {
        root = root->superview_;
    }
    return dynamic_cast<UIWindow*>(const_cast<UIView*>(root));
}

std::shared_ptr<UIWindow> UIView::window() const {
    UIWindow* window = windowPointer();
    return window ? std::static_pointer_cast<UIWindow>(window->weak_from_this().lock()) : nullptr;
}

void UIView::notifyWillMoveToWindow(UIWindow* newWindow) {
    willMoveToWindow(newWindow);
    auto subviews = subviews_;
    for (const auto& subview : subviews) {
        subview->notifyWillMoveToWindow(newWindow);
    }
}

void UIView::notifyDidMoveToWindow() {
    auto keepAlive = weak_from_this().lock();
    didMoveToWindow();
    auto subviews = subviews_;
    for (const auto& subview : subviews) {
        subview->notifyDidMoveToWindow();
    }
}

void UIView::willMoveToSuperview(UIView*) {}

void UIView::didMoveToSuperview() {}

void UIView::willMoveToWindow(UIWindow*) {}

void UIView::didMoveToWindow() {}

void UIView::setNeedsLayout() {
    needsLayout_ = true;
    CATransaction::setNeedsFlush();
}

void UIView::layoutIfNeeded() {
    auto keepAlive = weak_from_this().lock();
    if (needsLayout_) {
        needsLayout_ = false;
        if (viewController_) {
            viewController_->viewWillLayoutSubviews();
        }
        layoutSubviews();
        if (viewController_) {
            viewController_->viewDidLayoutSubviews();
        }
    }
    auto subviews = subviews_;
    for (const auto& subview : subviews) {
        subview->layoutIfNeeded();
    }
}

void UIView::layoutSubviews() {}

void UIView::setNeedsUpdateConstraints() {
    setNeedsLayout();
}

CGSize UIView::sizeThatFits(CGSize) const {
    return bounds().size;
}

void UIView::sizeToFit() {
    CGRect current = frame();
    setFrame({current.origin, sizeThatFits(current.size)});
}

void UIView::setNeedsDisplay() {
    layer_->setNeedsDisplay();
}

void UIView::drawRect(CGRect) {}

bool UIView::pointInside(CGPoint point) const {
    return bounds().contains(point);
}

std::shared_ptr<UIView> UIView::hitTest(CGPoint point) {
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || !pointInside(point)) {
        return nullptr;
    }
    auto subviews = subviews_;
    for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview) {
        if (auto hit = (*subview)->hitTest((*subview)->pointFromSuperview(point))) {
            return hit;
        }
    }
    return weak_from_this().lock();
}

CGPoint UIView::pointInSuperview(CGPoint point) const {
    CGRect b = bounds();
    CGPoint fromMiddle{point.x - b.origin.x - b.width() / 2, point.y - b.origin.y - b.height() / 2};
    CGPoint moved = CATransform3DGetAffineTransform(layer_->transform()).apply(fromMiddle);
    return {moved.x + center().x, moved.y + center().y};
}

CGPoint UIView::pointFromSuperview(CGPoint point) const {
    CGRect b = bounds();
    CGPoint fromCenter{point.x - center().x, point.y - center().y};
    CGPoint local =
        CATransform3DGetAffineTransform(layer_->transform()).inverted().apply(fromCenter);
    return {local.x + b.origin.x + b.width() / 2, local.y + b.origin.y + b.height() / 2};
}

CGPoint UIView::pointInRoot(CGPoint point) const {
    for (const UIView* view = this; view->superview_; view = view->superview_) {
        point = view->pointInSuperview(point);
    }
    return point;
}

CGPoint UIView::pointFromRoot(CGPoint point) const {
    std::vector<const UIView*> chain;
    for (const UIView* view = this; view->superview_; view = view->superview_) {
        chain.push_back(view);
    }
    for (auto view = chain.rbegin(); view != chain.rend(); ++view) {
        point = (*view)->pointFromSuperview(point);
    }
    return point;
}

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const {
    CGPoint inRoot = pointInRoot(point);
    return view ? view->pointFromRoot(inRoot) : inRoot;
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const {
    CGPoint inRoot = view ? view->pointInRoot(point) : point;
    return pointFromRoot(inRoot);
}

bool UIView::deliverTapAtPoint(CGPoint point) {
    auto keepAlive = weak_from_this().lock();
    auto hit = hitTest(point);
    for (UIView* view = hit.get(); view; view = view->superview_) {
        if (offerTap(*view, point)) {
            return true;
        }
        if (view == this) {
            break;
        }
    }
    return false;
}

bool UIView::offerTap(UIView& view, CGPoint pointInThis) {
    CGPoint location = view.convertPointFromView(pointInThis, this);
    auto recognizers = view.gestureRecognizers_;
    bool recognized = false;
    for (const auto& recognizer : recognizers) {
        if (recognizer->isEnabled() && recognizer->recognizeTap(location)) {
            recognized = true;
        }
    }
    if (recognized) {
        return true;
    }
    if (auto* control = dynamic_cast<UIControl*>(&view)) {
        if (control->isEnabled()) {
            control->handleTap();
        }
        return true;
    }
    return false;
}

void UIView::addGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer) {
    if (!recognizer || std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                                 recognizer) != gestureRecognizers_.end()) {
        return;
    }
    if (auto previous = recognizer->view()) {
        previous->removeGestureRecognizer(recognizer);
    }
    recognizer->setView(this);
    gestureRecognizers_.push_back(std::move(recognizer));
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    auto found = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (found != gestureRecognizers_.end()) {
        recognizer->setView(nullptr);
        gestureRecognizers_.erase(found);
    }
}

void UIView::animateWithDuration(double duration, const std::function<void()>& animations,
                                 std::function<void(bool finished)> completion) {
    auto group = std::make_shared<UIViewAnimationGroup>(duration, std::move(completion));
    group->run(animations);
}

std::optional<std::shared_ptr<CAAction>> UIView::actionForLayer(CALayer&, const std::string& key) {
    auto group = UIViewAnimationGroup::current();
    if (!group || !(group->duration() > 0) || !isViewAnimatableKey(key)) {
        return std::shared_ptr<CAAction>();
    }
    return std::shared_ptr<CAAction>(group->makeAnimation(key));
}

void UIView::drawLayerInContext(CALayer& layer, const std::shared_ptr<CGContext>& context) {
    UIGraphicsPushContext(context);
    drawRect(layer.bounds());
    UIGraphicsPopContext();
}

std::shared_ptr<UIImage> UIView::snapshotImage(CGFloat scale) {
    layoutIfNeeded();
    auto outer = UIGraphicsGetCurrentContext();
    UIGraphicsBeginImageContextWithOptions(bounds().size, false,
                                           scale > 0 ? scale : UIScreen::mainScreen().scale());
    auto context = UIGraphicsGetCurrentContext();
    if (!context || context == outer) {
        return nullptr;
    }
    layer_->renderInContext(*context);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}
