#include "routing/ZVServiceAddress.h"

#include "core/ZVConfiguration.h"

std::optional<std::string> navigationRootURL() {
    auto configuration = ZVConfiguration::cachedResponse();
    return configuration ? configuration->zelvanoNavigationRootURL() : std::nullopt;
}

std::optional<std::string> findRootURL() {
    auto configuration = ZVConfiguration::cachedResponse();
    return configuration ? configuration->zelvanoFindRootURL() : std::nullopt;
}

std::optional<URL> serviceURL(const std::string& root, std::string_view path,
                              const std::string& query) {
    std::string text = root;
    text += path;
    text += query;
    return URL::parse(text);
}
