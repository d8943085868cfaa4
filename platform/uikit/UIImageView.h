#pragma once

#include <memory>

#include "platform/quartz/UIImageTarget.h"
#include "platform/uikit/UIView.h"

// Shows an image stretched over its bounds. Touches pass through it unless user interaction is
// enabled.
class UIImageView : public UIView, public UIImageTarget {
public:
    explicit UIImageView(CGRect frame = CGRect::zero());
    // Sized to the image.
    explicit UIImageView(std::shared_ptr<UIImage> image);
    // The view's values and "image" (a PNG resource of the file's bundle, by name).
    explicit UIImageView(const NSCoder& coder);

    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) override;

    // The image's size in points.
    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;

private:
    std::shared_ptr<UIImage> image_;
};
