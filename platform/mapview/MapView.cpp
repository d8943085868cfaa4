#include "platform/mapview/MapView.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <mutex>
#include <numbers>

#include "platform/corelocation/CLLocationManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionDataTask.h"
#include "platform/mapview/MapAnnotation.h"
#include "platform/mapview/MapDiskTileCache.h"
#include "platform/mapview/MapGeoJSON.h"
#include "platform/mapview/MapLineSimplifier.h"
#include "platform/mapview/MapPolyline.h"
#include "platform/mapview/MapTile.h"
#include "platform/mapview/MapTileLoader.h"
#include "platform/mapview/MapUserLocation.h"
#include "platform/mapview/MapViewLayer.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/UIBezierPath.h"
#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIFont.h"
#include "platform/quartz/UIGraphics.h"
#include "platform/uikit/CABasicAnimation.h"
#include "platform/uikit/CAMediaTimingFunction.h"
#include "platform/uikit/NSCoder.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"

namespace {

// The share of the visible height between a top- or bottom-aligned marker and that edge.
constexpr double kAlignedMarkerInset = 0.15;
constexpr CGFloat kOrnamentMargin = 8;
constexpr CGFloat kAttributionSize = 20;
constexpr CGFloat kPolylineWidth = 5;
constexpr CGFloat kPinRadius = 7;
constexpr CGFloat kUserHaloRadius = 10;
constexpr CGFloat kUserDotRadius = 7;
// Route points closer than this to the last one drawn are left out: half a pixel at 2x.
constexpr CGFloat kRouteTolerance = 0.25;

std::mutex tokenMutex;
std::string& storedAccessToken() {
    static std::string token;
    return token;
}

std::shared_ptr<UIColor> defaultBackgroundColor() {
    return UIColor::colorWithRed(0.93, 0.93, 0.91, 1);
}

std::shared_ptr<UIColor> polylineColor() {
    return UIColor::colorWithRed(0.12, 0.44, 0.9, 1);
}

std::shared_ptr<UIColor> pinColor() {
    return UIColor::colorWithRed(0.9, 0.22, 0.21, 1);
}

std::shared_ptr<UIColor> userColor() {
    return UIColor::colorWithRed(0.1, 0.45, 0.91, 1);
}

CGPoint offsetBy(CGPoint point, double distance, double degreesFromUp) {
    double radians = degreesFromUp * std::numbers::pi / 180;
    return {point.x + distance * std::sin(radians), point.y - distance * std::cos(radians)};
}

std::shared_ptr<UIBezierPath> circle(CGPoint center, CGFloat radius) {
    return UIBezierPath::bezierPathWithOvalInRect(
        {center.x - radius, center.y - radius, 2 * radius, 2 * radius});
}

std::shared_ptr<const MapDiskTileCache> diskTileCache() {
    return std::make_shared<const MapDiskTileCache>(FileLocations::cachesDirectory() +
                                                    "/map-tiles");
}

std::optional<URL> styleURLFrom(const NSCoder& coder) {
    auto text = coder.decodeStringForKey("styleURL");
    return text ? URL::parse(*text) : std::nullopt;
}

}  // namespace

std::string MapView::accessToken() {
    std::lock_guard lock(tokenMutex);
    return storedAccessToken();
}

void MapView::setAccessToken(std::string token) {
    std::lock_guard lock(tokenMutex);
    storedAccessToken() = std::move(token);
}

MapView::MapView(CGRect frame, std::optional<URL> styleURL)
    : UIView(frame, std::make_shared<MapViewLayer>()), styleURL_(std::move(styleURL)) {
    tileLoader_ =
        std::make_shared<MapTileLoader>(tileCache_, diskTileCache(), [this] { setNeedsDisplay(); });
    makeOrnaments();
    fetchStyle();
    setNeedsDisplay();
}

