#include "platform/uikit/CALayer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIBezierPath.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIImage.h"
#include "platform/uikit/CAAction.h"
#include "platform/uikit/CAAnimation.h"
#include "platform/uikit/CALayerDelegate.h"
#include "platform/uikit/CAPropertyAnimation.h"
#include "platform/uikit/CATransaction.h"

namespace {

// Pixels beyond this on either side are refused rather than allocated.
constexpr double kMaximumPixels = 32768;

const CAPropertyAnimation* asPropertyAnimation(const std::shared_ptr<CAAnimation>& animation) {
    return dynamic_cast<const CAPropertyAnimation*>(animation.get());
}

void paintContents(CGContext& context, const UIImage& contents, CGSize size) {
    context.paint([&](cairo_t* cairo) {
        cairo_rectangle(cairo, 0, 0, size.width, size.height);
        cairo_clip(cairo);
        cairo_scale(cairo, size.width / contents.pixelWidth(),
                    size.height / contents.pixelHeight());
        cairo_set_source_surface(cairo, contents.cairoSurface(), 0, 0);
        cairo_paint(cairo);
    });
}

}  // namespace

CALayer::CALayer() = default;

CALayer::CALayer(const CALayer& layer)
    : std::enable_shared_from_this<CALayer>(),
      bounds_(layer.bounds_),
      position_(layer.position_),
      transform_(layer.transform_),
      opacity_(layer.opacity_),
      hidden_(layer.hidden_),
      backgroundColor_(layer.backgroundColor_),
      cornerRadius_(layer.cornerRadius_),
      opaque_(layer.opaque_),
      contentsScale_(layer.contentsScale_),
      contents_(layer.contents_),
      values_(layer.values_) {}

CALayer::~CALayer() {
    for (auto& sublayer : sublayers_) {
        sublayer->superlayer_ = nullptr;
    }
    for (auto& running : animations_) {
        CATransaction::animationDidStop(std::move(running.animation), false);
    }
}

void CALayer::setBounds(CGRect bounds) {
    setValueForKey(bounds, boundsKey);
}

void CALayer::setPosition(CGPoint position) {
    setValueForKey(position, positionKey);
}

CGRect CALayer::frame() const {
    return {position_.x - bounds_.width() / 2, position_.y - bounds_.height() / 2, bounds_.width(),
            bounds_.height()};
}

void CALayer::setFrame(CGRect frame) {
    CGRect standard = frame.standardized();
    setBounds({bounds_.origin, standard.size});
    setPosition({standard.midX(), standard.midY()});
}

void CALayer::setTransform(const CATransform3D& transform) {
    setValueForKey(transform, transformKey);
}

void CALayer::setOpacity(double opacity) {
    setValueForKey(opacity, opacityKey);
}

void CALayer::setBackgroundColor(std::shared_ptr<UIColor> color) {
    setValueForKey(std::move(color), backgroundColorKey);
}

void CALayer::setCornerRadius(CGFloat radius) {
    setValueForKey(radius, cornerRadiusKey);
}

void CALayer::setContentsScale(CGFloat scale) {
    if (scale > 0 && std::isfinite(scale)) {
        contentsScale_ = scale;
    }
}

std::shared_ptr<CALayer> CALayer::superlayer() const {
    return superlayer_ ? superlayer_->weak_from_this().lock() : nullptr;
}

void CALayer::addSublayer(std::shared_ptr<CALayer> layer) {
    insertSublayer(std::move(layer), sublayers_.size());
}

void CALayer::insertSublayer(std::shared_ptr<CALayer> layer, std::size_t index) {
    if (!layer || layer.get() == this) {
        return;
    }
    if (layer->superlayer_) {
        layer->superlayer_->detachSublayer(*layer);
    }
    layer->superlayer_ = this;
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
    setNeedsDisplay();
}

void CALayer::removeFromSuperlayer() {
    if (superlayer_) {
        auto keepAlive = weak_from_this().lock();
        superlayer_->detachSublayer(*this);
    }
}

void CALayer::detachSublayer(CALayer& layer) {
    std::erase_if(sublayers_, [&](const auto& sublayer) { return sublayer.get() == &layer; });
    layer.superlayer_ = nullptr;
    CATransaction::setNeedsFlush();
}

void CALayer::setNeedsDisplay() {
    needsDisplay_ = true;
    CATransaction::setNeedsFlush();
}

void CALayer::displayIfNeeded() {
    if (needsDisplay_) {
        display();
    }
}

