#include "tools/sandbox/SearchService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/sandbox/QueryString.h"

namespace {

const std::string provider = "Zelvano";
const std::string placesURL = "http://places.sandbox.zelvano.test/";

void addPlaceDetails(nlohmann::json& result, const GazetteerPlace& place) {
    result["phone"] = place.phone;
    result["rating"] = place.rating;
    result["reviewCount"] = place.reviewCount;
    result["providerUrl"] = placesURL + std::to_string(place.id);
}

}  // namespace

SearchService::SearchService(const StreetGrid& grid) : grid_(grid), gazetteer_(grid) {}

bool SearchService::Extent::contains(SandboxCoordinate coordinate) const {
    return coordinate.longitude >= west && coordinate.longitude <= east &&
           coordinate.latitude >= south && coordinate.latitude <= north;
}

std::optional<SandboxCoordinate> SearchService::parseLocation(const std::string& text) {
    auto pair = QueryString::numberPair(text);
    if (!pair || std::abs(pair->first) > 180 || std::abs(pair->second) > 90) {
        return std::nullopt;
    }
    return SandboxCoordinate{pair->second, pair->first};
}

std::optional<SearchService::Query> SearchService::readQuery(const SandboxRequest& request,
                                                             ServiceReply& failure) const {
    auto locationText = request.param("location");
    if (!locationText) {
        failure = ServiceReply::serverError(400, "Missing parameter location.");
        return std::nullopt;
    }
    auto coordinate = parseLocation(*locationText);
    if (!coordinate) {
        failure = ServiceReply::serverError(400, "location must be longitude,latitude.");
        return std::nullopt;
    }
    Query query{*coordinate, std::nullopt};
    if (auto extentText = request.param("searchExtent")) {
        auto comma = extentText->find(',', extentText->find(',') + 1);
        auto southwest =
            comma == std::string::npos ? std::nullopt : parseLocation(extentText->substr(0, comma));
        auto northeast = comma == std::string::npos ? std::nullopt
                                                    : parseLocation(extentText->substr(comma + 1));
        if (!southwest || !northeast) {
            failure = ServiceReply::serverError(
                400, "searchExtent must be west,south,east,north longitudes and latitudes.");
            return std::nullopt;
        }
        query.extent = Extent{southwest->longitude, southwest->latitude, northeast->longitude,
                              northeast->latitude};
    }
    return query;
}

std::vector<GazetteerMatch> SearchService::ranked(std::vector<GazetteerMatch> matches,
                                                  const Query& query) const {
    if (query.extent) {
        std::erase_if(matches, [&](const GazetteerMatch& match) {
            return !query.extent->contains(grid_.coordinateOf(match.at));
        });
    }
    auto distance = [&](const GazetteerMatch& match) {
        return StreetGrid::distanceMeters(query.location, grid_.coordinateOf(match.at));
    };
    std::stable_sort(matches.begin(), matches.end(), [&](const auto& a, const auto& b) {
        return a.score != b.score ? a.score > b.score : distance(a) < distance(b);
    });
    if (matches.size() > maximumResults) {
        matches.resize(maximumResults);
    }
    return matches;
}

nlohmann::json SearchService::location(GridPoint point) const {
    auto coordinate = grid_.coordinateOf(point);
    return {{"x", coordinate.longitude},
            {"y", coordinate.latitude},
            {"spatialReference", {{"wkid", 4326}}}};
}

nlohmann::json SearchService::suggestion(const GazetteerMatch& match) const {
    nlohmann::json result = {{"magicKey", match.magicKey},
                             {"isCollection", false},
                             {"origin", provider},
                             {"provide", provider},
                             {"score", match.score}};
    if (!match.place) {
        result["text"] = gazetteer_.fullAddress(match.at);
        result["categories"] = {"Street Address"};
        return result;
    }
    const auto& place = *match.place;
    result["text"] =
        place.name + ", " + gazetteer_.streetAddress(match.at) + ", " + Gazetteer::city;
    result["categories"] = {place.category};
    result["url"] = placesURL + std::to_string(place.id) + "/site";
    addPlaceDetails(result, place);
    if (place.hasMenu) {
        result["menuUrl"] = placesURL + std::to_string(place.id) + "/menu";
    }
    if (place.price) {
        result["price"] = *place.price;
    }
    return result;
}

