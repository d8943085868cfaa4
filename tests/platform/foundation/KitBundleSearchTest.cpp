#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/KitBundleSearch.h"

namespace {

namespace fs = std::filesystem;

struct SearchCase {
    const char* name;
    const char* codeFile;
    const char* executable;
    std::vector<const char*> bundles;
    const char* expected;
};

void PrintTo(const SearchCase& searchCase, std::ostream* out) {
    *out << searchCase.name;
}

// Paths are relative to a temporary root: "build" is the build tree, "prefix" an install, and
// "configured" the prefix the kit was configured with.
class KitBundleSearchTest : public testing::TestWithParam<SearchCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zv-bundle-search-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    KitBundleSearch::Layout layout() const {
        return {"../share/zelvanokit/ZelvanoKit.bundle", "../share/zelvanokit/ZelvanoKit.bundle",
                root_ / "configured/share/zelvanokit/ZelvanoKit.bundle", root_ / "build",
                root_ / "build/ZelvanoKit.bundle"};
    }

    fs::path root_;
};

TEST_P(KitBundleSearchTest, FindsTheBundleThatBelongsToTheBinary) {
    const auto& searchCase = GetParam();
    for (const char* bundle : searchCase.bundles) {
        fs::create_directories(root_ / bundle);
    }
    for (const char* binary : {searchCase.codeFile, searchCase.executable}) {
        fs::create_directories((root_ / binary).parent_path());
        std::ofstream(root_ / binary) << "binary";
    }
    EXPECT_EQ(KitBundleSearch::find(layout(), root_ / searchCase.codeFile,
                                    root_ / searchCase.executable),
              root_ / searchCase.expected);
}

const char* const kBuildBundle = "build/ZelvanoKit.bundle";
const char* const kPrefixBundle = "prefix/share/zelvanokit/ZelvanoKit.bundle";
const char* const kConfiguredBundle = "configured/share/zelvanokit/ZelvanoKit.bundle";

INSTANTIATE_TEST_SUITE_P(
    Places, KitBundleSearchTest,
    testing::Values(
        SearchCase{"TestInTheBuildTree", "build/test_kit", "build/test_kit",
                   {kBuildBundle, kPrefixBundle, kConfiguredBundle}, kBuildBundle},
        SearchCase{"SharedLibraryInTheBuildTree", "build/libzvfoundation.so", "host/bin/app",
                   {kBuildBundle, kPrefixBundle}, kBuildBundle},
        SearchCase{"InstalledSharedLibrary", "prefix/lib/libzvfoundation.so", "host/bin/app",
                   {kBuildBundle, kPrefixBundle, kConfiguredBundle}, kPrefixBundle},
        SearchCase{"StaticKitInAHostInstalledInThePrefix", "prefix/bin/app", "prefix/bin/app",
                   {kBuildBundle, kPrefixBundle, kConfiguredBundle}, kPrefixBundle},
        SearchCase{"BundleBesideTheHost", "host/bin/app", "host/bin/app",
                   {kBuildBundle, "host/bin/ZelvanoKit.bundle", kConfiguredBundle},
                   "host/bin/ZelvanoKit.bundle"},
        SearchCase{"StaticKitInAHostElsewhere", "host/app", "host/app",
                   {kBuildBundle, kConfiguredBundle}, kConfiguredBundle},
        SearchCase{"FolderNamedLikeTheBuildTree", "build-other/app", "build-other/app",
                   {kBuildBundle, kConfiguredBundle}, kConfiguredBundle},
        SearchCase{"NothingInstalledNamesThePlaceBesideTheLibrary", "other/lib/libzvfoundation.so",
                   "host/bin/app", {kBuildBundle}, "other/share/zelvanokit/ZelvanoKit.bundle"}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(KitBundleSearch, ThisBuildTreesTestsUseItsBundleUnlessTheEnvironmentNamesAnother) {
    const auto layout = KitBundleSearch::Layout::configured();
    const auto code = KitBundleSearch::codeFile();
    EXPECT_TRUE(code == KitBundleSearch::executable() ||
                code.filename().string().rfind("libzvfoundation.so", 0) == 0)
        << code;
    EXPECT_EQ(Bundle::kit().resourcePath(), layout.buildTreeBundle.string());
    EXPECT_TRUE(Bundle::kit().pathForResource("Lato-Bold", "ttf"));
    setenv("ZELVANO_RESOURCES_DIR", "/tmp/zv-elsewhere", 1);
    EXPECT_EQ(Bundle::kit().resourcePath(), "/tmp/zv-elsewhere");
    unsetenv("ZELVANO_RESOURCES_DIR");
}

}  // namespace
