#include "platform/uikit/CAMediaTimingFunction.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

double bezier(double s, double p1, double p2) {
    double inverse = 1 - s;
    return 3 * inverse * inverse * s * p1 + 3 * inverse * s * s * p2 + s * s * s;
}

}  // namespace

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithName(
    const std::string& name) {
    struct ControlPoints {
        double c1x, c1y, c2x, c2y;
    };
    static const std::map<std::string, ControlPoints> named = {
        {kCAMediaTimingFunctionLinear, {0, 0, 1, 1}},
        {kCAMediaTimingFunctionEaseIn, {0.42, 0, 1, 1}},
        {kCAMediaTimingFunctionEaseOut, {0, 0, 0.58, 1}},
        {kCAMediaTimingFunctionEaseInEaseOut, {0.42, 0, 0.58, 1}},
        {kCAMediaTimingFunctionDefault, {0.25, 0.1, 0.25, 1}},
    };
    auto entry = named.find(name);
    if (entry == named.end()) {
        return nullptr;
    }
    const ControlPoints& p = entry->second;
    return std::make_shared<CAMediaTimingFunction>(p.c1x, p.c1y, p.c2x, p.c2y);
}

CAMediaTimingFunction::CAMediaTimingFunction(double c1x, double c1y, double c2x, double c2y)
    : c1x_(std::clamp(c1x, 0.0, 1.0)), c1y_(c1y), c2x_(std::clamp(c2x, 0.0, 1.0)), c2y_(c2y) {}

// The curve's x grows monotonically with its parameter when the control x values lie in
// 0...1, so bisection finds the parameter for a time fraction without fail.
double CAMediaTimingFunction::progressAtTime(double timeFraction) const {
    double t = std::isfinite(timeFraction) ? std::clamp(timeFraction, 0.0, 1.0) : 1.0;
    double low = 0;
    double high = 1;
    for (int step = 0; step < 50; ++step) {
        double middle = (low + high) / 2;
        if (bezier(middle, c1x_, c2x_) < t) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return bezier((low + high) / 2, c1y_, c2y_);
}