nlohmann::json SearchService::candidate(const GazetteerMatch& match) const {
    auto address = gazetteer_.fullAddress(match.at);
    auto matched = match.place ? match.place->name + ", " + address : address;
    nlohmann::json result = {{"address", matched},
                             {"location", location(match.at)},
                             {"score", match.score},
                             {"origin", provider},
                             {"provide", provider},
                             {"attributes",
                              {{"Match_addr", matched},
                               {"Addr_type", match.place ? "POI" : "PointAddress"},
                               {"magicKey", match.magicKey}}}};
    if (match.place) {
        result["categories"] = {match.place->category};
        addPlaceDetails(result, *match.place);
    } else {
        result["categories"] = nlohmann::json::array();
    }
    return result;
}

ServiceReply SearchService::suggest(const SandboxRequest& request) const {
    auto text = request.param("text");
    if (!text) {
        return ServiceReply::serverError(400, "Missing parameter text.");
    }
    ServiceReply failure;
    auto query = readQuery(request, failure);
    if (!query) {
        return failure;
    }
    auto suggestions = nlohmann::json::array();
    for (const auto& match : ranked(gazetteer_.search(*text), *query)) {
        suggestions.push_back(suggestion(match));
    }
    return ServiceReply::json({{"suggestions", suggestions}});
}

ServiceReply SearchService::addressCandidates(const SandboxRequest& request) const {
    auto singleLine = request.param("singleLine");
    if (!singleLine) {
        return ServiceReply::serverError(400, "Missing parameter singleLine.");
    }
    ServiceReply failure;
    auto query = readQuery(request, failure);
    if (!query) {
        return failure;
    }
    std::vector<GazetteerMatch> matches;
    auto magicKey = request.param("magicKey");
    if (auto chosen = magicKey ? gazetteer_.byMagicKey(*magicKey) : std::nullopt) {
        matches.push_back(*chosen);
    } else {
        matches = ranked(gazetteer_.search(*singleLine), *query);
    }
    auto candidates = nlohmann::json::array();
    for (const auto& match : matches) {
        candidates.push_back(candidate(match));
    }
    return ServiceReply::json({{"spatialReference", {{"wkid", 4326}}}, {"candidates", candidates}});
}

ServiceReply SearchService::reverseGeocode(const SandboxRequest& request) const {
    ServiceReply failure;
    auto query = readQuery(request, failure);
    if (!query) {
        return failure;
    }
    if (!grid_.inServiceArea(query->location)) {
        return ServiceReply::serverError(400, "Unable to find address for the specified location.");
    }
    // The nearer of the nearest street and the nearest avenue.
    auto onStreet = grid_.snapToLine(query->location, GridAxis::eastWest);
    auto onAvenue = grid_.snapToLine(query->location, GridAxis::northSouth);
    auto point = StreetGrid::distanceMeters(query->location, grid_.coordinateOf(onStreet)) <=
                         StreetGrid::distanceMeters(query->location, grid_.coordinateOf(onAvenue))
                     ? onStreet
                     : onAvenue;
    char extension[8];
    std::snprintf(extension, sizeof extension, "%04d", gazetteer_.houseNumber(point) % 10000);
    nlohmann::json address = {{"Match_addr", gazetteer_.fullAddress(point)},
                              {"Loc_name", provider},
                              {"Address", gazetteer_.streetAddress(point)},
                              {"Neighborhood", gazetteer_.neighborhood(point)},
                              {"City", Gazetteer::city},
                              {"Subregion", Gazetteer::subregion},
                              {"Region", Gazetteer::region},
                              {"Postal", Gazetteer::postal},
                              {"PostalExt", extension},
                              {"CountryCode", Gazetteer::countryCode}};
    return ServiceReply::json({{"address", address}, {"location", location(point)}});
}
