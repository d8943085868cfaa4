#include "platform/mapview/MapDrawnTile.h"

CGAffineTransform MapDrawnTile::tileToView(double extent) const {
    double scale = id.unitSize() / extent;
    CGAffineTransform tileToUnit{scale, 0, 0, scale, id.unitX(), id.unitY()};
    return tileToUnit.concatenating(unitToView);
}
