#pragma once

#include <memory>
#include <string>

inline const std::string kCAMediaTimingFunctionLinear = "linear";
inline const std::string kCAMediaTimingFunctionEaseIn = "easeIn";
inline const std::string kCAMediaTimingFunctionEaseOut = "easeOut";
inline const std::string kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline const std::string kCAMediaTimingFunctionDefault = "default";

// The pacing of an animation: a cubic Bézier curve from (0, 0) to (1, 1) that maps the share of
// the duration elapsed to the share of the change shown.
class CAMediaTimingFunction {
public:
    // Null for a name that is none of the five above.
    static std::shared_ptr<CAMediaTimingFunction> functionWithName(const std::string& name);

    CAMediaTimingFunction(double c1x, double c1y, double c2x, double c2y);

    // For a time fraction in 0...1 (clamped), the progress fraction.
    double progressAtTime(double timeFraction) const;

private:
    double c1x_, c1y_, c2x_, c2y_;
};
