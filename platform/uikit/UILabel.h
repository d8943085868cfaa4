#pragma once

#include <memory>
#include <string>

#include "platform/quartz/NSParagraphStyle.h"
#include "platform/uikit/UIView.h"

class UIFont;

// Text drawn in its bounds, centred vertically, on one line or wrapped over several. Touches
// pass through it unless user interaction is enabled.
class UILabel : public UIView {
public:
    explicit UILabel(CGRect frame = CGRect::zero());
    // The view's values and "text", "font", "textColor", "textAlignment" ("left", "center"
    // or "right") and "numberOfLines".
    explicit UILabel(const NSCoder& coder);

    // "HelveticaNeue-Bold" at 17 points, the platform font there is.
    static std::shared_ptr<UIFont> defaultFont();

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Null gives the default font.
    std::shared_ptr<UIFont> font() const;
    void setFont(std::shared_ptr<UIFont> font);
    // Null gives black.
    std::shared_ptr<UIColor> textColor() const;
    void setTextColor(std::shared_ptr<UIColor> color);
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    // 0: as many lines as the text needs; 1 draws one line, clipped at the bounds.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;

private:
    // Where a single line starts for its alignment, given the width it leaves free.
    CGFloat lineOffset(CGFloat spareWidth) const;

    std::string text_;
    std::shared_ptr<UIFont> font_;
    std::shared_ptr<UIColor> textColor_;
    NSTextAlignment textAlignment_ = NSTextAlignment::natural;
    int numberOfLines_ = 1;
};