void CALayer::displayTreeIfNeeded() {
    displayIfNeeded();
    auto sublayers = sublayers_;
    for (const auto& sublayer : sublayers) {
        sublayer->displayTreeIfNeeded();
    }
}

void CALayer::display() {
    needsDisplay_ = false;
    double width = std::ceil(bounds_.width() * contentsScale_ - 1e-9);
    double height = std::ceil(bounds_.height() * contentsScale_ - 1e-9);
    if (!(width >= 1 && height >= 1 && width <= kMaximumPixels && height <= kMaximumPixels)) {
        contents_.reset();
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        contents_.reset();
        return;
    }
    {
        auto context = std::make_shared<CGContext>(surface, contentsScale_);
        context->translateBy(-bounds_.origin.x, -bounds_.origin.y);
        if (animatesDisplayKey()) {
            auto shown = presentationLayer();
            shown->delegate_ = delegate_;
            shown->drawInContext(context);
        } else {
            drawInContext(context);
        }
    }
    cairo_surface_flush(surface);
    contents_ = std::make_shared<UIImage>(surface, contentsScale_);
    cairo_surface_destroy(surface);
}

void CALayer::drawInContext(const std::shared_ptr<CGContext>& context) {
    if (delegate_) {
        delegate_->drawLayerInContext(*this, context);
    }
}

bool CALayer::needsDisplayForKey(const std::string&) const {
    return false;
}

CAValue CALayer::storedValue(const std::string& key) const {
    if (key == boundsKey) {
        return bounds_;
    }
    if (key == positionKey) {
        return position_;
    }
    if (key == opacityKey) {
        return opacity_;
    }
    if (key == transformKey) {
        return transform_;
    }
    if (key == backgroundColorKey) {
        return backgroundColor_;
    }
    if (key == cornerRadiusKey) {
        return cornerRadius_;
    }
    auto entry = values_.find(key);
    return entry == values_.end() ? CAValue() : entry->second;
}

// A built-in property keeps its value when it is handed a value of another kind.
void CALayer::storeValue(const std::string& key, CAValue value) {
    if (key == boundsKey) {
        bounds_ = value.rect().value_or(bounds_);
    } else if (key == positionKey) {
        position_ = value.point().value_or(position_);
    } else if (key == opacityKey) {
        opacity_ = value.number().value_or(opacity_);
    } else if (key == transformKey) {
        transform_ = value.transform().value_or(transform_);
    } else if (key == backgroundColorKey) {
        if (value.isNull() || value.color()) {
            backgroundColor_ = value.color();
        }
    } else if (key == cornerRadiusKey) {
        cornerRadius_ = value.number().value_or(cornerRadius_);
    } else if (value.isNull()) {
        values_.erase(key);
    } else {
        values_[key] = std::move(value);
    }
}

CAValue CALayer::valueForKey(const std::string& key) const {
    return storedValue(key);
}

void CALayer::setValueForKey(CAValue value, const std::string& key) {
    if (auto action = actionForKey(key)) {
        action->runActionForKey(key, *this);
    }
    storeValue(key, std::move(value));
    if (needsDisplayForKey(key)) {
        setNeedsDisplay();
    }
}

double CALayer::doubleForKey(const std::string& key) const {
    return storedValue(key).number().value_or(0);
}

std::string CALayer::stringForKey(const std::string& key) const {
    return storedValue(key).string().value_or("");
}

std::shared_ptr<UIColor> CALayer::colorForKey(const std::string& key) const {
    return storedValue(key).color();
}

std::shared_ptr<UIImage> CALayer::imageForKey(const std::string& key) const {
    return storedValue(key).image();
}

std::shared_ptr<CAAction> CALayer::actionForKey(const std::string& key) {
    if (delegate_) {
        if (auto answer = delegate_->actionForLayer(*this, key)) {
            return *answer;
        }
    }
    auto entry = actions_.find(key);
    return entry == actions_.end() ? nullptr : entry->second;
}

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key) {
    if (!animation) {
        return;
    }
    auto running = animation->copy();
    double now = CACurrentMediaTime();
    running->setBeginTime(now);
    auto* property = dynamic_cast<CAPropertyAnimation*>(running.get());
    if (property) {
        property->willStartFromValue(presentedValue(property->keyPath(), now));
    }
    if (!key.empty()) {
        removeAnimationForKey(key);
    }
    animations_.push_back({key, running});
    CATransaction::layerDidAddAnimation(weak_from_this());
    if (property && needsDisplayForKey(property->keyPath())) {
        setNeedsDisplay();
    }
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const {
    for (const auto& running : animations_) {
        if (!key.empty() && running.key == key) {
            return running.animation;
        }
    }
    return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& running : animations_) {
        if (!running.key.empty()) {
            keys.push_back(running.key);
        }
    }
    return keys;
}

