#pragma once

#include <memory>
#include <string>

class CGFont;

// The process's registered fonts, by PostScript name. Nothing is ever unregistered.
class CTFontManager {
public:
    // False, registering nothing, for a missing font, a font without a PostScript name, or a
    // name that is registered already.
    static bool registerGraphicsFont(const std::shared_ptr<CGFont>& font);
    static std::shared_ptr<CGFont> registeredFont(const std::string& postScriptName);
};
