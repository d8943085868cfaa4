#include <iostream>

#include "drawing/UIFontRegistration.h"
#include "platform/quartz/UIImage.h"
#include "tools/gallery/GallerySheet.h"

// zelvano-gallery OUT.png: draws the kit's artwork onto one contact sheet.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zelvano-gallery OUT.png" << std::endl;
        return 2;
    }
    registerFontWithFilenameString("Lato-Bold");
    registerFontWithFilenameString("Lato-Regular");
    auto sheet = GallerySheet().render(2);
    if (!sheet || !sheet->writePNGToFile(argv[1])) {
        std::cerr << "zelvano-gallery: could not write " << argv[1] << std::endl;
        return 1;
    }
    return 0;
}
