#include "platform/uikit/UIScreen.h"

#include "platform/quartz/UIGraphics.h"

UIScreen& UIScreen::mainScreen() {
    static UIScreen screen;
    return screen;
}

void UIScreen::setBounds(CGRect bounds) {
    CGRect standard = bounds.standardized();
    if (standard.width() > 0 && standard.height() > 0) {
        bounds_ = {0, 0, standard.width(), standard.height()};
    }
}

CGFloat UIScreen::scale() const {
    return UIGraphicsMainScreenScale();
}

void UIScreen::setScale(CGFloat scale) {
    UIGraphicsSetMainScreenScale(scale);
}
