#include "platform/uikit/NibLoader.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>

#include "platform/uikit/NSCoder.h"
#include "platform/uikit/NibClassRegistry.h"
#include "platform/uikit/NibConnections.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

namespace {

struct NibContext {
    UIViewController* owner;
    const Bundle& bundle;
    std::string source;
};

void report(const NibContext& nib, const std::string& message) {
    std::cerr << "NibLoader: " << nib.source << ": " << message << "\n";
}

std::optional<UIControlEvents> eventNamed(const std::string& name) {
    static const std::map<std::string, UIControlEvents> events = {
        {"touchDown", UIControlEventTouchDown},
        {"touchUpInside", UIControlEventTouchUpInside},
        {"valueChanged", UIControlEventValueChanged},
        {"primaryActionTriggered", UIControlEventPrimaryActionTriggered},
    };
    auto event = events.find(name);
    return event == events.end() ? std::nullopt : std::optional<UIControlEvents>(event->second);
}

std::string describe(NibConnections::Result result) {
    switch (result) {
        case NibConnections::Result::unknownName:
            return "the owner has none by that name";
        case NibConnections::Result::mismatchedType:
            return "the owner or the object is not of the class it needs";
        case NibConnections::Result::ownerNotShared:
            return "the owner is not held in a shared_ptr";
        case NibConnections::Result::connected:
            break;
    }
    return "connected";
}

void connectOutlets(const NibContext& nib, const JSONValue& description,
                    const std::shared_ptr<UIView>& view) {
    for (const auto& outlet : description["outlets"].array()) {
        auto name = outlet.string();
        if (!name) {
            report(nib, "an outlet name is not a text: " + outlet.serialized().value_or(""));
            continue;
        }
        if (!nib.owner) {
            report(nib, "outlet \"" + *name + "\" not connected: there is no owner");
            continue;
        }
        auto result = nib.owner->nibConnections().connectOutlet(*nib.owner, *name, view);
        if (result != NibConnections::Result::connected) {
            report(nib, "outlet \"" + *name + "\" not connected: " + describe(result));
        }
    }
}

void connectActions(const NibContext& nib, const JSONValue& description, UIView& view) {
    for (const auto& action : description["actions"].array()) {
        auto selector = action["selector"].string();
        auto eventName = action["event"].string().value_or("primaryActionTriggered");
        auto event = eventNamed(eventName);
        auto* control = dynamic_cast<UIControl*>(&view);
        if (!selector || !event) {
            report(nib, "an action needs a \"selector\" and a known \"event\": " +
                            action.serialized().value_or(""));
            continue;
        }
        if (!control || !nib.owner) {
            report(nib, "action \"" + *selector + "\" not connected: " +
                            (control ? "there is no owner" : "its view is not a control"));
            continue;
        }
        auto result =
            nib.owner->nibConnections().connectAction(*nib.owner, *selector, *control, *event);
        if (result != NibConnections::Result::connected) {
            report(nib, "action \"" + *selector + "\" not connected: " + describe(result));
        }
    }
}

std::shared_ptr<UIView> buildView(const NibContext& nib, const JSONValue& description) {
    auto className = description["class"].string();
    if (!className) {
        report(nib, "a view without a \"class\" is left out");
        return nullptr;
    }
    NSCoder coder(description, nib.bundle, nib.source);
    auto view = NibClassRegistry::makeView(*className, coder);
    if (!view) {
        report(nib, NibClassRegistry::isViewClassRegistered(*className)
                        ? "class \"" + *className + "\" made no view; it is left out"
                        : "no class \"" + *className + "\" is registered; its view is left out");
        return nullptr;
    }
    for (const auto& subview : description["subviews"].array()) {
        if (auto built = buildView(nib, subview)) {
            view->addSubview(std::move(built));
        }
    }
    connectOutlets(nib, description, view);
    connectActions(nib, description, *view);
    return view;
}

JSONValue readNib(const std::string& name, const Bundle& bundle) {
    auto path = bundle.pathForResource(name, "nib");
    if (!path) {
        std::cerr << "NibLoader: there is no nib \"" << name << "\" in " << bundle.resourcePath()
                  << "\n";
        return {};
    }
    std::ifstream file(*path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    JSONValue document = JSONValue::parse(text);
    if (!document.isObject()) {
        std::cerr << "NibLoader: " << *path << " is not a JSON object\n";
        return {};
    }
    return document;
}

}  // namespace

std::vector<std::shared_ptr<UIView>> NibLoader::loadNibNamed(const std::string& name,
                                                             const Bundle& bundle,
                                                             UIViewController* owner) {
    std::vector<std::shared_ptr<UIView>> views;
    JSONValue document = readNib(name, bundle);
    NibContext nib{owner, bundle, name + ".nib"};
    for (const auto& description : document["objects"].array()) {
        if (auto view = buildView(nib, description)) {
            views.push_back(std::move(view));
        }
    }
    return views;
}

std::shared_ptr<UIViewController> NibLoader::instantiateViewController(const std::string& name,
                                                                       const Bundle& bundle) {
    JSONValue description = readNib(name, bundle)["viewController"];
    if (description.isNull()) {
        return nullptr;
    }
    auto className = description["class"].string().value_or("");
    NSCoder coder(description, bundle, name + ".nib");
    auto controller = NibClassRegistry::makeViewController(className, coder);
    if (!controller) {
        std::cerr << "NibLoader: " << name << ".nib: no view controller of class \"" << className
                  << "\" could be made\n";
    }
    return controller;
}

std::shared_ptr<UIView> NibLoader::instantiateView(const JSONValue& description,
                                                   UIViewController* owner, const Bundle& bundle,
                                                   const std::string& source) {
    return buildView({owner, bundle, source}, description);
}
