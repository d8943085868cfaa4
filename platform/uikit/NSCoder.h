#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSONValue.h"
#include "platform/quartz/CGGeometry.h"

class UIColor;
class UIFont;
class UIImage;

// The named values an interface file gives one object, for its coder initialiser. A missing
// value decodes as nothing; a value of the wrong form also decodes as nothing, after a console
// line naming the file and the key.
class NSCoder {
public:
    // `source` names the file in console lines; images come from `bundle`.
    explicit NSCoder(JSONValue values, std::optional<Bundle> bundle = std::nullopt,
                     std::string source = "");

    bool containsValueForKey(const std::string& key) const;
    JSONValue decodeObjectForKey(const std::string& key) const;
    std::optional<std::string> decodeStringForKey(const std::string& key) const;
    std::optional<bool> decodeBoolForKey(const std::string& key) const;
    std::optional<double> decodeDoubleForKey(const std::string& key) const;
    // [x, y, width, height]
    std::optional<CGRect> decodeRectForKey(const std::string& key) const;
    // "#RRGGBB" or "#RRGGBBAA"
    std::shared_ptr<UIColor> decodeColorForKey(const std::string& key) const;
    // {"name": a registered font's name, "size": points}
    std::shared_ptr<UIFont> decodeFontForKey(const std::string& key) const;
    // The name of a PNG resource of the bundle, without its extension.
    std::shared_ptr<UIImage> decodeImageForKey(const std::string& key) const;

    const std::optional<Bundle>& bundle() const { return bundle_; }
    const std::string& source() const { return source_; }

private:
    // The key's value read as JSONValue reads it; nothing, with a console line, when it is of
    // another form.
    template <class Value>
    std::optional<Value> decodeValue(const std::string& key,
                                     std::optional<Value> (JSONValue::*read)() const,
                                     const std::string& expected) const;
    void reportMalformed(const std::string& key, const std::string& expected) const;

    JSONValue values_;
    std::optional<Bundle> bundle_;
    std::string source_;
};
