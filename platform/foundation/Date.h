#pragma once

#include <compare>

// A moment as seconds since 1970-01-01 00:00:00 UTC.
class Date {
public:
    // Now, by the replaceable clock.
    static Date now();

    Date() : Date(now()) {}
    explicit Date(double secondsSince1970) : secondsSince1970_(secondsSince1970) {}

    double timeIntervalSince1970() const { return secondsSince1970_; }
    double timeIntervalSince(const Date& other) const {
        return secondsSince1970_ - other.secondsSince1970_;
    }
    double timeIntervalSinceNow() const { return timeIntervalSince(now()); }

    auto operator<=>(const Date&) const = default;

private:
    double secondsSince1970_;
};
