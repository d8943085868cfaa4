#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/ZVBaseObject.h"
#include "core/ZVRawValue.h"
#include "routing/ZVHighway.h"

// The street that a turn leads into: its name, its class in the road network ("func"), how it
// joins the route ("connection"), its compass direction ("dir") and its highway ("hwy").
class ZVStreet : public ZVBaseObject {
public:
    enum class ZVStreetFunction {
        highway,
        localhighway,
        arterial,
        localarterial,
        residential,
        service,
        unknown,
    };

    enum class ZVStreetConnection {
        origin,
        offramp,
        onramp,
        interchange,
        connector,
        destination,
        unknown,
    };

    enum class ZVStreetDirection {
        north,
        south,
        east,
        west,
        unknown,
    };

    // Builds the highway once, from any "hwy" that is not null.
    explicit ZVStreet(JSONValue json);

    const std::shared_ptr<ZVHighway>& highway() const { return highway_; }
    std::optional<std::string> name() const;
    ZVStreetFunction function() const;
    ZVStreetConnection connection() const;
    ZVStreetDirection direction() const;

private:
    std::shared_ptr<ZVHighway> highway_;
};

template <>
struct ZVRawValues<ZVStreet::ZVStreetFunction> {
    using Function = ZVStreet::ZVStreetFunction;
    static constexpr std::pair<Function, std::string_view> table[] = {
        {Function::highway, "highway"},
        {Function::localhighway, "localhighway"},
        {Function::arterial, "arterial"},
        {Function::localarterial, "localarterial"},
        {Function::residential, "residential"},
        {Function::service, "service"},
        {Function::unknown, ""},
    };
};

template <>
struct ZVRawValues<ZVStreet::ZVStreetConnection> {
    using Connection = ZVStreet::ZVStreetConnection;
    static constexpr std::pair<Connection, std::string_view> table[] = {
        {Connection::origin, "origin"},
        {Connection::offramp, "offramp"},
        {Connection::onramp, "onramp"},
        {Connection::interchange, "interchange"},
        {Connection::connector, "connector"},
        {Connection::destination, "destination"},
        {Connection::unknown, ""},
    };
};

template <>
struct ZVRawValues<ZVStreet::ZVStreetDirection> {
    using Direction = ZVStreet::ZVStreetDirection;
    static constexpr std::pair<Direction, std::string_view> table[] = {
        {Direction::north, "north"}, {Direction::south, "south"}, {Direction::east, "east"},
        {Direction::west, "west"},   {Direction::unknown, ""},
    };
};
