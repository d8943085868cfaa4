#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIViewController.h"

// The outlets and actions an interface file may connect on its owner, by name. A controller
// class offers them by overriding UIViewController::nibConnections() with a table that starts
// as a copy of its base class's and adds its own entries:
//
//     const NibConnections& nibConnections() const override {
//         static const NibConnections connections =
//             NibConnections(Base::nibConnections())
//                 .outlet("contentView", &Panel::contentView_)
//                 .action("cancelAction:", &Panel::cancelAction);
//         return connections;
//     }
class NibConnections {
public:
    enum class Result { connected, unknownName, mismatchedType, ownerNotShared };

    NibConnections() = default;

    // An outlet held in a member, strongly or weakly, or set through a setter. The object must
    // be of the member's class.
    template <class Owner, class Object>
    NibConnections& outlet(const std::string& name, std::shared_ptr<Object> Owner::*member) {
        return addOutlet<Owner, Object>(name,
                                        [member](Owner& owner, std::shared_ptr<Object> object) {
                                            owner.*member = std::move(object);
                                        });
    }
    template <class Owner, class Object>
    NibConnections& outlet(const std::string& name, std::weak_ptr<Object> Owner::*member) {
        return addOutlet<Owner, Object>(
            name,
            [member](Owner& owner, std::shared_ptr<Object> object) { owner.*member = object; });
    }
    template <class Owner, class Object>
    NibConnections& outlet(const std::string& name,
                           void (Owner::*setter)(std::shared_ptr<Object>)) {
        return addOutlet<Owner, Object>(name,
                                        [setter](Owner& owner, std::shared_ptr<Object> object) {
                                            (owner.*setter)(std::move(object));
                                        });
    }

    // An action: the owner's method becomes a target of the control for the events.
    template <class Owner>
    NibConnections& action(const std::string& selector, void (Owner::*method)(UIControl& sender)) {
        static_assert(std::is_base_of_v<UIViewController, Owner>);
        actions_[selector] = [method](UIViewController& owner, UIControl& control,
                                      UIControlEvents events) {
            auto typed = std::dynamic_pointer_cast<Owner>(owner.weak_from_this().lock());
            if (!typed) {
                return dynamic_cast<Owner*>(&owner) ? Result::ownerNotShared
                                                    : Result::mismatchedType;
            }
            control.addTarget(typed, method, events);
            return Result::connected;
        };
        return *this;
    }

    Result connectOutlet(UIViewController& owner, const std::string& name,
                         const std::shared_ptr<UIView>& object) const;
    Result connectAction(UIViewController& owner, const std::string& selector, UIControl& control,
                         UIControlEvents events) const;

private:
    using OutletSetter =
        std::function<Result(UIViewController& owner, const std::shared_ptr<UIView>& object)>;
    using ActionBinder =
        std::function<Result(UIViewController& owner, UIControl& control, UIControlEvents events)>;

    template <class Owner, class Object>
    NibConnections& addOutlet(const std::string& name,
                              std::function<void(Owner&, std::shared_ptr<Object>)> assign) {
        static_assert(std::is_base_of_v<UIViewController, Owner>);
        outlets_[name] = [assign = std::move(assign)](UIViewController& owner,
                                                      const std::shared_ptr<UIView>& object) {
            auto* typedOwner = dynamic_cast<Owner*>(&owner);
            auto typedObject = std::dynamic_pointer_cast<Object>(object);
            if (!typedOwner || (object && !typedObject)) {
                return Result::mismatchedType;
            }
            assign(*typedOwner, std::move(typedObject));
            return Result::connected;
        };
        return *this;
    }

    std::map<std::string, OutletSetter> outlets_;
    std::map<std::string, ActionBinder> actions_;
};
