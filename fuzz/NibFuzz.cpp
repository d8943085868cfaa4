// Any bytes as an interface file: loaded by its owning controller, without an owner and as a
// controller's file, with the interface's classes known, then put on a window, laid out and drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "interface/ZVInterfaceNibClasses.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/NibLoader.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

namespace {

const std::string kNibName = "Fuzzed";

// A folder of this process's own, removed at exit.
class NibFolder {
public:
    NibFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zelvano-nib-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~NibFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    Bundle bundleHolding(const std::uint8_t* data, std::size_t size) const {
        std::ofstream(path_ / (kNibName + ".nib"), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return Bundle(path_.string());
    }

private:
    std::filesystem::path path_;
};

void drawOnWindow(const std::shared_ptr<UIViewController>& root) {
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 375, 667});
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    root->view()->layoutIfNeeded();
    window->snapshot();
    RunLoop::main().runUntil([] { return false; }, RunLoop::Seconds(0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const NibFolder folder;
    static const bool registered = (registerInterfaceNibClasses(), true);
    (void)registered;
    const Bundle bundle = folder.bundleHolding(data, size);

    // As the panels load: the controller owns the file and its view comes from it.
    drawOnWindow(std::make_shared<UIViewController>(kNibName, bundle));

    auto host = std::make_shared<UIViewController>();
    for (const auto& view : NibLoader::loadNibNamed(kNibName, bundle, nullptr)) {
        host->view()->addSubview(view);
    }
    drawOnWindow(host);

    if (auto controller = NibLoader::instantiateViewController(kNibName, bundle)) {
        drawOnWindow(controller);
    }
    return 0;
}
