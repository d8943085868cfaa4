#include "platform/mapview/MapGeometryRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/mapview/MapLineSimplifier.h"
#include "platform/mapview/MapPaintStyle.h"
#include "platform/mapview/MapStyleLayer.h"
#include "platform/mapview/MapTile.h"

namespace {

using Type = MapStyleLayer::Type;
using GeometryType = VectorTileFeature::GeometryType;

// Points a line is drawn beyond the view's edges, past any cap or join.
constexpr double kLineMargin = 64;
// Line points closer than this to the last one drawn are left out: half a pixel at 2x.
constexpr double kLineTolerance = 0.25;

CGRect expanded(CGRect area, double margin) {
    return {area.minX() - margin, area.minY() - margin, area.width() + 2 * margin,
            area.height() + 2 * margin};
}

// Sutherland-Hodgman against the rectangle, one edge at a time.
std::vector<CGPoint> clipPolygon(std::vector<CGPoint> polygon, CGRect clip) {
    auto edge = [&](auto inside, auto cross) {
        std::vector<CGPoint> out;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            CGPoint a = polygon[i];
            CGPoint b = polygon[(i + 1) % polygon.size()];
            if (inside(a)) {
                out.push_back(a);
                if (!inside(b))
                    out.push_back(cross(a, b));
            } else if (inside(b)) {
                out.push_back(cross(a, b));
            }
        }
        polygon = std::move(out);
    };
    auto atX = [](double x) {
        return [x](CGPoint a, CGPoint b) {
            double t = (x - a.x) / (b.x - a.x);
            return CGPoint{x, a.y + t * (b.y - a.y)};
        };
    };
    auto atY = [](double y) {
        return [y](CGPoint a, CGPoint b) {
            double t = (y - a.y) / (b.y - a.y);
            return CGPoint{a.x + t * (b.x - a.x), y};
        };
    };
    edge([&](CGPoint p) { return p.x >= clip.minX(); }, atX(clip.minX()));
    edge([&](CGPoint p) { return p.x <= clip.maxX(); }, atX(clip.maxX()));
    edge([&](CGPoint p) { return p.y >= clip.minY(); }, atY(clip.minY()));
    edge([&](CGPoint p) { return p.y <= clip.maxY(); }, atY(clip.maxY()));
    return polygon;
}

void addLines(cairo_t* cairo, const VectorTileFeature& feature, const CGAffineTransform& transform,
              CGRect area) {
    for (const auto& part : feature.geometry) {
        for (const auto& visible : MapLineSimplifier::visibleParts(
                 part, transform, expanded(area, kLineMargin), kLineTolerance)) {
            cairo_move_to(cairo, visible.front().x, visible.front().y);
            for (std::size_t i = 1; i < visible.size(); ++i) {
                cairo_line_to(cairo, visible[i].x, visible[i].y);
            }
        }
    }
}

void addParts(cairo_t* cairo, const VectorTileFeature& feature, const CGAffineTransform& transform,
              bool close) {
    for (const auto& part : feature.geometry) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            CGPoint point = transform.apply(part[i]);
            i == 0 ? cairo_move_to(cairo, point.x, point.y)
                   : cairo_line_to(cairo, point.x, point.y);
        }
        if (close && !part.empty()) {
            cairo_close_path(cairo);
        }
    }
}

