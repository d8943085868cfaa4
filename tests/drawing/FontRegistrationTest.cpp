#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "drawing/UIFontRegistration.h"
#include "platform/foundation/Bundle.h"
#include "platform/quartz/CGFont.h"
#include "platform/quartz/CTFontManager.h"
#include "platform/quartz/UIFont.h"

namespace {

namespace fs = std::filesystem;

const std::string kNotFound = "UIFont+:  Failed to register font - path for resource not found.\n";
const std::string kNotLoaded =
    "UIFont+:  Failed to register font - font data could not be loaded.\n";
const std::string kNoProvider =
    "UIFont+:  Failed to register font - data provider could not be loaded.\n";
const std::string kRefused =
    "UIFont+:  Failed to register font - register graphics font failed - this font may have "
    "already been registered in the main bundle.\n";
const fs::path kLato = "/usr/share/fonts/truetype/lato";

std::string printedBy(const std::string& filenameString) {
    testing::internal::CaptureStdout();
    registerFontWithFilenameString(filenameString);
    return testing::internal::GetCapturedStdout();
}

// A kit bundle of its own in a temporary folder, with a font file outside it as well.
class FontRegistration : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("zv-fonts-" + std::to_string(::getpid()));
        bundle_ = root_ / "ZelvanoKit.bundle";
        fs::create_directories(bundle_ / "fonts");
        fs::copy_file(kLato / "Lato-Bold.ttf", bundle_ / "Lato-Bold.ttf");
        fs::copy_file(kLato / "Lato-Regular.ttf", bundle_ / "Lato-Regular.ttf");
        fs::copy_file(kLato / "Lato-Italic.ttf", bundle_ / "Lato-Italic.ttf");
        fs::copy_file(kLato / "Lato-Thin.ttf", root_ / "Outside.ttf");
        fs::copy_file(kLato / "Lato-Thin.ttf", bundle_ / "fonts" / "Inside.ttf");
        std::ofstream(bundle_ / "Garbage.ttf") << "these bytes are no font";
        std::ofstream(bundle_ / "Empty.ttf");
        std::ifstream lato(kLato / "Lato-Black.ttf", std::ios::binary);
        std::string head(1000, '\0');
        lato.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(bundle_ / "Truncated.ttf", std::ios::binary) << head;
        // Reading a process's memory at offset 0 always fails, though it is a regular file.
        fs::create_symlink("/proc/self/mem", bundle_ / "Unreadable.ttf");
        Bundle::setKitResourceDirectory(bundle_.string());
    }

    void TearDown() override {
        Bundle::setKitResourceDirectory("");
        fs::remove_all(root_);
    }

    fs::path root_;
    fs::path bundle_;
};

TEST_F(FontRegistration, FirstRegistrationPrintsNothingAndASecondTheFourthMessage) {
    ASSERT_FALSE(UIFont::fontWithName("Lato-Italic", 12));
    EXPECT_EQ(printedBy("Lato-Italic"), "");
    for (CGFloat size : {1.0, 24.0, 300.0}) {
        auto font = UIFont::fontWithName("Lato-Italic", size);
        ASSERT_TRUE(font);
        EXPECT_DOUBLE_EQ(font->pointSize(), size);
    }
    EXPECT_EQ(printedBy("Lato-Italic"), kRefused);
    EXPECT_TRUE(UIFont::fontWithName("Lato-Italic", 12));
}

TEST_F(FontRegistration, KitFontsAreKnownByTheirFileNamesAtAnySize) {
    for (const std::string name : {"Lato-Bold", "Lato-Regular"}) {
        std::string first = printedBy(name);
        EXPECT_TRUE(first.empty() || first == kRefused) << first;
        EXPECT_EQ(printedBy(name), kRefused);
        for (CGFloat size : {0.5, 18.0, 144.0}) {
            auto font = UIFont::fontWithName(name, size);
            ASSERT_TRUE(font) << name;
            EXPECT_EQ(font->graphicsFont()->postScriptName(), name);
        }
    }
}

struct FailureCase {
    const char* name;
    std::string filenameString;
    const std::string* message;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class FontRegistrationFailure : public FontRegistration,
                                public testing::WithParamInterface<FailureCase> {};

TEST_P(FontRegistrationFailure, PrintsItsMessageAndRegistersNothing) {
    EXPECT_EQ(printedBy(GetParam().filenameString), *GetParam().message);
    EXPECT_FALSE(CTFontManager::registeredFont("Lato-Thin"));
    EXPECT_FALSE(CTFontManager::registeredFont("Lato-Black"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontRegistrationFailure,
    testing::Values(FailureCase{"missing", "Lato-Hairline", &kNotFound},
                    FailureCase{"emptyName", "", &kNotFound},
                    FailureCase{"wrongLetterCase", "lato-bold", &kNotFound},
                    FailureCase{"parentFolder", "../Outside", &kNotFound},
                    FailureCase{"subfolder", "fonts/Inside", &kNotFound},
                    FailureCase{"absolutePath", (fs::temp_directory_path() / "x").string(),
                                &kNotFound},
                    FailureCase{"embeddedNul", std::string("Lato-Bold\0x", 11), &kNotFound},
                    FailureCase{"unreadable", "Unreadable", &kNotLoaded},
                    FailureCase{"notAFont", "Garbage", &kNoProvider},
                    FailureCase{"emptyFile", "Empty", &kNoProvider},
                    FailureCase{"truncatedFont", "Truncated", &kNoProvider}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
