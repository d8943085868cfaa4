#include "platform/quartz/CTFontManager.h"

#include <map>
#include <mutex>

#include "platform/quartz/CGFont.h"

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<CGFont>> fonts;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

bool CTFontManager::registerGraphicsFont(const std::shared_ptr<CGFont>& font) {
    if (!font || font->postScriptName().empty()) {
        return false;
    }
    Registry& fonts = registry();
    std::lock_guard<std::mutex> lock(fonts.mutex);
    return fonts.fonts.emplace(font->postScriptName(), font).second;
}

std::shared_ptr<CGFont> CTFontManager::registeredFont(const std::string& postScriptName) {
    Registry& fonts = registry();
    std::lock_guard<std::mutex> lock(fonts.mutex);
    auto entry = fonts.fonts.find(postScriptName);
    return entry == fonts.fonts.end() ? nullptr : entry->second;
}
