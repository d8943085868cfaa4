#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "routing/ZVFeatureCollection.h"
#include "routing/ZVPointShape.h"
#include "routing/ZVPolygon.h"
#include "tests/routing/JSONFragment.h"

namespace {

const std::string kSquare = "[[0, 0], [10, 0], [10, 10], [0, 10], [0, 0]]";
const std::string kSquareClockwise = "[[0, 0], [0, 10], [10, 10], [10, 0], [0, 0]]";
const std::string kHole = "[[3, 3], [7, 3], [7, 7], [3, 7], [3, 3]]";
const std::string kHoleClockwise = "[[3, 3], [3, 7], [7, 7], [7, 3], [3, 3]]";

std::string polygon(const std::string& rings) {
    return R"({"type": "Polygon", "coordinates": )" + rings + "}";
}

std::string collectionOf(const std::string& geometry) {
    return R"({"type": "FeatureCollection", "features": [{"type": "Feature", "geometry": )" +
           geometry + "}]}";
}

std::shared_ptr<ZVGeoJSONObject> area(const std::string& text) {
    return ZVGeoJSONObject::geoJSONObject(json(text));
}

CLLocationCoordinate2D at(double latitude, double longitude) {
    return CLLocationCoordinate2DMake(latitude, longitude);
}

// Five points on a circle joined every second one: the centre is wound twice.
std::string pentagram() {
    std::string ring = "[";
    for (int i = 0; i <= 5; ++i) {
        const double angle = M_PI / 2 + i * 4 * M_PI / 5;
        ring += (i ? ", [" : "[") + std::to_string(10 * std::cos(angle)) + ", " +
                std::to_string(10 * std::sin(angle)) + "]";
    }
    return "[" + ring + "]]";
}

TEST(AreaTest, SquareContainsWhatIsInsideWhicheverWayItIsWound) {
    struct Shape {
        const char* name;
        std::string rings;
    };
    for (const auto& [name, rings] : std::vector<Shape>{
             {"counter-clockwise", "[" + kSquare + "]"},
             {"clockwise", "[" + kSquareClockwise + "]"},
             {"with altitudes", "[[[0, 0, 5], [10, 0, 5], [10, 10, 5], [0, 10, 5], [0, 0, 5]]]"},
             {"not closed", "[[[0, 0], [10, 0], [10, 10], [0, 10]]]"},
             {"with unusable positions",
              "[[[0, 0], [], [1], [\"5\", 5], [10, 0], [10, 10], "
              "[0, 10], [0, 0]]]"},
         }) {
        auto collection = area(collectionOf(polygon(rings)));
        ASSERT_TRUE(collection) << name;
        EXPECT_TRUE(collection->contains(at(5, 5))) << name;
        EXPECT_TRUE(collection->contains(at(9.9, 0.1))) << name;
        EXPECT_FALSE(collection->contains(at(5, 15))) << name;
        EXPECT_FALSE(collection->contains(at(15, 5))) << name;
        EXPECT_FALSE(collection->contains(at(-0.1, 5))) << name;
    }
}

TEST(AreaTest, LaterRingsAreHolesWhicheverWayTheyAreWound) {
    for (const auto& hole : {kHole, kHoleClockwise}) {
        ZVPolygon withHole(json(polygon("[" + kSquare + ", " + hole + "]")));
        EXPECT_FALSE(withHole.contains(at(5, 5))) << hole;
        EXPECT_TRUE(withHole.contains(at(1, 1))) << hole;
        EXPECT_TRUE(withHole.contains(at(5, 8))) << hole;
        EXPECT_FALSE(withHole.contains(at(5, 15))) << hole;
    }
    // A hole does not add area outside the outer ring.
    ZVPolygon holeOutside(json(polygon("[" + kHole + ", " + kSquare + "]")));
    EXPECT_FALSE(holeOutside.contains(at(1, 1)));
    EXPECT_FALSE(holeOutside.contains(at(5, 5)));
}

TEST(AreaTest, RingsFollowTheNonZeroWindingRule) {
    ZVPolygon star(json(polygon(pentagram())));
    EXPECT_TRUE(star.contains(at(0, 0)));
    EXPECT_TRUE(star.contains(at(8, 0)));
    EXPECT_FALSE(star.contains(at(-9, -9)));

    ZVPolygon twice(
        json(polygon("[[[0, 0], [10, 0], [10, 10], [0, 10], [0, 0], [10, 0], "
                     "[10, 10], [0, 10], [0, 0]]]")));
    EXPECT_TRUE(twice.contains(at(5, 5)));
}

TEST(AreaTest, CollectionContainsWhatAnyOfItsFeaturesContains) {
    auto collection = area(R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "geometry": {"type": "Point", "coordinates": [25, 25]}},
        {"type": "Feature", "geometry": )" +
                           polygon("[" + kSquare + "]") + R"(},
        {"type": "Feature", "geometry": )" +
                           polygon("[[[20, 20], [30, 20], [30, 30], [20, 30]]]") + "}]}");
    EXPECT_TRUE(collection->contains(at(5, 5)));
    EXPECT_TRUE(collection->contains(at(25, 25)));
    EXPECT_FALSE(collection->contains(at(15, 15)));
    EXPECT_EQ(std::dynamic_pointer_cast<ZVFeatureCollection>(collection)->features().size(), 3u);
}

