#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ZelvanoKit.h"
#include "interface/ZVMapStyle.h"

namespace {

class MapStyle : public testing::Test {
protected:
    void SetUp() override { ZelvanoKit::setMapStyleServer("tiles.example.com"); }
    void TearDown() override { ZelvanoKit::resetForTesting(); }
};

TEST_F(MapStyle, RawValuesAreTheStyleDocumentAddresses) {
    EXPECT_EQ(rawValue(ZVMapStyle::normal), "http://tiles.example.com/map-style.json?traffic=0");
    EXPECT_EQ(rawValue(ZVMapStyle::traffic), "http://tiles.example.com/map-style.json?traffic=1");

    ZelvanoKit::setMapStyleServer("http://127.0.0.1:8080");
    EXPECT_EQ(rawValue(ZVMapStyle::traffic), "http://127.0.0.1:8080/map-style.json?traffic=1");
}

TEST_F(MapStyle, FromRawValueComparesTheWholeTextExactly) {
    struct Case {
        std::string text;
        std::optional<ZVMapStyle> expected;
    };
    const std::vector<Case> cases = {
        {"http://tiles.example.com/map-style.json?traffic=1", ZVMapStyle::traffic},
        {"http://tiles.example.com/map-style.json?traffic=0", ZVMapStyle::normal},
        {"HTTP://TILES.EXAMPLE.COM/MAP-STYLE.JSON?TRAFFIC=1", std::nullopt},
        {"http://tiles.example.com/map-style.json?traffic=1/", std::nullopt},
        {"http://tiles.example.com/map-style.json/?traffic=1", std::nullopt},
        {"https://tiles.example.com/map-style.json?traffic=1", std::nullopt},
        {"tiles.example.com/map-style.json?traffic=1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromRawValue<ZVMapStyle>(c.text), c.expected) << c.text;
    }
}

}  // namespace
