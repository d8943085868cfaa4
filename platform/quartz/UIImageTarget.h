#pragma once

#include <memory>

class UIImage;

// Something that shows an image it is handed, as an image view does.
class UIImageTarget {
public:
    virtual ~UIImageTarget() = default;
    virtual void setImage(std::shared_ptr<UIImage> image) = 0;
};
