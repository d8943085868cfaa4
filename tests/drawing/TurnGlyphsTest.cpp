#include <gtest/gtest.h>

#include <vector>

#include "drawing/ZelvanoStyleKit.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIGraphics.h"
#include "platform/quartz/UIImage.h"
#include "platform/quartz/UIImageTarget.h"
#include "tests/drawing/KitArtwork.h"

namespace {

using Kit = ZelvanoStyleKit;

// Each glyph with its extent and telling points: probes inside its shapes (full white, or half
// white on the other road) and just outside them.
struct GlyphCase {
    const char* name;
    void (*draw)();
    std::shared_ptr<UIImage> (*image)();
    CGRect extent;
    std::vector<CGPoint> white;
    std::vector<CGPoint> halfWhite;
    std::vector<CGPoint> empty;
};

CGRect span(CGFloat x0, CGFloat x1, CGFloat y0, CGFloat y1) {
    return {x0, y0, x1 - x0, y1 - y0};
}

const std::vector<GlyphCase>& glyphCases() {
    static const std::vector<GlyphCase> cases = {
        {"UTurnLeft",
         Kit::drawUTurnLeft,
         Kit::imageOfUTurnLeft,
         span(16, 57, 17, 59),
         {{52.2, 57}, {27.7, 40}, {27.65, 51.5}, {40, 21.8}},
         {},
         {{46.4, 57}, {58, 57}, {27.65, 55}, {39.9, 45}, {40, 30}}},
        {"ExitRight",
         Kit::drawExitRight,
         Kit::imageOfExitRight,
         span(28, 69.41, 18.97, 61.43),
         {{62, 28}, {32.8, 60.5}},
         {{36, 22}, {30, 30}},
         {{45, 58}, {28, 17.5}, {70.5, 24.76}, {33, 17.5}}},
        {"MergeRight",
         Kit::drawMergeRight,
         Kit::imageOfMergeRight,
         span(23, 55.53, 13, 62),
         {{28.2, 57.1}, {39.09, 20}},
         {{50.3, 56.4}},
         {{39.09, 12}, {24, 50}, {57, 56}, {50, 45}}},
        {"UTurnRight",
         Kit::drawUTurnRight,
         Kit::imageOfUTurnRight,
         span(22, 63, 17, 59),
         {{26.8, 57}, {51.3, 40}, {51.35, 51.5}},
         {},
         {{32.6, 57}, {21, 57}, {51.35, 55}, {39.1, 45}}},
        {"VTIDestination",
         Kit::drawVTIDestination,
         Kit::imageOfVTIDestination,
         span(24, 53, 18, 62),
         {{38.5, 22}, {38.5, 55}, {27, 32.5}},
         {},
         {{38.5, 31.75}, {38.5, 63}, {23, 32}}},
        {"HardLeft",
         Kit::drawHardLeft,
         Kit::imageOfHardLeft,
         span(17, 51, 19, 61),
         {{46.3, 58}, {26.16, 38.94}, {47, 21}},
         {},
         {{40.5, 58}, {52, 58}, {16, 46}, {46.5, 18}}},
        {"HardRight",
         Kit::drawHardRight,
         Kit::imageOfHardRight,
         span(31, 65, 19, 61),
         {{35.7, 58}, {55.84, 38.94}, {35, 21}},
         {},
         {{41.5, 58}, {30, 58}, {66, 46}, {35.5, 18}}},
        {"TurnLeft",
         Kit::drawTurnLeft,
         Kit::imageOfTurnLeft,
         span(16, 58, 19, 61),
         {{52.9, 58}, {42, 31.45}, {28.68, 31.45}},
         {},
         {{46.8, 58}, {59, 58}, {15, 31.45}, {40, 25.3}, {40, 37.6}}},
        {"VTIDestinationLeft",
         Kit::drawVTIDestinationLeft,
         Kit::imageOfVTIDestinationLeft,
         span(10, 69, 21, 59),
         {{56.06, 24}, {56.06, 50}, {33, 40}, {18, 40}},
         {},
         {{56.06, 32.88}, {41.2, 40}, {9, 40}, {56.06, 60}}},
        {"SlightRight",
         Kit::drawSlightRight,
         Kit::imageOfSlightRight,
         span(29, 62, 19, 61),
         {{33.7, 58}, {52.4, 25.65}},
         {},
         {{28, 58}, {39.4, 58}, {63, 19}, {55, 45}}},
        {"TurnRight",
         Kit::drawTurnRight,
         Kit::imageOfTurnRight,
         span(22, 64, 17, 59),
         {{27.1, 56}, {38, 29.45}, {51.32, 29.45}},
         {},
         {{33.2, 56}, {21, 56}, {65, 29.45}, {40, 23.3}, {40, 35.6}}},
        {"Merge",
         Kit::drawMerge,
         Kit::imageOfMerge,
         span(23, 56.3, 13, 62),
         {{51, 57}, {39.64, 20}},
         {{28.3, 56.4}},
         {{39.64, 12}, {56, 50}, {22, 56}}},
        {"ExitLeft",
         Kit::drawExitLeft,
         Kit::imageOfExitLeft,
         span(17, 57.41, 18.97, 61.43),
         {{28.18, 28.3}, {52.7, 60.5}},
         {{55, 30}, {49.5, 22}},
         {{40, 58}, {57.4, 17.5}, {16, 24.76}}},
        {"RightAtTheFork",
         Kit::drawRightAtTheFork,
         Kit::imageOfRightAtTheFork,
         span(26, 55.9, 12, 64.36),
         {{48.98, 22.16}, {38, 63}},
         {{29.5, 25}},
         {{25, 25}, {56.5, 12}, {30, 10}, {48, 50}}},
        {"VTIDestinationRight",
         Kit::drawVTIDestinationRight,
         Kit::imageOfVTIDestinationRight,
         span(13, 72, 24, 62),
         {{25.94, 27}, {25.94, 53}, {49, 43}, {64, 43}},
         {},
         {{25.94, 35.88}, {40.8, 43}, {73, 43}, {25.94, 63}}},
        {"SlightLeft",
         Kit::drawSlightLeft,
         Kit::imageOfSlightLeft,
         span(14, 47, 19, 61),
         {{42.3, 58}, {23.6, 25.65}},
         {},
         {{48, 58}, {36.6, 58}, {13, 19}, {21, 45}}},
        {"LeftAtTheFork",
         Kit::drawLeftAtTheFork,
         Kit::imageOfLeftAtTheFork,
         span(23, 52.9, 13, 65.36),
         {{29.92, 23.16}, {40.9, 64}},
         {{49.4, 26}},
         {{53.9, 26}, {22.4, 13}, {48.9, 11}, {30.9, 51}}},
        {"Forward",
         Kit::drawForward,
         Kit::imageOfForward,
         span(29, 50, 18, 60),
         {{39.5, 50}, {39.53, 28}},
         {},
         {{34, 50}, {45, 50}, {39.53, 17}, {29.5, 28}}},
    };
    return cases;
}

struct GlyphAtScale {
    GlyphCase glyph;
    CGFloat scale;
};

std::vector<GlyphAtScale> glyphsAtScales() {
    std::vector<GlyphAtScale> all;
    for (CGFloat scale : {1.0, 4.0}) {
        for (const GlyphCase& glyph : glyphCases()) {
            all.push_back({glyph, scale});
        }
    }
    return all;
}

void PrintTo(const GlyphAtScale& c, std::ostream* out) {
    *out << c.glyph.name << " at scale " << c.scale;
}

class TurnGlyph : public testing::TestWithParam<GlyphAtScale> {};

TEST_P(TurnGlyph, InkFillsItsExtentAndTellingPoints) {
    const GlyphCase& glyph = GetParam().glyph;
    CGFloat scale = GetParam().scale;
    auto image = ImageProbe::render({80, 80}, scale, [&](CGContext&) { glyph.draw(); });

    auto ink = ImageProbe::inkBounds(*image, 1);
    ASSERT_TRUE(ink);
    CGFloat pixel = 1 / scale;
    EXPECT_NEAR(ink->minX(), glyph.extent.minX(), pixel + 0.02);
    EXPECT_NEAR(ink->maxX(), glyph.extent.maxX(), pixel + 0.02);
    EXPECT_NEAR(ink->minY(), glyph.extent.minY(), pixel + 0.02);
    EXPECT_NEAR(ink->maxY(), glyph.extent.maxY(), pixel + 0.02);

    for (CGPoint p : glyph.white) {
        auto probe = ImageProbe::at(*image, p.x, p.y);
        EXPECT_TRUE(KitArtwork::near(probe, {1, 1, 1, 1}))
            << "white at (" << p.x << ", " << p.y << ") " << KitArtwork::describe(probe);
    }
    for (CGPoint p : glyph.halfWhite) {
        auto probe = ImageProbe::at(*image, p.x, p.y);
        EXPECT_TRUE(KitArtwork::near(probe, {1, 1, 1, 0.5}))
            << "half white at (" << p.x << ", " << p.y << ") " << KitArtwork::describe(probe);
    }
    for (CGPoint p : glyph.empty) {
        EXPECT_EQ(ImageProbe::alphaAt(*image, p.x, p.y), 0)
            << "empty at (" << p.x << ", " << p.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Glyphs, TurnGlyph, testing::ValuesIn(glyphsAtScales()),
                         [](const auto& info) {
                             return std::string(info.param.glyph.name) + "AtScale" +
                                    std::to_string(static_cast<int>(info.param.scale));
                         });

TEST(TurnGlyph, RoutineLeavesItsWhiteFillSetAndNothingElseChanged) {
    UIGraphicsBeginImageContextWithOptions({80, 80}, false, 1);
    auto context = UIGraphicsGetCurrentContext();
    context->setFillColor({0, 0, 1, 1});
    Kit::drawExitRight();
    EXPECT_EQ(context->fillColor(), UIColor(1, 1, 1, 1));
    EXPECT_EQ(context->gStateDepth(), 0);
    EXPECT_TRUE(context->ctm().isIdentity());
    UIGraphicsEndImageContext();
}

TEST(TurnImage, IsRenderedOnceAtTheMainScreensScaleAndKept) {
    CGFloat previous = UIGraphicsMainScreenScale();
    UIGraphicsSetMainScreenScale(3);
    auto first = Kit::imageOfHardLeft();
    UIGraphicsSetMainScreenScale(1);
    auto second = Kit::imageOfHardLeft();
    UIGraphicsSetMainScreenScale(previous);

    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->size(), (CGSize{80, 80}));
    EXPECT_DOUBLE_EQ(first->scale(), 3);
    EXPECT_TRUE(first->isResizable());
    EXPECT_EQ(first->capInsets(), (UIEdgeInsets{0, 0, 0, 0}));
    EXPECT_EQ(first->resizingMode(), UIImageResizingMode::tile);
    EXPECT_EQ(ImageProbe::alphaAt(*first, 2, 2), 0);
    EXPECT_TRUE(KitArtwork::near(ImageProbe::at(*first, 46.3, 58), {1, 1, 1, 1}));
}

TEST(TurnImage, TheImageContextDoesNotOutliveTheRead) {
    UIGraphicsBeginImageContextWithOptions({5, 5}, false, 1);
    auto caller = UIGraphicsGetCurrentContext();
    Kit::imageOfForward();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), caller);
    UIGraphicsEndImageContext();
}