cairo_line_cap_t capFrom(const std::string& name) {
    if (name == "round")
        return CAIRO_LINE_CAP_ROUND;
    if (name == "square")
        return CAIRO_LINE_CAP_SQUARE;
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t joinFrom(const std::string& name) {
    if (name == "round")
        return CAIRO_LINE_JOIN_ROUND;
    if (name == "bevel")
        return CAIRO_LINE_JOIN_BEVEL;
    return CAIRO_LINE_JOIN_MITER;
}

// Dashes are given in line widths.
void setDashes(cairo_t* cairo, const MapStyleLayer& layer, double width) {
    std::vector<double> dashes;
    for (const auto& length : layer.paintValues()["line-dasharray"].array()) {
        if (auto number = length.number(); number && *number >= 0) {
            dashes.push_back(*number * width);
        }
    }
    bool usable = !dashes.empty() &&
                  std::any_of(dashes.begin(), dashes.end(), [](double d) { return d > 0; });
    cairo_set_dash(cairo, usable ? dashes.data() : nullptr,
                   usable ? static_cast<int>(dashes.size()) : 0, 0);
}

void drawFill(cairo_t* cairo, const MapStyleLayer& layer, const VectorTileFeature& feature,
              const CGAffineTransform& transform, const MapEvaluationContext& context) {
    if (feature.type != GeometryType::polygon) {
        return;
    }
    addParts(cairo, feature, transform, true);
    double opacity = layer.paintNumber("fill-opacity", context, 1);
    MapColor color = layer.paintColor("fill-color", context, MapColor{});
    MapPaintStyle::setColor(cairo, color, opacity);
    auto outline = mapvalue::color(layer.paint("fill-outline-color", context));
    if (!outline) {
        cairo_fill(cairo);
        return;
    }
    cairo_fill_preserve(cairo);
    MapPaintStyle::setColor(cairo, *outline, opacity);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}

void drawLine(cairo_t* cairo, const MapStyleLayer& layer, const VectorTileFeature& feature,
              const CGAffineTransform& transform, const MapEvaluationContext& context,
              CGRect area) {
    if (feature.type == GeometryType::point) {
        return;
    }
    double width = layer.paintNumber("line-width", context, 1);
    if (width <= 0) {
        return;
    }
    if (feature.type == GeometryType::polygon) {
        addParts(cairo, feature, transform, true);
    } else {
        addLines(cairo, feature, transform, area);
    }
    MapPaintStyle::setColor(cairo, layer.paintColor("line-color", context, MapColor{}),
                            layer.paintNumber("line-opacity", context, 1));
    cairo_set_line_width(cairo, width);
    cairo_set_line_cap(cairo, capFrom(layer.layoutText("line-cap", context, "butt")));
    cairo_set_line_join(cairo, joinFrom(layer.layoutText("line-join", context, "miter")));
    setDashes(cairo, layer, width);
    cairo_stroke(cairo);
}

void drawCircles(cairo_t* cairo, const MapStyleLayer& layer, const VectorTileFeature& feature,
                 const CGAffineTransform& transform, const MapEvaluationContext& context) {
    if (feature.type != GeometryType::point) {
        return;
    }
    double radius = layer.paintNumber("circle-radius", context, 5);
    double opacity = layer.paintNumber("circle-opacity", context, 1);
    MapColor color = layer.paintColor("circle-color", context, MapColor{});
    double strokeWidth = layer.paintNumber("circle-stroke-width", context, 0);
    MapColor strokeColor = layer.paintColor("circle-stroke-color", context, MapColor{});
    for (const auto& part : feature.geometry) {
        for (CGPoint point : part) {
            CGPoint centre = transform.apply(point);
            cairo_new_sub_path(cairo);
            cairo_arc(cairo, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
            MapPaintStyle::setColor(cairo, color, opacity);
            if (strokeWidth <= 0) {
                cairo_fill(cairo);
                continue;
            }
            cairo_fill_preserve(cairo);
            MapPaintStyle::setColor(cairo, strokeColor, opacity);
            cairo_set_line_width(cairo, strokeWidth);
            cairo_stroke(cairo);
        }
    }
}

// The tile's own square, within the view: features repeat in the buffer around it, and the
// neighbour draws them.
void clipToArea(cairo_t* cairo, const MapDrawnTile& tile, CGRect area) {
    double size = tile.area.unitSize();
    std::vector<CGPoint> corners{{tile.area.unitX(), tile.area.unitY()},
                                 {tile.area.unitX() + size, tile.area.unitY()},
                                 {tile.area.unitX() + size, tile.area.unitY() + size},
                                 {tile.area.unitX(), tile.area.unitY() + size}};
    for (auto& corner : corners) {
        corner = tile.unitToView.apply(corner);
    }
    auto visible = clipPolygon(std::move(corners), expanded(area, 1));
    for (std::size_t i = 0; i < visible.size(); ++i) {
        i == 0 ? cairo_move_to(cairo, visible[i].x, visible[i].y)
               : cairo_line_to(cairo, visible[i].x, visible[i].y);
    }
    cairo_close_path(cairo);
    cairo_clip(cairo);
}

}  // namespace

void MapGeometryRenderer::draw(cairo_t* cairo, const MapStyleLayer& layer, const MapDrawnTile& tile,
                               double zoom, CGRect area) {
    const auto& vector = tile.tile->vector();
    const VectorTileLayer* data = vector ? vector->layer(layer.sourceLayer()) : nullptr;
    if (!data) {
        return;
    }
    CGAffineTransform transform = tile.tileToView(data->extent);
    cairo_save(cairo);
    clipToArea(cairo, tile, area);
    for (const auto& feature : data->features) {
        MapEvaluationContext context{zoom, &feature};
        if (!layer.passesFilter(context)) {
            continue;
        }
        cairo_new_path(cairo);
        switch (layer.type()) {
            case Type::fill:
                drawFill(cairo, layer, feature, transform, context);
                break;
            case Type::line:
                drawLine(cairo, layer, feature, transform, context, area);
                break;
            case Type::circle:
                drawCircles(cairo, layer, feature, transform, context);
                break;
            default:
                break;
        }
    }
    cairo_restore(cairo);
}
