#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/ZelvanoStyleKit.h"
#include "interface/ZVButton.h"
#include "interface/ZVInterfaceNibClasses.h"
#include "platform/quartz/UIImage.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/NSCoder.h"
#include "platform/uikit/NibClassRegistry.h"
#include "tests/drawing/KitArtwork.h"
#include "tests/platform/quartz/ImageProbe.h"

namespace {

using Kit = ZelvanoStyleKit;

class DrawnButton : public testing::Test {
protected:
    void SetUp() override { KitArtwork::useKitFonts(); }

    // What the button shows, and what the routine draws into the same bounds.
    static std::shared_ptr<UIImage> shown(ZVButton& button) {
        return ImageProbe::render(button.bounds().size, 1, [&](CGContext& context) {
            button.layer()->setContentsScale(1);
            button.layer()->setNeedsDisplay();
            button.layer()->renderInContext(context);
        });
    }
    static std::shared_ptr<UIImage> drawn(CGSize size, const std::function<void(CGRect)>& draw) {
        return ImageProbe::render(size, 1, [&](CGContext&) { draw({{0, 0}, size}); });
    }
};

TEST_F(DrawnButton, FirstStyleFlagPicksTheLook) {
    struct Case {
        const char* what;
        std::function<void(ZVButton&)> configure;
        std::function<void(CGRect)> expected;
    };
    const std::vector<Case> cases = {
        {"no flag: green at 12 points", [](ZVButton&) {},
         [](CGRect frame) { Kit::drawBigGreenButton(frame, 12, false, "Go"); }},
        {"red before close",
         [](ZVButton& button) {
             button.setClose(true);
             button.setRed(true);
         },
         [](CGRect frame) { Kit::drawBigRedButton(frame, 12, false, "Go"); }},
        {"white", [](ZVButton& button) { button.setWhite(true); },
         [](CGRect frame) { Kit::drawBigWhiteButton(frame, 12, false, "Go"); }},
        {"dark at 20 points",
         [](ZVButton& button) {
             button.setDark(true);
             button.setFontSize(20);
         },
         [](CGRect frame) { Kit::drawBigGrayButton(frame, 20, false, "Go"); }},
        {"resume ignores the font size",
         [](ZVButton& button) {
             button.setResumeNavigation(true);
             button.setFontSize(30);
         },
         [](CGRect frame) { Kit::drawResumeNavigationButton(frame, false); }},
        {"stop before close",
         [](ZVButton& button) {
             button.setStopNavigation(true);
             button.setClose(true);
         },
         [](CGRect frame) { Kit::drawStopNavigationButton(frame, false); }},
        {"close fitted into a wide frame", [](ZVButton& button) { button.setClose(true); },
         [](CGRect frame) { Kit::drawCloseButton(frame, Kit::ResizingBehavior::aspectFit); }},
        {"disabled: its own text",
         [](ZVButton& button) {
             button.setDisabledButtonText("Wait");
             button.setEnabled(false);
         },
         [](CGRect frame) { Kit::drawBigGreenButton(frame, 12, false, "Wait"); }},
        {"disabled without a text of its own", [](ZVButton& button) { button.setEnabled(false); },
         [](CGRect frame) { Kit::drawBigGreenButton(frame, 12, false, ""); }},
        {"highlighted", [](ZVButton& button) { button.UIControl::setHighlighted(true); },
         [](CGRect frame) { Kit::drawBigGreenButton(frame, 12, true, "Go"); }},
    };
    for (const auto& c : cases) {
        ZVButton button({0, 0, 200, 44});
        button.setButtonText("Go");
        c.configure(button);
        // The artwork alone: the dimming of a disabled button is its own test.
        button.setAlpha(1);
        EXPECT_EQ(shown(button)->pngData(), drawn({200, 44}, c.expected)->pngData()) << c.what;
    }
}

// A disabled button looks disabled at once, and a pressed one keeps that look.
TEST_F(DrawnButton, EnabledStateShowsAtOnceAndOnEveryHighlight) {
    struct Step {
        const char* what;
        std::function<void(ZVButton&)> change;
        double alpha;
        bool hidden;
    };
    const std::vector<Step> dimming = {
        {"disabled", [](ZVButton& b) { b.setEnabled(false); }, 0.5, false},
        {"pressed while disabled", [](ZVButton& b) { b.setHighlighted(true); }, 0.5, false},
        {"enabled", [](ZVButton& b) { b.setEnabled(true); }, 1.0, false},
        {"released", [](ZVButton& b) { b.setHighlighted(false); }, 1.0, false},
    };
    const std::vector<Step> hiding = {
        {"disabled", [](ZVButton& b) { b.setEnabled(false); }, 1.0, true},
        {"pressed while disabled", [](ZVButton& b) { b.setHighlighted(true); }, 1.0, true},
        {"enabled", [](ZVButton& b) { b.setEnabled(true); }, 1.0, false},
    };
    for (bool hideOnDisabled : {false, true}) {
        ZVButton button({0, 0, 200, 44});
        button.setHideOnDisabled(hideOnDisabled);
        for (const auto& step : hideOnDisabled ? hiding : dimming) {
            step.change(button);
            EXPECT_EQ(button.alpha(), step.alpha) << step.what << ", hiding " << hideOnDisabled;
            EXPECT_EQ(button.isHidden(), step.hidden) << step.what << ", hiding " << hideOnDisabled;
        }
    }

    ZVButton hides({0, 0, 200, 44});
    hides.setHideOnDisabled(true);
    hides.layer()->displayIfNeeded();
    hides.setHighlighted(true);
    EXPECT_FALSE(hides.layer()->needsDisplay()) << "no redraw for a highlight with hideOnDisabled";
}

TEST_F(DrawnButton, EverySettingAndLayoutPassRedraws) {
    ZVButton button({0, 0, 200, 44});
    const std::vector<std::function<void()>> changes = {
        [&] { button.setButtonText("Go"); },
        [&] { button.setDisabledButtonText("Wait"); },
        [&] { button.setFontSize(16); },
        [&] { button.setHideOnDisabled(true); },
        [&] { button.setRed(true); },
        [&] { button.setWhite(true); },
        [&] { button.setDark(true); },
        [&] { button.setResumeNavigation(true); },
        [&] { button.setStopNavigation(true); },
        [&] { button.setClose(true); },
        [&] { button.setEnabled(false); },
        [&] { button.layoutSubviews(); },
    };
    for (std::size_t index = 0; index < changes.size(); ++index) {
        button.layer()->displayIfNeeded();
        changes[index]();
        EXPECT_TRUE(button.layer()->needsDisplay()) << "change " << index;
    }
    EXPECT_TRUE(!button.isEnabled() && button.isHidden())
        << "hideOnDisabled applies to the next change of the enabled state";
}

TEST_F(DrawnButton, InterfaceFilesSetTheSettingsByName) {
    registerInterfaceNibClasses();
    NSCoder coder(JSONValue(nlohmann::json{{"frame", {0, 0, 120, 40}},
                                           {"buttonText", "Stop"},
                                           {"fontSize", 18},
                                           {"red", true},
                                           {"hideOnDisabled", true}}));
    auto view = NibClassRegistry::makeView("ZVButton", coder);
    auto button = std::dynamic_pointer_cast<ZVButton>(view);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->buttonText(), "Stop");
    EXPECT_EQ(button->fontSize(), 18);
    EXPECT_TRUE(button->red());
    EXPECT_TRUE(button->hideOnDisabled());
    EXPECT_FALSE(button->white());
    EXPECT_EQ(button->disabledButtonText(), std::nullopt);
    EXPECT_EQ(button->frame(), CGRect(0, 0, 120, 40));
}

}  // namespace
