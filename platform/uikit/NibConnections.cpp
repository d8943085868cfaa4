#include "platform/uikit/NibConnections.h"

NibConnections::Result NibConnections::connectOutlet(UIViewController& owner,
                                                     const std::string& name,
                                                     const std::shared_ptr<UIView>& object) const {
    auto outlet = outlets_.find(name);
    return outlet == outlets_.end() ? Result::unknownName : outlet->second(owner, object);
}

NibConnections::Result NibConnections::connectAction(UIViewController& owner,
                                                     const std::string& selector,
                                                     UIControl& control,
                                                     UIControlEvents events) const {
    auto action = actions_.find(selector);
    return action == actions_.end() ? Result::unknownName : action->second(owner, control, events);
}
