#pragma once

#include <memory>

// The platform's values: left 0, centred 1, right 2.
enum class NSTextAlignment { left = 0, center = 1, right = 2, justified = 3, natural = 4 };

// Line settings of drawn text; only the alignment is taken into account (justified and natural
// lay out as left).
class NSParagraphStyle {
public:
    static std::shared_ptr<NSParagraphStyle> paragraphStyle() {
        return std::make_shared<NSParagraphStyle>();
    }

    NSTextAlignment alignment() const { return alignment_; }
    void setAlignment(NSTextAlignment alignment) { alignment_ = alignment; }

private:
    NSTextAlignment alignment_ = NSTextAlignment::natural;
};
