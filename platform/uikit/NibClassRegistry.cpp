#include "platform/uikit/NibClassRegistry.h"

#include <map>
#include <mutex>

#include "platform/uikit/NSCoder.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

namespace {

template <class Class, class Base>
std::function<std::shared_ptr<Base>(const NSCoder&)> coderFactory() {
    return [](const NSCoder& coder) -> std::shared_ptr<Base> {
        return std::make_shared<Class>(coder);
    };
}

struct Classes {
    std::mutex mutex;
    std::map<std::string, NibClassRegistry::ViewFactory> views = {
        {"UIView", coderFactory<UIView, UIView>()},
        {"UIControl", coderFactory<UIControl, UIView>()},
        {"UILabel", coderFactory<UILabel, UIView>()},
        {"UIButton", coderFactory<UIButton, UIView>()},
        {"UIImageView", coderFactory<UIImageView, UIView>()},
    };
    std::map<std::string, NibClassRegistry::ViewControllerFactory> controllers = {
        {"UIViewController", coderFactory<UIViewController, UIViewController>()},
    };
};

Classes& classes() {
    static Classes instance;
    return instance;
}

}  // namespace

void NibClassRegistry::registerViewClass(const std::string& name, ViewFactory factory) {
    std::lock_guard lock(classes().mutex);
    classes().views[name] = std::move(factory);
}

void NibClassRegistry::registerViewControllerClass(const std::string& name,
                                                   ViewControllerFactory factory) {
    std::lock_guard lock(classes().mutex);
    classes().controllers[name] = std::move(factory);
}

bool NibClassRegistry::isViewClassRegistered(const std::string& name) {
    std::lock_guard lock(classes().mutex);
    return classes().views.count(name) != 0;
}

std::shared_ptr<UIView> NibClassRegistry::makeView(const std::string& name, const NSCoder& coder) {
    ViewFactory factory;
    {
        std::lock_guard lock(classes().mutex);
        auto entry = classes().views.find(name);
        if (entry == classes().views.end()) {
            return nullptr;
        }
        factory = entry->second;
    }
    return factory ? factory(coder) : nullptr;
}

std::shared_ptr<UIViewController> NibClassRegistry::makeViewController(const std::string& name,
                                                                       const NSCoder& coder) {
    ViewControllerFactory factory;
    {
        std::lock_guard lock(classes().mutex);
        auto entry = classes().controllers.find(name);
        if (entry == classes().controllers.end()) {
            return nullptr;
        }
        factory = entry->second;
    }
    return factory ? factory(coder) : nullptr;
}
