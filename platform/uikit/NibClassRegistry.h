#pragma once

#include <functional>
#include <memory>
#include <string>

class NSCoder;
class UIView;
class UIViewController;

// The classes an interface file may name, each with the coder initialiser that builds it.
// UIView, UIControl, UILabel, UIButton, UIImageView and UIViewController are known from the
// start; other classes register before a file naming them is loaded (a static library's
// static initialisers may never run, so register from code that runs).
class NibClassRegistry {
public:
    using ViewFactory = std::function<std::shared_ptr<UIView>(const NSCoder& coder)>;
    using ViewControllerFactory =
        std::function<std::shared_ptr<UIViewController>(const NSCoder& coder)>;

    NibClassRegistry() = delete;

    // A later registration of a name replaces the earlier one.
    static void registerViewClass(const std::string& name, ViewFactory factory);
    template <class View>
    static void registerViewClass(const std::string& name) {
        registerViewClass(name, [](const NSCoder& coder) -> std::shared_ptr<UIView> {
            return std::make_shared<View>(coder);
        });
    }
    // The factory may give null when the coder's values do not make a controller.
    static void registerViewControllerClass(const std::string& name, ViewControllerFactory factory);
    template <class Controller>
    static void registerViewControllerClass(const std::string& name) {
        registerViewControllerClass(name,
                                    [](const NSCoder& coder) -> std::shared_ptr<UIViewController> {
                                        return std::make_shared<Controller>(coder);
                                    });
    }

    static bool isViewClassRegistered(const std::string& name);
    // Null for a name that is not registered.
    static std::shared_ptr<UIView> makeView(const std::string& name, const NSCoder& coder);
    static std::shared_ptr<UIViewController> makeViewController(const std::string& name,
                                                                const NSCoder& coder);
};
