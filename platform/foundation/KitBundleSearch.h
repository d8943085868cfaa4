#pragma once

#include <filesystem>

// Finds the kit's bundle for the binary that holds the kit's code. An installed kit finds it
// relative to its library (or, linked statically, to the host's executable), then where the kit
// was configured to be installed; only a binary inside the kit's build tree uses that tree's
// bundle, so an installed kit never reaches back into the folder it was built in.
class KitBundleSearch {
public:
    struct Layout {
        std::filesystem::path fromLibrary;     // relative to the library's folder
        std::filesystem::path fromExecutable;  // relative to the executable's folder
        std::filesystem::path installed;       // absolute, as configured
        std::filesystem::path buildTree;
        std::filesystem::path buildTreeBundle;

        // The layout this build was configured with.
        static Layout configured();
    };

    // The first of the candidates that is a folder, else the one beside the library.
    static std::filesystem::path find(const Layout& layout, const std::filesystem::path& codeFile,
                                      const std::filesystem::path& executable);

    // The shared library that holds the kit's code in this process, else the executable.
    static std::filesystem::path codeFile();
    static std::filesystem::path executable();
};
