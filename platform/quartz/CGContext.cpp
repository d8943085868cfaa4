#include "platform/quartz/CGContext.h"

#include <algorithm>
#include <cmath>

#include "platform/quartz/AlphaBlur.h"
#include "platform/quartz/CGGradient.h"
#include "platform/quartz/UIBezierPath.h"

namespace {

bool isFinite(CGPoint point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Puts the path on the Cairo state; false (and nothing) when a point is not a number.
bool appendPath(cairo_t* cairo, const UIBezierPath& path) {
    cairo_new_path(cairo);
    for (const auto& element : path.elements()) {
        int count = element.type == UIBezierPath::ElementType::addCurveToPoint ? 3 : 1;
        for (int i = 0; i < count; ++i) {
            if (!isFinite(element.points[i])) {
                cairo_new_path(cairo);
                return false;
            }
        }
    }
    for (const auto& element : path.elements()) {
        const CGPoint* p = element.points;
        switch (element.type) {
            case UIBezierPath::ElementType::moveToPoint:
                cairo_move_to(cairo, p[0].x, p[0].y);
                break;
            case UIBezierPath::ElementType::addLineToPoint:
                cairo_line_to(cairo, p[0].x, p[0].y);
                break;
            case UIBezierPath::ElementType::addCurveToPoint:
                cairo_curve_to(cairo, p[1].x, p[1].y, p[2].x, p[2].y, p[0].x, p[0].y);
                break;
            case UIBezierPath::ElementType::closeSubpath:
                cairo_close_path(cairo);
                break;
        }
    }
    return true;
}

void setFillRule(cairo_t* cairo, const UIBezierPath& path) {
    cairo_set_fill_rule(
        cairo, path.usesEvenOddFillRule() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
}

double clampUnit(double value) {
    return std::clamp(value, 0.0, 1.0);
}

void setSource(cairo_t* cairo, const UIColor& color) {
    cairo_set_source_rgba(cairo, clampUnit(color.red()), clampUnit(color.green()),
                          clampUnit(color.blue()), clampUnit(color.alpha()));
}

}  // namespace

CGContext::CGContext(cairo_surface_t* surface, CGFloat scale)
    : surface_(cairo_surface_reference(surface)),
      cairo_(cairo_create(surface)),
      scale_(scale > 0 && std::isfinite(scale) ? scale : 1) {
    applyTransform();
}

CGContext::~CGContext() {
    cairo_destroy(cairo_);
    cairo_surface_destroy(surface_);
}

CGSize CGContext::size() const {
    return {cairo_image_surface_get_width(surface_) / scale_,
            cairo_image_surface_get_height(surface_) / scale_};
}

void CGContext::saveGState() {
    saved_.push_back(state_);
    cairo_save(cairo_);
}

void CGContext::restoreGState() {
    if (saved_.empty()) {
        return;
    }
    state_ = saved_.back();
    saved_.pop_back();
    cairo_restore(cairo_);
    applyTransform();
}

void CGContext::setShadow(CGSize offset, CGFloat blur, const std::shared_ptr<UIColor>& color) {
    if (!color || color->alpha() <= 0) {
        state_.shadow.reset();
        return;
    }
    state_.shadow = CGShadow{offset, blur, *color};
}

void CGContext::translateBy(CGFloat tx, CGFloat ty) {
    state_.ctm = state_.ctm.translatedBy(tx, ty);
    applyTransform();
}

void CGContext::scaleBy(CGFloat sx, CGFloat sy) {
    state_.ctm = state_.ctm.scaledBy(sx, sy);
    applyTransform();
}

void CGContext::concatenateCTM(const CGAffineTransform& transform) {
    state_.ctm = transform.concatenating(state_.ctm);
    applyTransform();
}

bool CGContext::transformIsUsable() const {
    const CGAffineTransform& m = state_.ctm;
    double determinant = m.a * m.d - m.b * m.c;
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty) && std::isfinite(determinant) &&
           determinant != 0;
}

// Cairo refuses a matrix it cannot invert for good, so such a transform stays ours alone and
// paints nothing until it is restored away.
void CGContext::applyTransform() {
    if (!transformIsUsable()) {
        return;
    }
    CGAffineTransform device = state_.ctm.concatenating(CGAffineTransform::scale(scale_, scale_));
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, device.a, device.b, device.c, device.d, device.tx, device.ty);
    cairo_set_matrix(cairo_, &matrix);
}

void CGContext::clipToPath(const UIBezierPath& path) {
    if (!transformIsUsable() || !appendPath(cairo_, path)) {
        state_.clippedAway = true;
        return;
    }
    setFillRule(cairo_, path);
    cairo_clip(cairo_);
}

void CGContext::clipToRect(CGRect rect) {
    clipToPath(*UIBezierPath::bezierPathWithRect(rect));
}

CGRect CGContext::clipBoundingBox() const {
    if (!canPaint()) {
        return {};
    }
    double x1, y1, x2, y2;
    cairo_clip_extents(cairo_, &x1, &y1, &x2, &y2);
    return {x1, y1, x2 - x1, y2 - y1};
}

