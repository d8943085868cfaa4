#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSONValue.h"

class UIView;
class UIViewController;

// Builds views from interface files: "<name>.nib" resources in a bundle, holding JSON.
//
// A nib for an owner lists its top-level views: {"objects": [view, ...]}. A view is an object
// with "class" (a class registered with NibClassRegistry), the values its coder initialiser
// reads (for every view "frame": [x, y, width, height], "backgroundColor": "#RRGGBBAA", ...),
// and optionally "subviews": [view, ...], "outlets": ["name", ...] (outlets of the owner that
// are set to this view) and "actions": [{"selector": "name:", "event": "touchUpInside"}, ...]
// (the owner's actions this control sends; the event defaults to "primaryActionTriggered").
//
// An interface file for a controller holds {"viewController": {"class": ..., values...,
// "view": view}}: the controller is made by its registered class from a coder of its values,
// and builds the view when its view loads.
//
// A missing or unreadable file, an unknown class, outlet or action, or a value of the wrong
// form is a console line; everything else is still built.
class NibLoader {
public:
    NibLoader() = delete;

    // The top-level views of the owner's nib, with its outlets and actions connected (the owner
    // may be null: then nothing is connected).
    static std::vector<std::shared_ptr<UIView>> loadNibNamed(const std::string& name,
                                                             const Bundle& bundle,
                                                             UIViewController* owner);
    // Null when the file or its controller's class cannot be found.
    static std::shared_ptr<UIViewController> instantiateViewController(const std::string& name,
                                                                       const Bundle& bundle);
    // One view with its subviews, connected to the owner; `source` names it in console lines.
    static std::shared_ptr<UIView> instantiateView(const JSONValue& description,
                                                   UIViewController* owner, const Bundle& bundle,
                                                   const std::string& source);
};
