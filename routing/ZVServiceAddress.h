#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/URL.h"

// The root addresses of the cached configuration; nothing before one is cached, or when its
// member is missing or not a text.
std::optional<std::string> navigationRootURL();
std::optional<std::string> findRootURL();

// The root, the path and the query joined as plain text, with nothing added where they meet;
// nothing when the result is not a valid URL.
std::optional<URL> serviceURL(const std::string& root, std::string_view path,
                              const std::string& query = {});
