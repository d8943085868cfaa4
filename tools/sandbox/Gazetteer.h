#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/sandbox/StreetGrid.h"

// A named place of the built-in gazetteer, standing on a street or an avenue.
struct GazetteerPlace {
    int id = 0;
    std::string name;
    std::string category;
    GridPoint at;
    std::string phone;
    double rating = 0;
    int reviewCount = 0;
    std::optional<int> price;
    bool hasMenu = false;
};

// What a search text or a magic key finds: a place, or a street address.
struct GazetteerMatch {
    std::string magicKey;
    GridPoint at;
    std::optional<GazetteerPlace> place;
    // 100 for a whole name or an exact address, less for a partial one.
    double score = 0;
};

// The places and street addresses of the sandbox's city. House numbers count 25 a quarter block
// from 100 at the south end of an avenue or the west end of a street.
class Gazetteer {
public:
    static inline const std::string city = "Sandbox City";
    static inline const std::string subregion = "Sandbox County";
    static inline const std::string region = "California";
    static inline const std::string postal = "94000";
    static inline const std::string countryCode = "USA";

    explicit Gazetteer(const StreetGrid& grid);

    const std::vector<GazetteerPlace>& places() const { return places_; }
    std::vector<GazetteerMatch> search(const std::string& text) const;
    std::optional<GazetteerMatch> byMagicKey(const std::string& magicKey) const;

    // "150 Oak Avenue": intersections are numbered along their avenue.
    std::string streetAddress(GridPoint point) const;
    // "150 Oak Avenue, Sandbox City, California, 94000"
    std::string fullAddress(GridPoint point) const;
    std::string neighborhood(GridPoint point) const;
    int houseNumber(GridPoint point) const;

private:
    std::optional<GazetteerMatch> parseAddress(const std::string& text) const;
    GazetteerMatch addressMatch(GridPoint point, double score) const;

    const StreetGrid& grid_;
    std::vector<GazetteerPlace> places_;
};
