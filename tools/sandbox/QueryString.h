#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Reading query texts the way the kit writes them: pairs joined by "&", free texts
// percent-encoded, numbers as plain decimal text (an exponent's "+" is not a space).
class QueryString {
public:
    static std::vector<std::pair<std::string, std::string>> parse(const std::string& query);
    static std::string percentDecode(const std::string& text);
    // A whole text that is one finite decimal number.
    static std::optional<double> number(const std::string& text);
    // "a,b" as two numbers.
    static std::optional<std::pair<double, double>> numberPair(const std::string& text);
};