MapView::MapView(const NSCoder& coder)
    : UIView(coder, std::make_shared<MapViewLayer>()), styleURL_(styleURLFrom(coder)) {
    tileLoader_ =
        std::make_shared<MapTileLoader>(tileCache_, diskTileCache(), [this] { setNeedsDisplay(); });
    makeOrnaments();
    fetchStyle();
    setNeedsDisplay();
}

MapView::~MapView() {
    if (styleTask_) {
        styleTask_->cancel();
    }
    for (const auto& task : sourceTasks_) {
        task->cancel();
    }
    if (locationManager_ && locationManager_->isUpdatingLocation()) {
        locationManager_->stopUpdatingLocation();
    }
}

void MapView::makeOrnaments() {
    logoView_ = std::make_shared<UILabel>(CGRect{0, 0, 64, 14});
    logoView_->setText("MapView");
    logoView_->setFont(UIFont::fontWithName("HelveticaNeue-Bold", 11));
    logoView_->setTextColor(UIColor::colorWithRed(0.3, 0.3, 0.3, 0.7));
    addSubview(logoView_);
    attributionButton_ =
        std::make_shared<UIButton>(CGRect{0, 0, kAttributionSize, kAttributionSize});
    attributionButton_->setTitle("i", UIControlStateNormal);
    attributionButton_->setTitleColor(UIColor::colorWithRed(0.3, 0.3, 0.3, 1),
                                      UIControlStateNormal);
    attributionButton_->setBackgroundColor(UIColor::colorWithRed(1, 1, 1, 0.7));
    attributionButton_->layer()->setCornerRadius(kAttributionSize / 2);
    addSubview(attributionButton_);
}

void MapView::setStyleURL(std::optional<URL> styleURL) {
    styleURL_ = std::move(styleURL);
    fetchStyle();
    didSetStyleURL();
}

void MapView::didSetStyleURL() {}

std::size_t MapView::tileFetchesUnderWay() const {
    return tileLoader_->fetchesUnderWay();
}

void MapView::fetchStyle() {
    if (styleTask_) {
        styleTask_->cancel();
        styleTask_.reset();
    }
    for (const auto& task : sourceTasks_) {
        task->cancel();
    }
    sourceTasks_.clear();
    styleFetch_ = std::make_shared<StyleFetch>(StyleFetch{this});
    if (!styleURL_) {
        return;
    }
    std::weak_ptr<StyleFetch> fetch = styleFetch_;
    styleTask_ = URLSession::shared().dataTask(
        URLRequest(*styleURL_),
        [fetch](std::optional<std::string> data, std::shared_ptr<const HTTPURLResponse> response,
                std::optional<NSError> error) {
            int status = response ? response->statusCode() : 0;
            DispatchQueue::main().async([fetch, data, status, error] {
                if (auto current = fetch.lock()) {
                    current->view->styleDidLoad(data, status, error);
                }
            });
        });
    styleTask_->resume();
}

void MapView::styleDidLoad(const std::optional<std::string>& data, int statusCode,
                           const std::optional<NSError>& error) {
    styleTask_.reset();
    if (error) {
        styleDidFail(*error);
        return;
    }
    if (statusCode < 200 || statusCode > 299) {
        styleDidFail(
            NSError(MapViewErrorDomain, MapViewErrorBadServerResponse,
                    {{NSLocalizedDescriptionKey,
                      "The style server answered " + std::to_string(statusCode) + " (" +
                          HTTPURLResponse::localizedStringForStatusCode(statusCode) + ")."}}));
        return;
    }
    JSONValue document = JSONValue::parse(data.value_or(""));
    if (!document.isObject()) {
        styleDidFail(
            NSError(MapViewErrorDomain, MapViewErrorUnreadableStyle,
                    {{NSLocalizedDescriptionKey, "The style document is not a JSON object."}}));
        return;
    }
    style_ = document;
    styleLoadError_.reset();
    styleDocument_ = MapStyleDocument(document);
    for (const auto& skipped : styleDocument_.skipped()) {
        std::cerr << "MapView: the style's " << skipped << " is not drawn.\n";
    }
    loadSourceDocuments();
    if (!cameraWasSet_) {
        if (auto center = styleDocument_.center()) {
            layer()->setValueForKey(center->latitude, MapViewLayer::centerLatitudeKey);
            layer()->setValueForKey(center->longitude, MapViewLayer::centerLongitudeKey);
        }
        if (auto zoom = styleDocument_.zoom()) {
            layer()->setValueForKey(std::clamp(*zoom, minimumZoomLevel, maximumZoomLevel),
                                    MapViewLayer::zoomLevelKey);
        }
    }
    setNeedsDisplay();
}

