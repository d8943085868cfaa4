#include "tests/support/CommaDecimalLocale.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>

namespace {

const char* const kLocaleName = "de_DE.UTF-8";

bool switchTo(const char* name) {
    try {
        std::locale::global(std::locale(name));
    } catch (const std::runtime_error&) {
        return false;
    }
    return std::setlocale(LC_ALL, name) != nullptr;
}

// Builds the locale once per process into a temporary folder that LOCPATH then names.
bool makeLocale() {
    static const bool made = [] {
        const auto folder = std::filesystem::temp_directory_path() / "zelvano-core-test-locales";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const auto localePath = folder / kLocaleName;
        if (!std::filesystem::exists(localePath, error)) {
            const auto command =
                "localedef -i de_DE -f UTF-8 '" + localePath.string() + "' >/dev/null 2>&1";
            // Warnings give a non-zero status too; whether the locale is there decides.
            [[maybe_unused]] const int status = std::system(command.c_str());
        }
        return std::filesystem::exists(localePath, error) &&
               setenv("LOCPATH", folder.c_str(), 1) == 0;
    }();
    return made;
}

}  // namespace

CommaDecimalLocale::CommaDecimalLocale() {
    active_ = switchTo(kLocaleName) || (makeLocale() && switchTo(kLocaleName));
}

CommaDecimalLocale::~CommaDecimalLocale() {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
}
