#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/corelocation/CLLocationManagerDelegate.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/URL.h"
#include "platform/mapview/MapCamera.h"
#include "platform/mapview/MapRenderer.h"
#include "platform/mapview/MapStyleDocument.h"
#include "platform/mapview/MapTileCache.h"
#include "platform/quartz/UIEdgeInsets.h"
#include "platform/uikit/UIView.h"

class CLLocationManager;
class MapAnnotation;
class MapTileLoader;
class MapUserLocation;
class URLSessionDataTask;
class UIButton;
class UILabel;

enum class MapUserTrackingMode { none, follow, followWithHeading, followWithCourse };

// Where a tracking camera keeps the user's marker in the visible area.
enum class MapAnnotationVerticalAlignment { center, top, bottom };

inline const std::string MapViewErrorDomain = "MapViewErrorDomain";

enum MapViewErrorCode : std::int64_t {
    // The style server answered with an HTTP status outside 200...299.
    MapViewErrorBadServerResponse = 1,
    // The answer was no JSON object.
    MapViewErrorUnreadableStyle = 2,
};

// A vector map that draws itself: the style document's layers from its vector, raster and
// GeoJSON sources, then its polylines and markers and the user's position, in a spherical
// Mercator view around its camera. It fetches its style over HTTP and keeps the document; a
// failed fetch is a console line. Tiles are fetched as the camera shows them, kept in memory
// and under the user's cache folder, and the map redraws as they arrive. It takes location
// fixes as a location manager's delegate and can follow them with its camera. Main thread only.
class MapView : public UIView, public CLLocationManagerDelegate {
public:
    static constexpr double minimumZoomLevel = 0;
    static constexpr double maximumZoomLevel = 22;
    // Seconds of an animated camera change, and of the glide to each new fix while tracking.
    static constexpr double cameraAnimationDuration = 0.3;
    static constexpr double trackingAnimationDuration = 0.5;

    // Bytes of decoded tiles each map view keeps in memory.
    static constexpr std::size_t tileCacheCapacity = 64u << 20;

    // The account's token for map services, a process-wide setting; kept in memory only and
    // never written out or logged. Tile and TileJSON requests carry it as their "access_token"
    // query item.
    static std::string accessToken();
    static void setAccessToken(std::string token);

    // Starts fetching the style at once. The constructor's assignment does not run
    // didSetStyleURL(): a subclass does not exist yet.
    explicit MapView(CGRect frame, std::optional<URL> styleURL = std::nullopt);
    // The view's values and "styleURL" (a text).
    explicit MapView(const NSCoder& coder);
    ~MapView() override;

    const std::optional<URL>& styleURL() const { return styleURL_; }
    // Drops a fetch under way, fetches the new style (none for an absent URL), then runs
    // didSetStyleURL().
    void setStyleURL(std::optional<URL> styleURL);
    // The last style document that loaded; the null value before.
    const JSONValue& style() const { return style_; }
    // Why the last fetch failed; nothing once one has succeeded.
    const std::optional<NSError>& styleLoadError() const { return styleLoadError_; }
    // The style as drawn.
    const MapStyleDocument& styleDocument() const { return styleDocument_; }
    // Tile fetches under way.
    std::size_t tileFetchesUnderWay() const;

    bool showsUserLocation() const { return showsUserLocation_; }
    // Each change runs validateLocationServices().
    void setShowsUserLocation(bool shows);
    // Present while showsUserLocation is on; a subclass may know the user's position otherwise.
    virtual const std::shared_ptr<MapUserLocation>& userLocation() const { return userLocation_; }
    MapUserTrackingMode userTrackingMode() const { return trackingMode_; }
    // With a fix, the camera moves to it at once (and, following the course, turns to it).
    void setUserTrackingMode(MapUserTrackingMode mode, bool animated = true);
    MapAnnotationVerticalAlignment userLocationVerticalAlignment() const { return alignment_; }
    void setUserLocationVerticalAlignment(MapAnnotationVerticalAlignment alignment,
                                          bool animated = false);
    // The location services the base validateLocationServices() runs; made on first need.
    const std::shared_ptr<CLLocationManager>& platformLocationManager() const {
        return locationManager_;
    }
    void setPlatformLocationManager(std::shared_ptr<CLLocationManager> manager);