void MapView::loadSourceDocuments() {
    geoJSONTiles_.clear();
    for (const auto& [name, source] : styleDocument_.sources()) {
        if (source.type() == MapTileSource::Type::geojson && !source.dataURL()) {
            geoJSONTiles_[name] =
                std::make_shared<const MapTile>(MapGeoJSON::tileFrom(source.data()));
        } else if (auto url = source.type() == MapTileSource::Type::geojson
                                  ? source.dataURL()
                                  : source.tileJSONURL()) {
            fetchSourceDocument(*url, [name = name](MapView& view, const JSONValue& json) {
                auto& sources = view.styleDocument_.sources();
                auto found = sources.find(name);
                if (found == sources.end()) {
                    return;
                }
                if (found->second.type() == MapTileSource::Type::geojson) {
                    view.geoJSONTiles_[name] =
                        std::make_shared<const MapTile>(MapGeoJSON::tileFrom(json));
                } else {
                    found->second.applyTileJSON(json);
                }
            });
        }
    }
}

void MapView::fetchSourceDocument(const std::string& url,
                                  std::function<void(MapView&, const JSONValue&)> apply) {
    auto address = URL::parse(MapTileSource::withAccessToken(url, accessToken()));
    if (!address) {
        std::cerr << "MapView: the style's source address " << url << " is not a URL.\n";
        return;
    }
    std::weak_ptr<StyleFetch> fetch = styleFetch_;
    auto task = URLSession::shared().dataTask(
        URLRequest(*address), [fetch, url, apply](std::optional<std::string> data,
                                                  std::shared_ptr<const HTTPURLResponse> response,
                                                  std::optional<NSError> error) {
            int status = response ? response->statusCode() : 0;
            auto document = std::make_shared<std::optional<JSONValue>>(
                !error && status >= 200 && status <= 299 ? JSONValue::tryParse(data.value_or(""))
                                                         : std::nullopt);
            DispatchQueue::main().async([fetch, url, apply, document] {
                auto current = fetch.lock();
                if (!current) {
                    return;
                }
                if (!*document || !(*document)->isObject()) {
                    std::cerr << "MapView: the source document at " << url << " did not load.\n";
                    return;
                }
                apply(*current->view, **document);
                current->view->setNeedsDisplay();
            });
        });
    sourceTasks_.push_back(task);
    task->resume();
}

void MapView::styleDidFail(NSError error) {
    std::cerr << "MapView: the style at " << (styleURL_ ? styleURL_->absoluteString() : "")
              << " did not load: " << error.localizedDescription() << "\n";
    styleLoadError_ = std::move(error);
}

void MapView::setShowsUserLocation(bool shows) {
    if (shows == showsUserLocation_) {
        return;
    }
    showsUserLocation_ = shows;
    userLocation_ = shows ? std::make_shared<MapUserLocation>() : nullptr;
    setNeedsDisplay();
    validateLocationServices();
}

void MapView::setUserTrackingMode(MapUserTrackingMode mode, bool animated) {
    if (mode == trackingMode_) {
        return;
    }
    CGPoint oldAnchor = anchorPoint();
    trackingMode_ = mode;
    keepMapInPlace(oldAnchor);
    if (mode != MapUserTrackingMode::none) {
        followUserLocation(animated, cameraPacing);
    }
    setNeedsDisplay();
}

