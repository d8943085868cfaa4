#pragma once

#include <string>

// Registers the font in the kit bundle's resource "<filenameString>.ttf" for the process, under
// the font's PostScript name. Nothing is returned: each failure prints its one console line.
// The name is a resource name, never a path: one holding "/" or ".." is not looked up.
void registerFontWithFilenameString(const std::string& filenameString);