    // The camera as set (an animation may still be moving toward it). The centre is the
    // coordinate at the middle of the area inside the content inset, or, while tracking, at
    // the user's marker.
    CLLocationCoordinate2D centerCoordinate() const;
    void setCenterCoordinate(CLLocationCoordinate2D coordinate, bool animated = false);
    void setCenterCoordinate(CLLocationCoordinate2D coordinate, double zoomLevel, bool animated);
    double zoomLevel() const;
    // Clamped to minimumZoomLevel...maximumZoomLevel.
    void setZoomLevel(double zoomLevel, bool animated = false);
    // Degrees clockwise from north that point up, in 0...360.
    double direction() const;
    void setDirection(double direction, bool animated = false);
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(UIEdgeInsets inset);
    // Through the camera as set.
    CGPoint convertCoordinateToPoint(CLLocationCoordinate2D coordinate) const;
    CLLocationCoordinate2D convertPointToCoordinate(CGPoint point) const;
    // What a drag of the map by the offset does: the map follows the finger and any user
    // tracking ends.
    void panByOffset(CGSize offset);

    const std::shared_ptr<UILabel>& logoView() const { return logoView_; }
    const std::shared_ptr<UIButton>& attributionButton() const { return attributionButton_; }

    // In the order added; an annotation is held once.
    const std::vector<std::shared_ptr<MapAnnotation>>& annotations() const { return annotations_; }
    void addAnnotation(std::shared_ptr<MapAnnotation> annotation);
    void addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    void removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);

    // Runs whenever the user-location display may need location services: at each change of
    // showsUserLocation and each move to or from a window. The base starts the platform
    // location manager, with this view as its delegate, while the user location is shown in a
    // window, and stops it otherwise.
    virtual void validateLocationServices();
    // Runs after each assignment of the style URL.
    virtual void didSetStyleURL();

    // The newest fix becomes the user location (ignored while it is not shown); a tracking
    // camera glides to it.
    using CLLocationManagerDelegate::locationManager;
    void locationManager(CLLocationManager& manager,
                         const std::vector<std::shared_ptr<CLLocation>>& locations) override;

    void didMoveToWindow() override;
    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

private:
    struct StyleFetch {
        MapView* view;
    };
    struct CameraPacing {
        double duration;
        bool linear;
    };
    // Explicit camera changes ease in and out; the glide to each tracked fix is linear, so
    // that a stream of fixes moves the map evenly.
    static constexpr CameraPacing cameraPacing{cameraAnimationDuration, false};
    static constexpr CameraPacing trackingPacing{trackingAnimationDuration, true};

    void makeOrnaments();
    void fetchStyle();
    void styleDidLoad(const std::optional<std::string>& data, int statusCode,
                      const std::optional<NSError>& error);
    void styleDidFail(NSError error);
    void loadSourceDocuments();
    // Fetches a JSON document a source needs; `apply` runs on the main thread, unless the style
    // has changed meanwhile.
    void fetchSourceDocument(const std::string& url,
                             std::function<void(MapView&, const JSONValue&)> apply);

    CGRect contentArea() const;
    CGPoint anchorPoint() const;
    MapCamera cameraFromLayer(const CALayer& layer) const;
    MapCamera camera() const;
    // Keeps the map in place while the point that the camera's coordinate sits at moves.
    void keepMapInPlace(CGPoint oldAnchorPoint);
    void moveCamera(CLLocationCoordinate2D anchor, double zoomLevel, double direction,
                    bool animated, const CameraPacing& pacing);
    void followUserLocation(bool animated, const CameraPacing& pacing);

    void drawMap(const MapCamera& camera);
    void drawPolylines(const MapCamera& camera) const;
    void drawPoints(const MapCamera& camera) const;
    void drawUserMarker(const MapCamera& camera) const;

    std::optional<URL> styleURL_;
    JSONValue style_;
    MapStyleDocument styleDocument_;
    std::optional<NSError> styleLoadError_;
    std::shared_ptr<StyleFetch> styleFetch_;
    std::shared_ptr<URLSessionDataTask> styleTask_;
    std::vector<std::shared_ptr<URLSessionDataTask>> sourceTasks_;
    MapTileCache tileCache_{tileCacheCapacity};
    std::shared_ptr<MapTileLoader> tileLoader_;
    MapRenderer::GeoJSONTiles geoJSONTiles_;
    bool cameraWasSet_ = false;

    bool showsUserLocation_ = false;
    std::shared_ptr<MapUserLocation> userLocation_;
    MapUserTrackingMode trackingMode_ = MapUserTrackingMode::none;
    MapAnnotationVerticalAlignment alignment_ = MapAnnotationVerticalAlignment::center;
    std::shared_ptr<CLLocationManager> locationManager_;
    UIEdgeInsets contentInset_;

    std::shared_ptr<UILabel> logoView_;
    std::shared_ptr<UIButton> attributionButton_;
    std::vector<std::shared_ptr<MapAnnotation>> annotations_;
};
