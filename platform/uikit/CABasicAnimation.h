#pragma once

#include <memory>
#include <string>

#include "platform/uikit/CAPropertyAnimation.h"

// From one value to another. Without a from-value it starts from what the layer shows when it
// is added; without a to-value it runs to the layer's model value.
class CABasicAnimation : public CAPropertyAnimation {
public:
    static std::shared_ptr<CABasicAnimation> animationWithKeyPath(std::string keyPath);

    explicit CABasicAnimation(std::string keyPath) : CAPropertyAnimation(std::move(keyPath)) {}

    const CAValue& fromValue() const { return fromValue_; }
    void setFromValue(CAValue value) { fromValue_ = std::move(value); }
    const CAValue& toValue() const { return toValue_; }
    void setToValue(CAValue value) { toValue_ = std::move(value); }

    void willStartFromValue(const CAValue& shownValue) override;
    CAValue valueAtTime(double time, const CAValue& modelValue) const override;
    std::shared_ptr<CAAnimation> copy() const override;

private:
    CAValue fromValue_;
    CAValue toValue_;
};
