#include "platform/uikit/NSCoder.h"

#include <iostream>

#include "platform/quartz/UIColor.h"
#include "platform/quartz/UIFont.h"
#include "platform/quartz/UIImage.h"

namespace {

// "#rrggbb" or "#rrggbbaa".
std::shared_ptr<UIColor> colorFromHex(const std::string& text) {
    if (!text.starts_with('#')) {
        return nullptr;
    }
    return UIColor::colorWithHexDigits(std::string_view(text).substr(1));
}

}  // namespace

NSCoder::NSCoder(JSONValue values, std::optional<Bundle> bundle, std::string source)
    : values_(std::move(values)), bundle_(std::move(bundle)), source_(std::move(source)) {}

void NSCoder::reportMalformed(const std::string& key, const std::string& expected) const {
    std::cerr << "NSCoder: " << (source_.empty() ? "" : source_ + ": ") << "\"" << key
              << "\" is not " << expected << "; it is ignored\n";
}

bool NSCoder::containsValueForKey(const std::string& key) const {
    return !values_[key].isNull();
}

JSONValue NSCoder::decodeObjectForKey(const std::string& key) const {
    return values_[key];
}

template <class Value>
std::optional<Value> NSCoder::decodeValue(const std::string& key,
                                          std::optional<Value> (JSONValue::*read)() const,
                                          const std::string& expected) const {
    JSONValue value = values_[key];
    if (value.isNull()) {
        return std::nullopt;
    }
    auto decoded = (value.*read)();
    if (!decoded) {
        reportMalformed(key, expected);
    }
    return decoded;
}

std::optional<std::string> NSCoder::decodeStringForKey(const std::string& key) const {
    return decodeValue(key, &JSONValue::string, "a text");
}

std::optional<bool> NSCoder::decodeBoolForKey(const std::string& key) const {
    return decodeValue(key, &JSONValue::boolean, "true or false");
}

std::optional<double> NSCoder::decodeDoubleForKey(const std::string& key) const {
    return decodeValue(key, &JSONValue::number, "a number");
}

std::optional<CGRect> NSCoder::decodeRectForKey(const std::string& key) const {
    JSONValue value = values_[key];
    if (value.isNull()) {
        return std::nullopt;
    }
    auto elements = value.array();
    if (elements.size() == 4) {
        double parts[4];
        bool numbers = true;
        for (std::size_t i = 0; i < 4; ++i) {
            auto number = elements[i].number();
            numbers = numbers && number.has_value();
            parts[i] = number.value_or(0);
        }
        if (numbers) {
            return CGRect{parts[0], parts[1], parts[2], parts[3]};
        }
    }
    reportMalformed(key, "a rectangle [x, y, width, height]");
    return std::nullopt;
}

std::shared_ptr<UIColor> NSCoder::decodeColorForKey(const std::string& key) const {
    JSONValue value = values_[key];
    if (value.isNull()) {
        return nullptr;
    }
    auto color = colorFromHex(value.string().value_or(""));
    if (!color) {
        reportMalformed(key, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    return color;
}

std::shared_ptr<UIFont> NSCoder::decodeFontForKey(const std::string& key) const {
    JSONValue value = values_[key];
    if (value.isNull()) {
        return nullptr;
    }
    auto name = value["name"].string();
    auto size = value["size"].number();
    if (!name || !size) {
        reportMalformed(key, "a font {\"name\", \"size\"}");
        return nullptr;
    }
    auto font = UIFont::fontWithName(*name, *size);
    if (!font) {
        reportMalformed(key, "a registered font (\"" + *name + "\")");
    }
    return font;
}

std::shared_ptr<UIImage> NSCoder::decodeImageForKey(const std::string& key) const {
    auto name = decodeStringForKey(key);
    if (!name) {
        return nullptr;
    }
    auto path = bundle_ ? bundle_->pathForResource(*name, "png") : std::nullopt;
    auto image = path ? UIImage::imageWithContentsOfFile(*path) : nullptr;
    if (!image) {
        reportMalformed(key, "a PNG image of the bundle (\"" + *name + "\")");
    }
    return image;
}
