#include "platform/uikit/UIImageView.h"

#include "platform/quartz/UIImage.h"
#include "platform/uikit/NSCoder.h"

UIImageView::UIImageView(CGRect frame) : UIView(frame) {
    setUserInteractionEnabled(false);
}

UIImageView::UIImageView(std::shared_ptr<UIImage> image) : UIImageView(CGRect::zero()) {
    setImage(std::move(image));
    sizeToFit();
}

UIImageView::UIImageView(const NSCoder& coder) : UIView(coder) {
    if (!coder.containsValueForKey("userInteractionEnabled")) {
        setUserInteractionEnabled(false);
    }
    setImage(coder.decodeImageForKey("image"));
}

void UIImageView::setImage(std::shared_ptr<UIImage> image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

CGSize UIImageView::sizeThatFits(CGSize) const {
    return image_ ? image_->size() : CGSize{};
}

void UIImageView::drawRect(CGRect) {
    if (image_) {
        image_->drawInRect(bounds());
    }
}
