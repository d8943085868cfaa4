#pragma once

#include <string>

#include "platform/uikit/CAAnimation.h"
#include "platform/uikit/CAValue.h"

// An animation of one layer property, named by its key (sub-key paths such as "position.x" are
// not supported).
class CAPropertyAnimation : public CAAnimation {
public:
    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }

    // Called as the layer starts running it, with the value shown at that moment.
    virtual void willStartFromValue(const CAValue& shownValue) = 0;
    // What the layer shows at the time, given its model value.
    virtual CAValue valueAtTime(double time, const CAValue& modelValue) const = 0;

protected:
    explicit CAPropertyAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}
    CAPropertyAnimation(const CAPropertyAnimation& other) = default;

private:
    std::string keyPath_;
};
