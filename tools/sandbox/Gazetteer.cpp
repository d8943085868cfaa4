#include "tools/sandbox/Gazetteer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int numbersPerQuarter = 25;
constexpr int firstHouseNumber = 100;

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Lower case, single blanks, no blanks at the ends, the usual abbreviations written out.
std::string normalized(const std::string& text) {
    std::string result;
    for (char c : lowered(text)) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!result.empty() && result.back() != ' ') {
                result.push_back(' ');
            }
        } else {
            result.push_back(c);
        }
    }
    while (!result.empty() && result.back() == ' ') {
        result.pop_back();
    }
    for (auto [abbreviation, word] : {std::pair{" ave", " avenue"}, std::pair{" st", " street"},
                                      std::pair{" blvd", " boulevard"}}) {
        std::string ending = abbreviation;
        if (result.size() > ending.size() &&
            result.compare(result.size() - ending.size(), ending.size(), ending) == 0) {
            result.replace(result.size() - ending.size(), ending.size(), word);
        }
    }
    return result;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

Gazetteer::Gazetteer(const StreetGrid& grid) : grid_(grid) {
    const std::vector<GazetteerPlace> all = {
        {1, "City Hall", "Government Office", {2, 0}, "+1 415 555 0101", 4.1, 212, {}, false},
        {2, "Central Library", "Library", {4, 6}, "+1 415 555 0102", 4.7, 538, {}, false},
        {3, "Union Station", "Train Station", {-8, 4}, "+1 415 555 0103", 4.0, 1290, {}, false},
        {4, "Riverside Park", "Park", {10, -4}, "+1 415 555 0104", 4.6, 845, {}, false},
        {5, "Harbor Cafe", "Coffee Shop", {-2, 8}, "+1 415 555 0105", 4.4, 377, 1, true},
        {6, "Grand Hotel", "Hotel", {12, 10}, "+1 415 555 0106", 4.2, 964, 3, false},
        {7,
         "Sandbox General Hospital",
         "Hospital",
         {-12, -6},
         "+1 415 555 0107",
         3.9,
         402,
         {},
         false},
        {8, "Market Hall", "Grocery Store", {6, -8}, "+1 415 555 0108", 4.3, 689, 2, false},
        {9, "Museum of Modern Art", "Museum", {16, 2}, "+1 415 555 0109", 4.8, 2210, 2, false},
        {10, "Lakeside Stadium", "Stadium", {-16, 12}, "+1 415 555 0110", 4.5, 3105, {}, false},
        {11, "Corner Fuel", "Gas Station", {8, 14}, "+1 415 555 0111", 3.6, 58, 2, false},
        {12, "Pizza Corner", "Pizza Restaurant", {-4, -2}, "+1 415 555 0112", 4.2, 311, 1, true},
    };
    int reach = grid.serviceAreaBlocks() * StreetGrid::quartersPerBlock;
    std::copy_if(all.begin(), all.end(), std::back_inserter(places_), [reach](const auto& place) {
        return std::abs(place.at.east) <= reach && std::abs(place.at.north) <= reach;
    });
}

int Gazetteer::houseNumber(GridPoint point) const {
    auto line = grid_.lineAt(point, GridAxis::northSouth);
    int along = line.axis == GridAxis::northSouth ? point.north : point.east;
    return firstHouseNumber + grid_.quartersFromEdge(along) * numbersPerQuarter;
}

std::string Gazetteer::streetAddress(GridPoint point) const {
    return std::to_string(houseNumber(point)) + " " +
           grid_.name(grid_.lineAt(point, GridAxis::northSouth));
}

std::string Gazetteer::fullAddress(GridPoint point) const {
    return streetAddress(point) + ", " + city + ", " + region + ", " + postal;
}

std::string Gazetteer::neighborhood(GridPoint point) const {
    if (point.north >= 0) {
        return point.east >= 0 ? "Uptown" : "Old Town";
    }
    return point.east >= 0 ? "Riverside" : "Mill District";
}

GazetteerMatch Gazetteer::addressMatch(GridPoint point, double score) const {
    char key[48];
    std::snprintf(key, sizeof key, "zv-address:%d:%d", point.east, point.north);
    return {key, point, std::nullopt, score};
}

std::optional<GazetteerMatch> Gazetteer::parseAddress(const std::string& text) const {
    auto line = normalized(text.substr(0, text.find(',')));
    auto blank = line.find(' ');
    if (blank == std::string::npos || blank == 0 ||
        !std::all_of(line.begin(), line.begin() + static_cast<long>(blank),
                     [](unsigned char c) { return std::isdigit(c); }) ||
        blank > 6) {
        return std::nullopt;
    }
    int number = std::stoi(line.substr(0, blank));
    auto streetText = line.substr(blank + 1);
    int reach = 2 * grid_.serviceAreaBlocks() * StreetGrid::quartersPerBlock;
    double quarter = static_cast<double>(number - firstHouseNumber) / numbersPerQuarter;
    if (quarter < 0 || quarter > reach) {
        return std::nullopt;
    }
    int along = static_cast<int>(std::lround(quarter)) - reach / 2;
    // A whole name wins over a name the text only begins.
    std::optional<GridLine> found;
    bool exactName = false;
    for (const auto& candidate : grid_.allLines()) {
        auto name = lowered(grid_.name(candidate));
        if (name == streetText) {
            found = candidate;
            exactName = true;
            break;
        }
        if (!found && startsWith(name, streetText)) {
            found = candidate;
        }
    }
    if (!found) {
        return std::nullopt;
    }
    int across = found->index * StreetGrid::quartersPerBlock;
    GridPoint point =
        found->axis == GridAxis::eastWest ? GridPoint{along, across} : GridPoint{across, along};
    bool exact = exactName && std::fmod(quarter, 1.0) == 0;
    return addressMatch(point, exact ? 100 : 90);
}

std::vector<GazetteerMatch> Gazetteer::search(const std::string& text) const {
    std::vector<GazetteerMatch> matches;
    auto wanted = normalized(text);
    if (wanted.empty()) {
        return matches;
    }
    for (const auto& place : places_) {
        auto name = lowered(place.name);
        double score = 0;
        if (name == wanted) {
            score = 100;
        } else if (startsWith(name, wanted)) {
            score = 90;
        } else if (name.find(wanted) != std::string::npos ||
                   lowered(place.category).find(wanted) != std::string::npos) {
            score = 80;
        }
        if (score > 0) {
            matches.push_back({"zv-place:" + std::to_string(place.id), place.at, place, score});
        }
    }
    if (auto address = parseAddress(text)) {
        matches.push_back(*address);
    }
    return matches;
}

std::optional<GazetteerMatch> Gazetteer::byMagicKey(const std::string& magicKey) const {
    for (const auto& place : places_) {
        if (magicKey == "zv-place:" + std::to_string(place.id)) {
            return GazetteerMatch{magicKey, place.at, place, 100};
        }
    }
    int east = 0;
    int north = 0;
    char rest = 0;
    int reach = grid_.serviceAreaBlocks() * StreetGrid::quartersPerBlock;
    if (std::sscanf(magicKey.c_str(), "zv-address:%d:%d%c", &east, &north, &rest) == 2 &&
        std::abs(east) <= reach && std::abs(north) <= reach &&
        (east % StreetGrid::quartersPerBlock == 0 || north % StreetGrid::quartersPerBlock == 0)) {
        return addressMatch({east, north}, 100);
    }
    return std::nullopt;
}
