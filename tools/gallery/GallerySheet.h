#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/quartz/CGGeometry.h"

class UIImage;

// A contact sheet of the kit's artwork at default sizes, each exhibit labelled, in rows.
class GallerySheet {
public:
    GallerySheet();

    // Null when the sheet could not be drawn.
    std::shared_ptr<UIImage> render(CGFloat scale) const;

private:
    struct Exhibit {
        std::string label;
        CGSize size;
        // Draws the exhibit with its top left at the context's origin.
        std::function<void()> draw;
    };
    struct Row {
        std::string title;
        std::vector<Exhibit> exhibits;
    };

    static CGFloat cellWidth(const Exhibit& exhibit);
    CGSize sheetSize() const;
    void drawRow(const Row& row, CGFloat top) const;
    CGFloat rowHeight(const Row& row) const;

    std::vector<Row> rows_;
};
