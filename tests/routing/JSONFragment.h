#pragma once

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"

// A JSON fragment written in a test; a typo in one fails the test instead of reading as null.
inline JSONValue json(const std::string& text) {
    EXPECT_TRUE(nlohmann::json::accept(text)) << "fixture is not JSON: " << text;
    return JSONValue::parse(text);
}