void CGContext::fillPath(const UIBezierPath& path) {
    UIColor color = state_.fill;
    paint([&](cairo_t* cairo) {
        if (appendPath(cairo, path)) {
            setFillRule(cairo, path);
            setSource(cairo, color);
            cairo_fill(cairo);
        }
    });
}

void CGContext::fillRect(CGRect rect) {
    fillPath(*UIBezierPath::bezierPathWithRect(rect));
}

void CGContext::strokePath(const UIBezierPath& path) {
    UIColor color = state_.stroke;
    double width = std::isfinite(path.lineWidth()) ? std::max(0.0, path.lineWidth()) : 0;
    paint([&](cairo_t* cairo) {
        if (appendPath(cairo, path)) {
            cairo_set_line_width(cairo, width);
            setSource(cairo, color);
            cairo_stroke(cairo);
        }
    });
}

void CGContext::drawLinearGradient(const CGGradient& gradient, CGPoint start, CGPoint end) {
    if (!isFinite(start) || !isFinite(end)) {
        return;
    }
    paint([&](cairo_t* cairo) {
        cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
        for (const auto& stop : gradient.stops()) {
            cairo_pattern_add_color_stop_rgba(
                pattern, clampUnit(stop.location), clampUnit(stop.color.red()),
                clampUnit(stop.color.green()), clampUnit(stop.color.blue()),
                clampUnit(stop.color.alpha()));
        }
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
        cairo_set_source(cairo, pattern);
        cairo_paint(cairo);
        cairo_pattern_destroy(pattern);
    });
}

void CGContext::paint(const std::function<void(cairo_t*)>& painter) {
    if (!canPaint()) {
        return;
    }
    if (state_.shadow) {
        paintWithShadow(painter, *state_.shadow);
        return;
    }
    cairo_save(cairo_);
    painter(cairo_);
    cairo_restore(cairo_);
}

// Cairo has no shadows: the painting is recorded to learn where its ink lands, and only that
// part, with room for the blur, is laid into a layer whose blurred coverage goes down in the
// shadow's colour at the offset before the layer itself. Blurring just the ink keeps a small
// shadowed shape cheap in a large context.
void CGContext::paintWithShadow(const std::function<void(cairo_t*)>& painter,
                                const CGShadow& shadow) {
    double offsetX = shadow.offset.width * scale_;
    double offsetY = shadow.offset.height * scale_;
    double sigma = std::max(0.0, shadow.blur) * scale_ / 2;
    if (!std::isfinite(offsetX) || !std::isfinite(offsetY) || !std::isfinite(sigma)) {
        return;
    }
    double x1, y1, x2, y2;
    cairo_save(cairo_);
    cairo_identity_matrix(cairo_);
    cairo_clip_extents(cairo_, &x1, &y1, &x2, &y2);
    cairo_restore(cairo_);
    double margin = std::ceil(3 * sigma) + 1;
    // What can reach the clip: the clip itself, and where the shadow of a shape comes from.
    cairo_rectangle_t reach{std::floor(std::min(x1, x1 - offsetX - margin)),
                            std::floor(std::min(y1, y1 - offsetY - margin)), 0, 0};
    reach.width = std::ceil(std::max(x2, x2 - offsetX + margin)) - reach.x;
    reach.height = std::ceil(std::max(y2, y2 - offsetY + margin)) - reach.y;
    if (reach.width <= 0 || reach.height <= 0) {
        return;
    }

    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &reach);
    cairo_t* recorder = cairo_create(recording);
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo_, &matrix);
    cairo_set_matrix(recorder, &matrix);
    painter(recorder);
    cairo_destroy(recorder);
    double inkX, inkY, inkWidth, inkHeight;
    cairo_recording_surface_ink_extents(recording, &inkX, &inkY, &inkWidth, &inkHeight);
    int left = static_cast<int>(std::floor(std::max(inkX, reach.x) - margin));
    int top = static_cast<int>(std::floor(std::max(inkY, reach.y) - margin));
    int right =
        static_cast<int>(std::ceil(std::min(inkX + inkWidth, reach.x + reach.width) + margin));
    int bottom =
        static_cast<int>(std::ceil(std::min(inkY + inkHeight, reach.y + reach.height) + margin));
    if (inkWidth <= 0 || inkHeight <= 0 || right <= left || bottom <= top) {
        cairo_surface_destroy(recording);
        return;
    }

    cairo_surface_t* layer =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top);
    cairo_t* layerCairo = cairo_create(layer);
    cairo_set_source_surface(layerCairo, recording, -left, -top);
    cairo_paint(layerCairo);
    cairo_destroy(layerCairo);
    cairo_surface_destroy(recording);

    cairo_surface_t* mask = AlphaBlur::blurredAlpha(layer, sigma);
    cairo_save(cairo_);
    cairo_identity_matrix(cairo_);
    if (mask) {
        setSource(cairo_, shadow.color);
        cairo_mask_surface(cairo_, mask, left + offsetX, top + offsetY);
        cairo_surface_destroy(mask);
    }
    cairo_set_source_surface(cairo_, layer, left, top);
    cairo_paint(cairo_);
    cairo_restore(cairo_);
    cairo_surface_destroy(layer);
}
