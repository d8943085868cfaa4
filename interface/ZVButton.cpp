#include "interface/ZVButton.h"

#include "drawing/ZelvanoStyleKit.h"
#include "platform/uikit/NSCoder.h"

ZVButton::ZVButton(CGRect frame) : UIButton(frame) {}

ZVButton::ZVButton(const NSCoder& coder) : UIButton(coder) {
    if (coder.containsValueForKey("buttonText")) {
        setButtonText(coder.decodeStringForKey("buttonText"));
    }
    if (coder.containsValueForKey("disabledButtonText")) {
        setDisabledButtonText(coder.decodeStringForKey("disabledButtonText"));
    }
    if (auto size = coder.decodeDoubleForKey("fontSize")) {
        setFontSize(*size);
    }
    const std::pair<const char*, void (ZVButton::*)(bool)> flags[] = {
        {"hideOnDisabled", &ZVButton::setHideOnDisabled},
        {"red", &ZVButton::setRed},
        {"white", &ZVButton::setWhite},
        {"dark", &ZVButton::setDark},
        {"resumeNavigation", &ZVButton::setResumeNavigation},
        {"stopNavigation", &ZVButton::setStopNavigation},
        {"close", &ZVButton::setClose},
    };
    for (const auto& [key, setter] : flags) {
        if (auto value = coder.decodeBoolForKey(key)) {
            (this->*setter)(*value);
        }
    }
}

template <class Value>
void ZVButton::store(Value& setting, Value value) {
    setting = std::move(value);
    setNeedsDisplay();
}

void ZVButton::setButtonText(std::optional<std::string> text) {
    store(buttonText_, std::move(text));
}

void ZVButton::setDisabledButtonText(std::optional<std::string> text) {
    store(disabledButtonText_, std::move(text));
}

void ZVButton::setFontSize(CGFloat size) {
    store(fontSize_, size);
}

void ZVButton::setHideOnDisabled(bool hide) {
    store(hideOnDisabled_, hide);
}

void ZVButton::setRed(bool red) {
    store(red_, red);
}

void ZVButton::setWhite(bool white) {
    store(white_, white);
}

void ZVButton::setDark(bool dark) {
    store(dark_, dark);
}

void ZVButton::setResumeNavigation(bool resumeNavigation) {
    store(resumeNavigation_, resumeNavigation);
}

void ZVButton::setStopNavigation(bool stopNavigation) {
    store(stopNavigation_, stopNavigation);
}

void ZVButton::setClose(bool close) {
    store(close_, close);
}

void ZVButton::setHighlighted(bool highlighted) {
    UIButton::setHighlighted(highlighted);
    applyEnabledState();
}

void ZVButton::setEnabled(bool enabled) {
    UIButton::setEnabled(enabled);
    applyEnabledState();
    // The text belongs to the enabled state, also when the button hides instead of dimming.
    setNeedsDisplay();
}

void ZVButton::applyEnabledState() {
    if (hideOnDisabled_) {
        setHidden(!isEnabled());
        return;
    }
    setAlpha(isEnabled() ? 1.0 : disabledAlpha);
    setNeedsDisplay();
}

void ZVButton::layoutSubviews() {
    UIButton::layoutSubviews();
    setNeedsDisplay();
}

void ZVButton::drawRect(CGRect) {
    const std::string text = (isEnabled() ? buttonText_ : disabledButtonText_).value_or("");
    const CGRect frame = bounds();
    const bool highlighted = isHighlighted();
    if (red_) {
        ZelvanoStyleKit::drawBigRedButton(frame, fontSize_, highlighted, text);
    } else if (white_) {
        ZelvanoStyleKit::drawBigWhiteButton(frame, fontSize_, highlighted, text);
    } else if (dark_) {
        ZelvanoStyleKit::drawBigGrayButton(frame, fontSize_, highlighted, text);
    } else if (resumeNavigation_) {
        ZelvanoStyleKit::drawResumeNavigationButton(frame, highlighted);
    } else if (stopNavigation_) {
        ZelvanoStyleKit::drawStopNavigationButton(frame, highlighted);
    } else if (close_) {
        ZelvanoStyleKit::drawCloseButton(frame, ZelvanoStyleKit::ResizingBehavior::aspectFit);
    } else {
        ZelvanoStyleKit::drawBigGreenButton(frame, fontSize_, highlighted, text);
    }
}