void CALayer::removeAnimationForKey(const std::string& key) {
    auto found = std::find_if(animations_.begin(), animations_.end(),
                              [&](const auto& running) { return running.key == key; });
    if (key.empty() || found == animations_.end()) {
        return;
    }
    auto stopped = std::move(found->animation);
    animations_.erase(found);
    CATransaction::animationDidStop(std::move(stopped), false);
}

void CALayer::removeAllAnimations() {
    auto stopped = std::move(animations_);
    animations_.clear();
    for (auto& running : stopped) {
        CATransaction::animationDidStop(std::move(running.animation), false);
    }
}

CAValue CALayer::presentedValue(const std::string& key, double time) const {
    CAValue model = storedValue(key);
    CAValue shown = model;
    for (const auto& running : animations_) {
        const auto* property = asPropertyAnimation(running.animation);
        if (property && property->keyPath() == key) {
            shown = property->valueAtTime(time, model);
        }
    }
    return shown;
}

bool CALayer::animatesDisplayKey() const {
    return std::any_of(animations_.begin(), animations_.end(), [this](const auto& running) {
        const auto* property = asPropertyAnimation(running.animation);
        return property && needsDisplayForKey(property->keyPath());
    });
}

std::shared_ptr<CALayer> CALayer::presentationLayer() const {
    auto copy = copyForPresentation();
    double now = CACurrentMediaTime();
    for (const auto& running : animations_) {
        if (const auto* property = asPropertyAnimation(running.animation)) {
            copy->storeValue(property->keyPath(), presentedValue(property->keyPath(), now));
        }
    }
    return copy;
}

std::shared_ptr<CALayer> CALayer::copyForPresentation() const {
    return std::shared_ptr<CALayer>(new CALayer(*this));
}

bool CALayer::advanceAnimations(double time, std::vector<EndedAnimation>& ended) {
    if (animatesDisplayKey()) {
        setNeedsDisplay();
    }
    std::erase_if(animations_, [&](RunningAnimation& running) {
        if (!running.animation->hasEndedAtTime(time)) {
            return false;
        }
        ended.push_back({std::move(running.animation), true});
        return true;
    });
    return !animations_.empty();
}

void CALayer::renderInContext(CGContext& context) {
    displayTreeIfNeeded();
    renderTree(context, true);
}

void CALayer::renderTree(CGContext& context, bool isRoot) {
    std::shared_ptr<CALayer> presentation = animations_.empty() ? nullptr : presentationLayer();
    const CALayer& shown = presentation ? *presentation : *this;
    if (shown.hidden_ || !(shown.opacity_ > 0)) {
        return;
    }
    context.saveGState();
    if (!isRoot) {
        context.translateBy(shown.position_.x, shown.position_.y);
        context.concatenateCTM(CATransform3DGetAffineTransform(shown.transform_));
        context.translateBy(-shown.bounds_.width() / 2, -shown.bounds_.height() / 2);
    }
    double opacity = std::min(1.0, shown.opacity_);
    if (opacity < 1) {
        context.paint([&](cairo_t* cairo) {
            cairo_push_group(cairo);
            paintBody(context, shown);
            cairo_pop_group_to_source(cairo);
            cairo_paint_with_alpha(cairo, opacity);
        });
    } else {
        paintBody(context, shown);
    }
    context.restoreGState();
}

// The background, the contents, then the sublayers, in the layer's own coordinates.
void CALayer::paintBody(CGContext& context, const CALayer& shown) {
    CGRect local{0, 0, shown.bounds_.width(), shown.bounds_.height()};
    context.saveGState();
    if (shown.backgroundColor_ && shown.backgroundColor_->alpha() > 0) {
        context.setFillColor(*shown.backgroundColor_);
        if (shown.cornerRadius_ > 0) {
            context.fillPath(*UIBezierPath::bezierPathWithRoundedRect(local, shown.cornerRadius_));
        } else {
            context.fillRect(local);
        }
    }
    if (contents_ && contents_->pixelWidth() > 0 && contents_->pixelHeight() > 0) {
        paintContents(context, *contents_, local.size);
    }
    context.translateBy(-shown.bounds_.origin.x, -shown.bounds_.origin.y);
    auto sublayers = sublayers_;
    for (const auto& sublayer : sublayers) {
        sublayer->renderTree(context, false);
    }
    context.restoreGState();
}
