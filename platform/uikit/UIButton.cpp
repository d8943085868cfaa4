#include "platform/uikit/UIButton.h"

#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIFont.h"
#include "platform/uikit/NSCoder.h"
#include "platform/uikit/UILabel.h"

namespace {

constexpr CGFloat kVerticalPadding = 6;

template <class Value>
const Value* forState(const std::map<UIControlState, Value>& values, UIControlState state) {
    auto exact = values.find(state);
    if (exact != values.end()) {
        return &exact->second;
    }
    auto normal = values.find(UIControlStateNormal);
    return normal == values.end() ? nullptr : &normal->second;
}

}  // namespace

UIButton::UIButton(CGRect frame, std::shared_ptr<CALayer> layer)
    : UIControl(frame, std::move(layer)) {
    makeTitleLabel();
}

UIButton::UIButton(const NSCoder& coder, std::shared_ptr<CALayer> layer)
    : UIControl(coder, std::move(layer)) {
    makeTitleLabel();
    if (auto font = coder.decodeFontForKey("font")) {
        titleLabel_->setFont(std::move(font));
    }
    if (auto color = coder.decodeColorForKey("titleColor")) {
        titleColors_[UIControlStateNormal] = std::move(color);
    }
    if (auto title = coder.decodeStringForKey("title")) {
        titles_[UIControlStateNormal] = std::move(*title);
    }
    updateTitle();
}

void UIButton::makeTitleLabel() {
    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setFont(UIFont::fontWithName("HelveticaNeue-Bold", 15));
    titleLabel_->setTextAlignment(NSTextAlignment::center);
    addSubview(titleLabel_);
    updateTitle();
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const {
    const std::string* title = forState(titles_, state);
    return title ? std::optional<std::string>(*title) : std::nullopt;
}

void UIButton::setTitle(std::optional<std::string> title, UIControlState state) {
    if (title) {
        titles_[state] = std::move(*title);
    } else {
        titles_.erase(state);
    }
    updateTitle();
}

std::shared_ptr<UIColor> UIButton::titleColorForState(UIControlState state) const {
    const std::shared_ptr<UIColor>* color = forState(titleColors_, state);
    return color ? *color : UIColor::whiteColor();
}

void UIButton::setTitleColor(std::shared_ptr<UIColor> color, UIControlState state) {
    if (color) {
        titleColors_[state] = std::move(color);
    } else {
        titleColors_.erase(state);
    }
    updateTitle();
}

void UIButton::setEnabled(bool enabled) {
    UIControl::setEnabled(enabled);
    updateTitle();
}

void UIButton::setHighlighted(bool highlighted) {
    UIControl::setHighlighted(highlighted);
    updateTitle();
}

void UIButton::setSelected(bool selected) {
    UIControl::setSelected(selected);
    updateTitle();
}

void UIButton::updateTitle() {
    titleLabel_->setText(currentTitle().value_or(""));
    titleLabel_->setTextColor(titleColorForState(state()));
}

CGSize UIButton::sizeThatFits(CGSize size) const {
    CGSize title = titleLabel_->sizeThatFits(size);
    CGFloat lineHeight = titleLabel_->font() ? titleLabel_->font()->lineHeight() : 0;
    return {title.width, std::max(title.height, lineHeight) + 2 * kVerticalPadding};
}

void UIButton::layoutSubviews() {
    UIControl::layoutSubviews();
    CGRect area = bounds();
    titleLabel_->setFrame({0, 0, area.width(), area.height()});
}