class RecordingTarget : public UIImageTarget {
public:
    explicit RecordingTarget(std::vector<std::pair<int, std::shared_ptr<UIImage>>>& log, int id)
        : log_(log), id_(id) {}
    void setImage(std::shared_ptr<UIImage> image) override { log_.emplace_back(id_, image); }

private:
    std::vector<std::pair<int, std::shared_ptr<UIImage>>>& log_;
    int id_;
};

TEST(TurnImageTargets, SettingAListHandsEachTargetTheImageInOrder) {
    std::vector<std::pair<int, std::shared_ptr<UIImage>>> log;
    auto one = std::make_shared<RecordingTarget>(log, 1);
    auto two = std::make_shared<RecordingTarget>(log, 2);
    Kit kit;
    kit.setTurnLeftTargets(Kit::ImageTargets{one, two});
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], std::make_pair(1, Kit::imageOfTurnLeft()));
    EXPECT_EQ(log[1], std::make_pair(2, Kit::imageOfTurnLeft()));

    Kit other;
    ASSERT_TRUE(other.turnLeftTargets());
    EXPECT_EQ(other.turnLeftTargets()->size(), 2u);
    EXPECT_EQ(other.turnLeftTargets()->front(), one);
    EXPECT_FALSE(other.turnRightTargets());
}

TEST(TurnImageTargets, AnEmptyListOrNoneIsStoredAndSendsNothing) {
    std::vector<std::pair<int, std::shared_ptr<UIImage>>> log;
    Kit kit;
    kit.setMergeTargets(Kit::ImageTargets{});
    ASSERT_TRUE(kit.mergeTargets());
    EXPECT_TRUE(kit.mergeTargets()->empty());
    kit.setMergeTargets(Kit::ImageTargets{std::make_shared<RecordingTarget>(log, 1)});
    kit.setMergeTargets(std::nullopt);
    EXPECT_FALSE(kit.mergeTargets());
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
