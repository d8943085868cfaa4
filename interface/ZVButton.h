#pragma once

#include <optional>
#include <string>

#include "platform/uikit/UIButton.h"

// A button that draws itself with the kit's artwork instead of a title: the big green button
// unless a style flag picks another look (the first flag set, in declaration order, wins). Every
// setting redraws the button. An interface file sets the settings by their names.
class ZVButton : public UIButton {
public:
    static constexpr CGFloat defaultFontSize = 12;
    static constexpr CGFloat disabledAlpha = 0.5;

    explicit ZVButton(CGRect frame = CGRect::zero());
    explicit ZVButton(const NSCoder& coder);

    // Drawn while enabled.
    const std::optional<std::string>& buttonText() const { return buttonText_; }
    void setButtonText(std::optional<std::string> text);
    // Drawn while disabled.
    const std::optional<std::string>& disabledButtonText() const { return disabledButtonText_; }
    void setDisabledButtonText(std::optional<std::string> text);
    // The big buttons' type size.
    CGFloat fontSize() const { return fontSize_; }
    void setFontSize(CGFloat size);
    // Hide the disabled button instead of dimming it, the next time the enabled or highlighted
    // state is set.
    bool hideOnDisabled() const { return hideOnDisabled_; }
    void setHideOnDisabled(bool hide);
    bool red() const { return red_; }
    void setRed(bool red);
    bool white() const { return white_; }
    void setWhite(bool white);
    bool dark() const { return dark_; }
    void setDark(bool dark);
    bool resumeNavigation() const { return resumeNavigation_; }
    void setResumeNavigation(bool resumeNavigation);
    bool stopNavigation() const { return stopNavigation_; }
    void setStopNavigation(bool stopNavigation);
    bool close() const { return close_; }
    void setClose(bool close);

    // Both apply the enabled state at once: hidden or dimmed as hideOnDisabled says.
    void setHighlighted(bool highlighted) override;
    void setEnabled(bool enabled) override;
    void layoutSubviews() override;
    // The whole bounds, whatever the rectangle.
    void drawRect(CGRect rect) override;

private:
    template <class Value>
    void store(Value& setting, Value value);
    void applyEnabledState();

    std::optional<std::string> buttonText_;
    std::optional<std::string> disabledButtonText_;
    CGFloat fontSize_ = defaultFontSize;
    bool hideOnDisabled_ = false;
    bool red_ = false;
    bool white_ = false;
    bool dark_ = false;
    bool resumeNavigation_ = false;
    bool stopNavigation_ = false;
    bool close_ = false;
};
