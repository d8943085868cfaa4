#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"

namespace {

class TemporaryFolder {
public:
    TemporaryFolder() {
        char pattern[] = "/tmp/zelvano-storage-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, const std::string& contents) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << contents;
}

TEST(UserDefaults, StoredValuesWinOverRegisteredOnesAndSurviveAReload) {
    TemporaryFolder folder;
    auto file = (folder.path() / "nested" / "defaults.json").string();
    {
        UserDefaults defaults(file);
        defaults.registerDefaults({{"enabled", JSONValue(true)}, {"other", JSONValue(1)}});
        EXPECT_TRUE(defaults.boolForKey("enabled"));
        defaults.setBool(false, "enabled");
        EXPECT_FALSE(defaults.boolForKey("enabled"));
        EXPECT_EQ(defaults.objectForKey("other").integer(), 1);
        EXPECT_FALSE(defaults.boolForKey("other"));
        EXPECT_TRUE(defaults.objectForKey("missing").isNull());
    }
    UserDefaults reloaded(file);
    reloaded.registerDefaults({{"enabled", JSONValue(true)}});
    EXPECT_FALSE(reloaded.boolForKey("enabled"));
    reloaded.removeObjectForKey("enabled");
    EXPECT_TRUE(reloaded.boolForKey("enabled"));
    EXPECT_TRUE(UserDefaults(file).objectForKey("enabled").isNull());
}

TEST(UserDefaults, CorruptFileCountsAsEmptyAndIsReplacedOnWrite) {
    TemporaryFolder folder;
    auto file = folder.path() / "defaults.json";
    writeFile(file, "{not json");
    UserDefaults defaults(file.string());
    EXPECT_TRUE(defaults.objectForKey("enabled").isNull());
    defaults.setBool(true, "enabled");
    EXPECT_TRUE(UserDefaults(file.string()).boolForKey("enabled"));
}

TEST(UserDefaults, ValueThatJSONCannotHoldLeavesTheFileAsItWas) {
    TemporaryFolder folder;
    auto file = (folder.path() / "defaults.json").string();
    UserDefaults defaults(file);
    defaults.setBool(true, "enabled");
    defaults.setObject(JSONValue(std::nan("")), "broken");
    UserDefaults reloaded(file);
    EXPECT_TRUE(reloaded.boolForKey("enabled"));
    EXPECT_TRUE(reloaded.objectForKey("broken").isNull());
}

TEST(Bundle, FindsOnlyExistingFilesByNameAndType) {
    TemporaryFolder folder;
    writeFile(folder.path() / "Lato-Bold.ttf", "font");
    writeFile(folder.path() / "README", "text");
    std::filesystem::create_directories(folder.path() / "Folder.ttf");
    Bundle::setKitResourceDirectory(folder.path().string());
    auto bundle = Bundle::kit();
    Bundle::setKitResourceDirectory("");
    EXPECT_EQ(bundle.pathForResource("Lato-Bold", "ttf"),
              (folder.path() / "Lato-Bold.ttf").string());
    EXPECT_EQ(bundle.pathForResource("README", ""), (folder.path() / "README").string());
    EXPECT_EQ(bundle.pathForResource("Lato-Regular", "ttf"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("Folder", "ttf"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("", ""), std::nullopt);
    EXPECT_NE(Bundle::kit().resourcePath(), folder.path().string());
}

TEST(FileLocations, SettingWinsOverTheEnvironment) {
    setenv("ZELVANO_DOCUMENTS_DIR", "/tmp/from-environment", 1);
    EXPECT_EQ(FileLocations::documentsDirectory(), "/tmp/from-environment");
    FileLocations::setDocumentsDirectory("/tmp/from-setting");
    EXPECT_EQ(FileLocations::documentsDirectory(), "/tmp/from-setting");
    FileLocations::setDocumentsDirectory("");
    unsetenv("ZELVANO_DOCUMENTS_DIR");
    EXPECT_NE(FileLocations::documentsDirectory().find("zelvanokit/Documents"), std::string::npos);
}

}  // namespace
