#include "platform/mapview/MapSymbolRenderer.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "platform/mapview/MapLabelPlacer.h"
#include "platform/mapview/MapStyleLayer.h"
#include "platform/mapview/MapTile.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/NSStringDrawing.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIFont.h"

namespace {

using GeometryType = VectorTileFeature::GeometryType;

// The platform's own face stands in for a style font that is not registered.
const std::string kFallbackFontName = "HelveticaNeue-Bold";
constexpr double kLabelPadding = 2;

struct Anchor {
    CGPoint point;
    // Radians, kept within a quarter turn of horizontal so the text reads upright.
    double angle = 0;
    // The straight stretch the label must fit on; none for a point.
    std::optional<double> room;
};

// "{name}" tokens filled from the feature's properties.
std::string substituteTokens(const std::string& text, const VectorTileFeature& feature) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        auto open = text.find('{', at);
        auto close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, open - at);
        auto found = feature.properties.find(text.substr(open + 1, close - open - 1));
        if (found != feature.properties.end()) {
            out += mapvalue::display(found->second);
        }
        at = close + 1;
    }
    return out;
}

// The part of the segment inside the view (Liang-Barsky); nothing when it misses.
std::optional<std::pair<CGPoint, CGPoint>> visiblePiece(CGPoint a, CGPoint b, CGRect view) {
    double t0 = 0;
    double t1 = 1;
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - view.minX(), view.maxX() - a.x, a.y - view.minY(),
                         view.maxY() - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) {
                return std::nullopt;
            }
            continue;
        }
        double t = q[i] / p[i];
        p[i] < 0 ? t0 = std::max(t0, t) : t1 = std::min(t1, t);
    }
    if (t0 >= t1) {
        return std::nullopt;
    }
    return std::pair{CGPoint{a.x + t0 * dx, a.y + t0 * dy}, CGPoint{a.x + t1 * dx, a.y + t1 * dy}};
}

// A line's label goes at the middle of its longest straight stretch within the view.
std::optional<Anchor> anchorFor(const VectorTileFeature& feature,
                                const CGAffineTransform& transform, CGRect view) {
    if (feature.type == GeometryType::point) {
        if (feature.geometry.empty() || feature.geometry[0].empty()) {
            return std::nullopt;
        }
        return Anchor{transform.apply(feature.geometry[0][0]), 0, std::nullopt};
    }
    if (feature.type != GeometryType::lineString) {
        return std::nullopt;
    }
    std::optional<Anchor> best;
    for (const auto& part : feature.geometry) {
        for (std::size_t i = 1; i < part.size(); ++i) {
            auto piece = visiblePiece(transform.apply(part[i - 1]), transform.apply(part[i]), view);
            if (!piece) {
                continue;
            }
            auto [from, to] = *piece;
            double length = std::hypot(to.x - from.x, to.y - from.y);
            if (best && length <= *best->room) {
                continue;
            }
            double angle = std::atan2(to.y - from.y, to.x - from.x);
            if (angle > std::numbers::pi / 2) {
                angle -= std::numbers::pi;
            } else if (angle <= -std::numbers::pi / 2) {
                angle += std::numbers::pi;
            }
            best = Anchor{{(from.x + to.x) / 2, (from.y + to.y) / 2}, angle, length};
        }
    }
    return best;
}

std::shared_ptr<UIFont> fontFor(const MapStyleLayer& layer, double size) {
    for (const auto& name : layer.layoutValues()["text-font"].array()) {
        if (auto font = UIFont::fontWithName(name.string().value_or(""), size)) {
            return font;
        }
    }
    return UIFont::fontWithName(kFallbackFontName, size);
}

// The axis-aligned box around the text turned about its centre.
CGRect rotatedBox(CGPoint centre, CGSize size, double angle) {
    double c = std::abs(std::cos(angle));
    double s = std::abs(std::sin(angle));
    double width = size.width * c + size.height * s + 2 * kLabelPadding;
    double height = size.width * s + size.height * c + 2 * kLabelPadding;
    return {centre.x - width / 2, centre.y - height / 2, width, height};
}

std::shared_ptr<UIColor> uiColor(const MapColor& color, double opacity) {
    return UIColor::colorWithRed(color.red, color.green, color.blue, color.alpha * opacity);
}

}  // namespace

void MapSymbolRenderer::draw(CGContext& context, const MapStyleLayer& layer,
                             const MapDrawnTile& tile, double zoom, CGRect viewBounds,
                             MapLabelPlacer& placer) {
    const auto& vector = tile.tile->vector();
    const VectorTileLayer* data = vector ? vector->layer(layer.sourceLayer()) : nullptr;
    if (!data) {
        return;
    }
    CGAffineTransform transform = tile.tileToView(data->extent);
    for (const auto& feature : data->features) {
        MapEvaluationContext evaluation{zoom, &feature};
        if (!layer.passesFilter(evaluation)) {
            continue;
        }
        std::string text =
            substituteTokens(layer.layoutText("text-field", evaluation, ""), feature);
        auto anchor = anchorFor(feature, transform, viewBounds);
        if (text.empty() || !anchor || !viewBounds.contains(anchor->point)) {
            continue;
        }
        auto font = fontFor(layer, layer.layoutNumber("text-size", evaluation, 16));
        if (!font) {
            continue;
        }
        double opacity = layer.paintNumber("text-opacity", evaluation, 1);
        NSStringAttributes attributes{
            font, uiColor(layer.paintColor("text-color", evaluation, MapColor{}), opacity),
            nullptr};
        CGSize size = sizeWithAttributes(text, attributes);
        if (anchor->room && size.width + 2 * kLabelPadding > *anchor->room) {
            continue;
        }
        CGRect box = rotatedBox(anchor->point, size, anchor->angle);
        bool inView = box.minX() >= viewBounds.minX() && box.maxX() <= viewBounds.maxX() &&
                      box.minY() >= viewBounds.minY() && box.maxY() <= viewBounds.maxY();
        if (!inView || !placer.place(text, box)) {
            continue;
        }
        context.saveGState();
        context.translateBy(anchor->point.x, anchor->point.y);
        double c = std::cos(anchor->angle);
        double s = std::sin(anchor->angle);
        context.concatenateCTM({c, s, -s, c, 0, 0});
        CGPoint origin{-size.width / 2, -size.height / 2};
        double halo = layer.paintNumber("text-halo-width", evaluation, 0);
        if (halo > 0) {
            NSStringAttributes haloAttributes = attributes;
            haloAttributes.foregroundColor = uiColor(
                layer.paintColor("text-halo-color", evaluation, MapColor{1, 1, 1, 0}), opacity);
            for (auto [dx, dy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) {
                drawAtPoint(text, {origin.x + dx * halo, origin.y + dy * halo}, haloAttributes);
            }
        }
        drawAtPoint(text, origin, attributes);
        context.restoreGState();
    }
}