void MapView::setUserLocationVerticalAlignment(MapAnnotationVerticalAlignment alignment,
                                               bool animated) {
    CGPoint oldAnchor = anchorPoint();
    alignment_ = alignment;
    keepMapInPlace(oldAnchor);
    if (trackingMode_ != MapUserTrackingMode::none) {
        followUserLocation(animated, cameraPacing);
    }
    setNeedsDisplay();
}

void MapView::setPlatformLocationManager(std::shared_ptr<CLLocationManager> manager) {
    if (locationManager_ && locationManager_ != manager && locationManager_->isUpdatingLocation()) {
        locationManager_->stopUpdatingLocation();
    }
    locationManager_ = std::move(manager);
}

void MapView::validateLocationServices() {
    bool wanted = showsUserLocation_ && window() != nullptr;
    if (!wanted) {
        if (locationManager_ && locationManager_->isUpdatingLocation()) {
            locationManager_->stopUpdatingLocation();
        }
        return;
    }
    auto self = std::static_pointer_cast<MapView>(weak_from_this().lock());
    if (!self) {
        return;
    }
    if (!locationManager_) {
        locationManager_ = std::make_shared<CLLocationManager>();
    }
    locationManager_->setDelegate(std::shared_ptr<CLLocationManagerDelegate>(self));
    locationManager_->startUpdatingLocation();
}

void MapView::locationManager(CLLocationManager&,
                              const std::vector<std::shared_ptr<CLLocation>>& locations) {
    if (!userLocation_ || locations.empty() || !locations.back()) {
        return;
    }
    userLocation_->setLocation(locations.back());
    if (trackingMode_ != MapUserTrackingMode::none) {
        followUserLocation(true, trackingPacing);
    }
    setNeedsDisplay();
}

void MapView::didMoveToWindow() {
    UIView::didMoveToWindow();
    validateLocationServices();
}

CGRect MapView::contentArea() const {
    CGRect area = bounds();
    return {area.origin.x + contentInset_.left, area.origin.y + contentInset_.top,
            std::max(0.0, area.width() - contentInset_.left - contentInset_.right),
            std::max(0.0, area.height() - contentInset_.top - contentInset_.bottom)};
}

CGPoint MapView::anchorPoint() const {
    CGRect area = contentArea();
    CGPoint middle{area.midX(), area.midY()};
    if (trackingMode_ == MapUserTrackingMode::none) {
        return middle;
    }
    switch (alignment_) {
        case MapAnnotationVerticalAlignment::top:
            return {middle.x, area.minY() + area.height() * kAlignedMarkerInset};
        case MapAnnotationVerticalAlignment::bottom:
            return {middle.x, area.maxY() - area.height() * kAlignedMarkerInset};
        case MapAnnotationVerticalAlignment::center:
            break;
    }
    return middle;
}

MapCamera MapView::cameraFromLayer(const CALayer& layer) const {
    return {{layer.doubleForKey(MapViewLayer::centerLatitudeKey),
             layer.doubleForKey(MapViewLayer::centerLongitudeKey)},
            anchorPoint(),
            layer.doubleForKey(MapViewLayer::zoomLevelKey),
            layer.doubleForKey(MapViewLayer::directionKey)};
}

MapCamera MapView::camera() const {
    return cameraFromLayer(*layer());
}

CLLocationCoordinate2D MapView::centerCoordinate() const {
    return camera().anchorCoordinate;
}

void MapView::setCenterCoordinate(CLLocationCoordinate2D coordinate, bool animated) {
    moveCamera(coordinate, zoomLevel(), direction(), animated, cameraPacing);
}

void MapView::setCenterCoordinate(CLLocationCoordinate2D coordinate, double zoomLevel,
                                  bool animated) {
    moveCamera(coordinate, zoomLevel, direction(), animated, cameraPacing);
}

double MapView::zoomLevel() const {
    return camera().zoomLevel;
}

void MapView::setZoomLevel(double zoomLevel, bool animated) {
    moveCamera(centerCoordinate(), zoomLevel, direction(), animated, cameraPacing);
}

double MapView::direction() const {
    double degrees = std::fmod(camera().direction, 360);
    return degrees < 0 ? degrees + 360 : degrees;
}