TEST(AreaTest, CollectionsWithoutPolygonFeaturesContainNothing) {
    const std::string square = polygon("[" + kSquare + "]");
    for (const auto& text : std::vector<std::string>{
             R"({"type": "FeatureCollection", "features": []})",
             R"({"type": "FeatureCollection"})",
             R"({"type": "FeatureCollection", "features": {"type": "Feature"}})",
             R"({"type": "FeatureCollection", "features": [{"type": "Feature"}]})",
             collectionOf(R"({"type": "Point", "coordinates": [5, 5]})"),
             collectionOf(R"({"type": "polygon", "coordinates": [)" + kSquare + "]}"),
             collectionOf(collectionOf(square)),
             R"({"type": "FeatureCollection", "features": [)" + square + "]}",
         }) {
        auto collection = area(text);
        ASSERT_TRUE(collection) << text;
        EXPECT_FALSE(collection->contains(at(5, 5))) << text;
    }
    auto unwrapped = std::dynamic_pointer_cast<ZVFeatureCollection>(
        area(R"({"type": "FeatureCollection", "features": [)" + square + R"(, 3, null]})"));
    EXPECT_TRUE(unwrapped->features().empty());
}

TEST(GeoJSONTest, FactoryBuildsTheClassThatTheTypeNames) {
    EXPECT_TRUE(
        std::dynamic_pointer_cast<ZVFeatureCollection>(area(R"({"type": "FeatureCollection"})")));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZVFeature>(area(R"({"type": "Feature"})")));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZVPolygon>(area(R"({"type": "Polygon"})")));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZVPointShape>(area(R"({"type": "Point"})")));
    for (const char* text : {R"({"type": "featurecollection"})", R"({"type": "MultiPolygon"})",
                             R"({"type": ""})", R"({"type": 1})", R"({})", R"("Feature")"}) {
        EXPECT_FALSE(area(text)) << text;
    }
    EXPECT_FALSE(ZVGeoJSONObject().type());
    EXPECT_EQ(ZVGeoJSONObject(json(R"({"type": "Point"})")).type(),
              ZVGeoJSONObject::ZVGeoJSONObjectType::point);
}

TEST(GeoJSONTest, PointHasACoordinateOnlyFromTwoNumbersAndNoArea) {
    struct Case {
        const char* coordinates;
        std::optional<CLLocationCoordinate2D> coordinate;
    };
    for (const auto& [coordinates, coordinate] : std::vector<Case>{
             {"[-118.25, 34.05]", at(34.05, -118.25)},
             {"[-118, 34, 100]", at(34, -118)},
             {R"(["-118.25", "34.05"])", std::nullopt},
             {"[-118.25]", std::nullopt},
             {"[]", std::nullopt},
             {"null", std::nullopt},
             {R"({"lon": 1, "lat": 2})", std::nullopt},
         }) {
        ZVPointShape point(
            json(std::string(R"({"type": "Point", "coordinates": )") + coordinates + "}"));
        EXPECT_EQ(point.coordinate(), coordinate) << coordinates;
        EXPECT_FALSE(point.contains(at(34.05, -118.25))) << coordinates;
    }
}

TEST(GeoJSONTest, PolygonRingsKeepEveryRingAndSkipUnusablePositions) {
    ZVPolygon shape(json(polygon(R"([[[1, 2], [], [3], [true, 4], [5, 6, 7]], 9, [], {"a": 1}])")));
    const auto rings = shape.coordinates();
    ASSERT_EQ(rings.size(), 4u);
    EXPECT_EQ(rings[0], (ZVPolygon::Ring{at(2, 1), at(6, 5)}));
    EXPECT_TRUE(rings[1].empty());
    EXPECT_TRUE(rings[2].empty());
    EXPECT_TRUE(rings[3].empty());
    EXPECT_TRUE(ZVPolygon().coordinates().empty());
}

TEST(GeoJSONTest, MalformedDocumentsContainNothingAndDoNotThrow) {
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    for (const auto& text : std::vector<std::string>{
             "",
             "not json",
             "[]",
             "null",
             "{",
             deep,
             R"({"type": "FeatureCollection", "features": "all"})",
             collectionOf(R"({"type": "Polygon", "coordinates": "square"})"),
             collectionOf(R"({"type": "Polygon", "coordinates": [[[null, null], [{}, []]]]})"),
             collectionOf(R"({"type": "Polygon"})"),
             collectionOf(R"({"type": "Polygon", "coordinates": [[]]})"),
             collectionOf(R"({"type": "Polygon", "coordinates": [[[5, 5]]]})"),
             collectionOf(R"({"type": "Feature", "geometry": )" + polygon("[" + kSquare + "]") +
                          "}"),
         }) {
        EXPECT_NO_THROW({
            auto value = JSONValue::parse(text);
            auto object = ZVGeoJSONObject::geoJSONObject(value);
            EXPECT_FALSE(object && object->contains(at(5, 5))) << text.substr(0, 80);
        }) << text.substr(0, 80);
    }
    // Edges whose arithmetic overflows give some answer, not a fault.
    EXPECT_NO_THROW(area(collectionOf(R"({"type": "Polygon", "coordinates":
        [[[1e308, 1e308], [-1e308, 1e308], [0, -1e308]]]})"))
                        ->contains(at(5, 5)));
}

}  // namespace
