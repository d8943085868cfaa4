#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/CATransform3D.h"
#include "platform/uikit/CAValue.h"

class CAAction;
class CAAnimation;
class CALayerDelegate;
class CGContext;
class UIColor;
class UIImage;

// A rectangle of drawn contents with a background, a transform and an opacity, in a tree of
// layers. Its properties live under keys, so that a change can run an action (an animation)
// and ask for a redraw; what is shown while animations run is read from a presentation copy.
// Main thread only; layers live in shared_ptr.
class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    // The keys of the built-in animatable properties.
    inline static const std::string boundsKey = "bounds";
    inline static const std::string positionKey = "position";
    inline static const std::string opacityKey = "opacity";
    inline static const std::string transformKey = "transform";
    inline static const std::string backgroundColorKey = "backgroundColor";
    inline static const std::string cornerRadiusKey = "cornerRadius";

    CALayer();
    virtual ~CALayer();
    CALayer& operator=(const CALayer&) = delete;

    // Geometry. The position is the middle of the layer in its superlayer's bounds
    // coordinates; the frame is made from it and the bounds' size, without the transform.
    CGRect bounds() const { return bounds_; }
    void setBounds(CGRect bounds);
    CGPoint position() const { return position_; }
    void setPosition(CGPoint position);
    CGRect frame() const;
    void setFrame(CGRect frame);
    // Only its affine part is drawn, about the middle of the layer.
    const CATransform3D& transform() const { return transform_; }
    void setTransform(const CATransform3D& transform);

    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    const std::shared_ptr<UIColor>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::shared_ptr<UIColor> color);
    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat radius);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // Pixels a point of the drawn contents; values that are not positive are ignored.
    CGFloat contentsScale() const { return contentsScale_; }
    void setContentsScale(CGFloat scale);
    // Stretched over the bounds; display() replaces them.
    const std::shared_ptr<UIImage>& contents() const { return contents_; }
    void setContents(std::shared_ptr<UIImage> contents) { contents_ = std::move(contents); }

    std::shared_ptr<CALayer> superlayer() const;
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    // Takes the layer from its old superlayer; the last sublayer is drawn on top.
    void addSublayer(std::shared_ptr<CALayer> layer);
    void insertSublayer(std::shared_ptr<CALayer> layer, std::size_t index);
    void removeFromSuperlayer();

    // Not owned: a delegate clears itself before it goes, as a view does.
    CALayerDelegate* delegate() const { return delegate_; }
    void setDelegate(CALayerDelegate* delegate) { delegate_ = delegate; }

    // Drawing. A layer needing display is drawn at the next display pass of its window, or
    // by displayIfNeeded().
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    void displayIfNeeded();
    // Displays every layer of the tree that needs it, this one first.
    void displayTreeIfNeeded();
    // New contents at contentsScale from drawInContext: on this layer, or, while an animation
    // of a key that needs display runs, on a presentation copy.
    virtual void display();
    // In the layer's bounds coordinates. The base lets the delegate draw.
    virtual void drawInContext(const std::shared_ptr<CGContext>& context);
    // Whether a change of the key, and every frame of an animation of it, redraws the layer.
    virtual bool needsDisplayForKey(const std::string& key) const;

    // Properties by key: the built-in keys above, or a property of the layer's own (null until
    // set). Setting runs the key's action first (so an animation starts from what is shown),
    // then stores the value and asks for a redraw when the key needs display.
    CAValue valueForKey(const std::string& key) const;
    void setValueForKey(CAValue value, const std::string& key);
    // Typed reads of a property: 0, the empty text or null while unset or of another kind.
    double doubleForKey(const std::string& key) const;
    std::string stringForKey(const std::string& key) const;
    std::shared_ptr<UIColor> colorForKey(const std::string& key) const;
    std::shared_ptr<UIImage> imageForKey(const std::string& key) const;

    // The delegate's answer, else the actions table's entry, else none.
    virtual std::shared_ptr<CAAction> actionForKey(const std::string& key);
    const std::map<std::string, std::shared_ptr<CAAction>>& actions() const { return actions_; }
    void setActions(std::map<std::string, std::shared_ptr<CAAction>> actions) {
        actions_ = std::move(actions);
    }

    // Runs a copy of the animation from now on; an animation under the same key stops
    // unfinished. An empty key replaces nothing and cannot be looked up.
    void addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key);
    std::shared_ptr<CAAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();

    // A copy holding what is shown now: the model values with the running animations applied.
    std::shared_ptr<CALayer> presentationLayer() const;
    // A layer of the same class with this one's values. Subclasses with fields of their own
    // override it to build themselves from *this (the platform's init(layer:)).
    virtual std::shared_ptr<CALayer> copyForPresentation() const;

    // Draws the tree as shown now into the context, this layer at the context's origin without
    // its own position and transform. Layers needing display are displayed first.
    void renderInContext(CGContext& context);

    // For the display pass: drops the animations that have ended by `time`, adding them to
    // `ended`, and marks a redraw while an animation of a display key runs. True while any
    // animation remains.
    struct EndedAnimation {
        std::shared_ptr<CAAnimation> animation;
        bool finished;
    };
    bool advanceAnimations(double time, std::vector<EndedAnimation>& ended);

protected:
    // Copies the model values (geometry, appearance, contents and every keyed property); not
    // the tree, the animations, the actions or the delegate.
    CALayer(const CALayer& layer);

private:
    struct RunningAnimation {
        std::string key;
        std::shared_ptr<CAAnimation> animation;
    };

    CAValue storedValue(const std::string& key) const;
    void storeValue(const std::string& key, CAValue value);
    CAValue presentedValue(const std::string& key, double time) const;
    bool animatesDisplayKey() const;
    void detachSublayer(CALayer& layer);
    void renderTree(CGContext& context, bool isRoot);
    void paintBody(CGContext& context, const CALayer& shown);

    CGRect bounds_;
    CGPoint position_;
    CATransform3D transform_;
    double opacity_ = 1;
    bool hidden_ = false;
    std::shared_ptr<UIColor> backgroundColor_;
    CGFloat cornerRadius_ = 0;
    bool opaque_ = false;
    CGFloat contentsScale_ = 1;
    std::shared_ptr<UIImage> contents_;
    std::map<std::string, CAValue> values_;

    CALayer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    CALayerDelegate* delegate_ = nullptr;
    bool needsDisplay_ = false;
    std::map<std::string, std::shared_ptr<CAAction>> actions_;
    std::vector<RunningAnimation> animations_;
};