void MapView::setDirection(double direction, bool animated) {
    moveCamera(centerCoordinate(), zoomLevel(), direction, animated, cameraPacing);
}

void MapView::setContentInset(UIEdgeInsets inset) {
    contentInset_ = inset;
    setNeedsLayout();
    setNeedsDisplay();
}

CGPoint MapView::convertCoordinateToPoint(CLLocationCoordinate2D coordinate) const {
    return camera().pointForCoordinate(coordinate);
}

CLLocationCoordinate2D MapView::convertPointToCoordinate(CGPoint point) const {
    return camera().coordinateForPoint(point);
}

void MapView::panByOffset(CGSize offset) {
    setUserTrackingMode(MapUserTrackingMode::none, false);
    MapCamera current = camera();
    CLLocationCoordinate2D anchor = current.coordinateForPoint(
        {current.anchorPoint.x - offset.width, current.anchorPoint.y - offset.height});
    moveCamera(anchor, current.zoomLevel, current.direction, false, cameraPacing);
}

void MapView::keepMapInPlace(CGPoint oldAnchorPoint) {
    MapCamera old = camera();
    old.anchorPoint = oldAnchorPoint;
    CLLocationCoordinate2D shown = old.coordinateForPoint(anchorPoint());
    auto target = layer();
    target->removeAnimationForKey(MapViewLayer::centerLatitudeKey);
    target->removeAnimationForKey(MapViewLayer::centerLongitudeKey);
    target->setValueForKey(shown.latitude, MapViewLayer::centerLatitudeKey);
    target->setValueForKey(shown.longitude, MapViewLayer::centerLongitudeKey);
}

void MapView::moveCamera(CLLocationCoordinate2D anchor, double zoomLevel, double direction,
                         bool animated, const CameraPacing& pacing) {
    cameraWasSet_ = true;
    auto target = layer();
    double shownDirection = target->presentationLayer()->doubleForKey(MapViewLayer::directionKey);
    double nearestDirection = shownDirection + std::remainder(direction - shownDirection, 360);
    auto timing = CAMediaTimingFunction::functionWithName(
        pacing.linear ? kCAMediaTimingFunctionLinear : kCAMediaTimingFunctionEaseInEaseOut);
    auto set = [&](const std::string& key, double value) {
        if (!animated) {
            target->removeAnimationForKey(key);
        } else if (target->doubleForKey(key) != value) {
            auto animation = CABasicAnimation::animationWithKeyPath(key);
            animation->setDuration(pacing.duration);
            animation->setTimingFunction(timing);
            target->addAnimation(animation, key);
        }
        target->setValueForKey(value, key);
    };
    set(MapViewLayer::centerLatitudeKey, anchor.latitude);
    set(MapViewLayer::centerLongitudeKey, anchor.longitude);
    set(MapViewLayer::zoomLevelKey, std::clamp(zoomLevel, minimumZoomLevel, maximumZoomLevel));
    set(MapViewLayer::directionKey, nearestDirection);
}

void MapView::followUserLocation(bool animated, const CameraPacing& pacing) {
    auto fix = userLocation_ ? userLocation_->location() : nullptr;
    if (!fix) {
        return;
    }
    double heading = camera().direction;
    if (trackingMode_ == MapUserTrackingMode::followWithCourse && fix->course() >= 0) {
        heading = fix->course();
    }
    moveCamera(fix->coordinate(), zoomLevel(), heading, animated, pacing);
}

void MapView::addAnnotation(std::shared_ptr<MapAnnotation> annotation) {
    addAnnotations({std::move(annotation)});
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
    for (const auto& annotation : annotations) {
        if (annotation &&
            std::find(annotations_.begin(), annotations_.end(), annotation) == annotations_.end()) {
            annotations_.push_back(annotation);
        }
    }
    setNeedsDisplay();
}

void MapView::removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
    removeAnnotations({annotation});
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
    std::erase_if(annotations_, [&](const auto& held) {
        return std::find(annotations.begin(), annotations.end(), held) != annotations.end();
    });
    setNeedsDisplay();
}

