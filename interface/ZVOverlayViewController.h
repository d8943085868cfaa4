#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/uikit/UIViewController.h"

class UIControl;
class UITapGestureRecognizer;
class UIView;

// The base of the full-size panels laid over the navigation map. A panel's card comes from its
// nib; show(inView) lays the panel over a view and animates the card in, hide() fades the panel
// out and removes it. A shown panel keeps itself alive until its fade-out has ended. Panels
// decide nothing: their controls only run the closures their owner set. Main thread only.
class ZVOverlayViewController : public UIViewController {
public:
    // What a panel's control runs; the owner sets it.
    using Closure = std::function<void()>;

    static constexpr double animationDuration = 0.3;

    ZVOverlayViewController(std::optional<std::string> nibName, std::optional<Bundle> bundle);
    explicit ZVOverlayViewController(const NSCoder& coder);

    // The panel's card (a required outlet): the part that animates in.
    const std::shared_ptr<UIView>& contentView() const { return contentView_; }
    void setContentView(std::shared_ptr<UIView> view) { contentView_ = std::move(view); }
    // The panel itself while it is shown.
    const std::shared_ptr<ZVOverlayViewController>& retainedInstance() const {
        return retainedInstance_;
    }

    // Adds a tap recognizer to the root view.
    void viewDidLoad() override;
    // A tap on the root view; the base does nothing.
    virtual void tapGestureHandler(UITapGestureRecognizer& recognizer);

    // Covers the view with the panel, on top of its subviews, and animates the card in. A panel
    // whose nib lacks a required outlet is not shown (a console line says so): false.
    bool showInView(const std::shared_ptr<UIView>& view);
    // The base fades the card in.
    virtual void animateIn();
    // Fades the panel out; its root view leaves its superview when the fade ends.
    void hide();

    const NibConnections& nibConnections() const override;

protected:
    // An action whose closure is not set does nothing.
    static void runIfSet(const Closure& closure) {
        if (closure) {
            closure();
        }
    }
    // The outlets a panel cannot be shown without; the base needs its card.
    virtual bool hasRequiredOutlets() const { return contentView_ != nullptr; }

private:
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<ZVOverlayViewController> retainedInstance_;
};
