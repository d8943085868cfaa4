#pragma once

#include <string>

// Where the application keeps its files.
class FileLocations {
public:
    // The application's Documents folder: the setting, else $ZELVANO_DOCUMENTS_DIR, else
    // $XDG_DATA_HOME/zelvanokit/Documents (~/.local/share when unset). Not created here.
    static std::string documentsDirectory();
    // An empty path puts the default back.
    static void setDocumentsDirectory(std::string path);
    // Where files that can be fetched again are kept: the setting, else
    // $XDG_CACHE_HOME/zelvanokit (~/.cache when unset). Not created here.
    static std::string cachesDirectory();
    // An empty path puts the default back.
    static void setCachesDirectory(std::string path);
};
