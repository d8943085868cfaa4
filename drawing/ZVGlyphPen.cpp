#include "drawing/ZVGlyphPen.h"

#include "platform/quartz/UIBezierPath.h"

ZVGlyphPen::ZVGlyphPen() : path_(UIBezierPath::bezierPath()) {}

ZVGlyphPen ZVGlyphPen::mirrored(CGFloat mirrorSum, CGFloat dx, CGFloat dy) {
    ZVGlyphPen pen = shifted(dx, dy);
    pen.mirror_ = true;
    pen.mirrorSum_ = mirrorSum;
    return pen;
}

ZVGlyphPen ZVGlyphPen::shifted(CGFloat dx, CGFloat dy) {
    ZVGlyphPen pen;
    pen.dx_ = dx;
    pen.dy_ = dy;
    return pen;
}

CGPoint ZVGlyphPen::map(CGFloat x, CGFloat y) const {
    return {(mirror_ ? mirrorSum_ - x : x) + dx_, y + dy_};
}

void ZVGlyphPen::move(CGFloat x, CGFloat y) {
    path_->moveToPoint(map(x, y));
}

void ZVGlyphPen::line(CGFloat x, CGFloat y) {
    path_->addLineToPoint(map(x, y));
}

void ZVGlyphPen::curve(CGFloat x, CGFloat y, CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y) {
    path_->addCurveToPoint(map(x, y), map(c1x, c1y), map(c2x, c2y));
}

void ZVGlyphPen::close() {
    path_->closePath();
}

std::shared_ptr<UIBezierPath> ZVGlyphPen::takePath() {
    auto path = path_;
    path_ = UIBezierPath::bezierPath();
    return path;
}
