#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UIControl.h"

class UILabel;

// A control with a title per state in a label laid out over its bounds. A state without a title
// or colour of its own uses the normal state's.
class UIButton : public UIControl {
public:
    explicit UIButton(CGRect frame = CGRect::zero(), std::shared_ptr<CALayer> layer = nullptr);
    // The control's values and "title", "titleColor" and "font", for the normal state.
    explicit UIButton(const NSCoder& coder, std::shared_ptr<CALayer> layer = nullptr);

    std::optional<std::string> titleForState(UIControlState state) const;
    void setTitle(std::optional<std::string> title, UIControlState state);
    // White unless set.
    std::shared_ptr<UIColor> titleColorForState(UIControlState state) const;
    void setTitleColor(std::shared_ptr<UIColor> color, UIControlState state);
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    // Its font is the titles' font ("HelveticaNeue-Bold" at 15 points unless set).
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

    void setEnabled(bool enabled) override;
    void setHighlighted(bool highlighted) override;
    void setSelected(bool selected) override;

    // The title's one-line size with 6 points above and below.
    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;

private:
    void makeTitleLabel();
    void updateTitle();

    std::shared_ptr<UILabel> titleLabel_;
    std::map<UIControlState, std::string> titles_;
    std::map<UIControlState, std::shared_ptr<UIColor>> titleColors_;
};