void MapView::layoutSubviews() {
    UIView::layoutSubviews();
    CGRect area = bounds();
    CGFloat bottom = area.maxY() - contentInset_.bottom - kOrnamentMargin;
    CGRect logo = logoView_->frame();
    logoView_->setFrame({area.minX() + contentInset_.left + kOrnamentMargin, bottom - logo.height(),
                         logo.width(), logo.height()});
    attributionButton_->setFrame(
        {area.maxX() - contentInset_.right - kOrnamentMargin - kAttributionSize,
         bottom - kAttributionSize, kAttributionSize, kAttributionSize});
}

void MapView::drawRect(CGRect) {
    MapCamera shown = cameraFromLayer(*layer()->presentationLayer());
    defaultBackgroundColor()->setFill();
    UIBezierPath::bezierPathWithRect(bounds())->fill();
    drawMap(shown);
    drawPolylines(shown);
    drawPoints(shown);
    drawUserMarker(shown);
}

void MapView::drawMap(const MapCamera& camera) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context || style_.isNull()) {
        return;
    }
    tileLoader_->request(MapRenderer::wantedTiles(styleDocument_, camera, bounds(), accessToken()));
    MapRenderer::draw(*context, styleDocument_, camera, bounds(), tileCache_, geoJSONTiles_);
}

// Only what crosses the view is drawn, at the screen's resolution, so a long route costs
// about what a short one does.
void MapView::drawPolylines(const MapCamera& camera) const {
    polylineColor()->setStroke();
    CGRect area = bounds();
    CGRect clip{area.minX() - kPolylineWidth, area.minY() - kPolylineWidth,
                area.width() + 2 * kPolylineWidth, area.height() + 2 * kPolylineWidth};
    CGAffineTransform unitToView = camera.unitToView();
    for (const auto& annotation : annotations_) {
        auto* polyline = dynamic_cast<const MapPolyline*>(annotation.get());
        if (!polyline || polyline->pointCount() < 2) {
            continue;
        }
        auto path = UIBezierPath::bezierPath();
        for (const auto& part :
             MapLineSimplifier::visibleParts(polyline->unitPoints(), polyline->unitChunkBounds(),
                                             unitToView, clip, kRouteTolerance)) {
            path->moveToPoint(part.front());
            for (std::size_t i = 1; i < part.size(); ++i) {
                path->addLineToPoint(part[i]);
            }
        }
        path->setLineWidth(kPolylineWidth);
        path->stroke();
    }
}

void MapView::drawPoints(const MapCamera& camera) const {
    for (const auto& annotation : annotations_) {
        if (dynamic_cast<const MapPolyline*>(annotation.get())) {
            continue;
        }
        CGPoint point = camera.pointForCoordinate(annotation->coordinate());
        UIColor::whiteColor()->setFill();
        circle(point, kPinRadius + 2)->fill();
        pinColor()->setFill();
        circle(point, kPinRadius)->fill();
    }
}

// A white halo, a course arrow when the course is known, and the dot.
void MapView::drawUserMarker(const MapCamera& camera) const {
    auto fix = userLocation_ ? userLocation_->location() : nullptr;
    if (!fix) {
        return;
    }
    CGPoint point = camera.pointForCoordinate(fix->coordinate());
    UIColor::whiteColor()->setFill();
    circle(point, kUserHaloRadius)->fill();
    userColor()->setFill();
    if (fix->course() >= 0) {
        double heading = fix->course() - camera.direction;
        auto arrow = UIBezierPath::bezierPath();
        arrow->moveToPoint(offsetBy(point, kUserHaloRadius + 7, heading));
        arrow->addLineToPoint(offsetBy(point, kUserHaloRadius, heading - 35));
        arrow->addLineToPoint(offsetBy(point, kUserHaloRadius, heading + 35));
        arrow->closePath();
        arrow->fill();
    }
    circle(point, kUserDotRadius)->fill();
}
