#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/quartz/CGAffineTransform.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/quartz/UIColor.h"

class CGGradient;
class UIBezierPath;

struct CGShadow {
    CGSize offset;
    CGFloat blur = 0;
    UIColor color{0, 0, 0, 1.0 / 3};

    bool operator==(const CGShadow&) const = default;
};

// A graphics context over a Cairo image surface: points with x to the right and y downwards,
// `scale` pixels a point. Its saved state holds the transform, the clip, the fill and stroke
// colours and the shadow.
class CGContext {
public:
    CGContext(cairo_surface_t* surface, CGFloat scale);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    CGFloat scale() const { return scale_; }
    // The surface's extent in points.
    CGSize size() const;

    void saveGState();
    // A restore with no matching save does nothing.
    void restoreGState();
    int gStateDepth() const { return static_cast<int>(saved_.size()); }

    void setFillColor(const UIColor& color) { state_.fill = color; }
    const UIColor& fillColor() const { return state_.fill; }
    void setStrokeColor(const UIColor& color) { state_.stroke = color; }
    const UIColor& strokeColor() const { return state_.stroke; }
    // What is painted afterwards carries the shadow. Offset and blur are in the context's
    // points and do not follow the transform; a missing or clear colour turns shadows off.
    void setShadow(CGSize offset, CGFloat blur, const std::shared_ptr<UIColor>& color);
    const std::optional<CGShadow>& shadow() const { return state_.shadow; }

    void translateBy(CGFloat tx, CGFloat ty);
    void scaleBy(CGFloat sx, CGFloat sy);
    void concatenateCTM(const CGAffineTransform& transform);
    // From user space to the context's points.
    CGAffineTransform ctm() const { return state_.ctm; }

    // The clip only ever shrinks within a saved state.
    void clipToPath(const UIBezierPath& path);
    void clipToRect(CGRect rect);
    // In user space; the whole surface while nothing clips.
    CGRect clipBoundingBox() const;

    void fillPath(const UIBezierPath& path);
    void fillRect(CGRect rect);
    void strokePath(const UIBezierPath& path);
    // Paints the gradient between the lines through start and end that cross its axis at
    // right angles, and nothing beyond them, inside the clip.
    void drawLinearGradient(const CGGradient& gradient, CGPoint start, CGPoint end);

    // For the platform's own painters (text, images, layers): runs `painter` on a Cairo state
    // that carries the current transform and clip, and adds the current shadow. The painter
    // sets its own source. Nothing runs while the transform is degenerate or the clip empty.
    void paint(const std::function<void(cairo_t*)>& painter);

private:
    struct State {
        UIColor fill{0, 0, 0, 1};
        UIColor stroke{0, 0, 0, 1};
        std::optional<CGShadow> shadow;
        CGAffineTransform ctm;
        bool clippedAway = false;
    };

    bool transformIsUsable() const;
    bool canPaint() const { return transformIsUsable() && !state_.clippedAway; }
    void applyTransform();
    void paintWithShadow(const std::function<void(cairo_t*)>& painter, const CGShadow& shadow);

    cairo_surface_t* surface_;
    cairo_t* cairo_;
    CGFloat scale_;
    State state_;
    std::vector<State> saved_;
};
