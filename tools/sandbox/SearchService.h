#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/sandbox/Gazetteer.h"
#include "tools/sandbox/SandboxRequest.h"
#include "tools/sandbox/ServiceReply.h"

// The search service: "/api/v1/suggest", "/api/v1/findAddressCandidates" and
// "/api/v1/reverseGeocode", answered from the gazetteer. Locations are "lon,lat"; a search
// extent is "west,south,east,north".
class SearchService {
public:
    static constexpr std::size_t maximumResults = 5;

    explicit SearchService(const StreetGrid& grid);

    ServiceReply suggest(const SandboxRequest& request) const;
    ServiceReply addressCandidates(const SandboxRequest& request) const;
    ServiceReply reverseGeocode(const SandboxRequest& request) const;

private:
    struct Extent {
        double west;
        double south;
        double east;
        double north;
        bool contains(SandboxCoordinate coordinate) const;
    };
    struct Query {
        SandboxCoordinate location;
        std::optional<Extent> extent;
    };
    // The query's "location" and "searchExtent", or the error answer.
    std::optional<Query> readQuery(const SandboxRequest& request, ServiceReply& failure) const;
    std::vector<GazetteerMatch> ranked(std::vector<GazetteerMatch> matches,
                                       const Query& query) const;
    nlohmann::json suggestion(const GazetteerMatch& match) const;
    nlohmann::json candidate(const GazetteerMatch& match) const;
    nlohmann::json location(GridPoint point) const;
    static std::optional<SandboxCoordinate> parseLocation(const std::string& text);

    const StreetGrid& grid_;
    Gazetteer gazetteer_;
};
