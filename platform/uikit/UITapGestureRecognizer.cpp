#include "platform/uikit/UITapGestureRecognizer.h"

bool UITapGestureRecognizer::recognizeTap(CGPoint location) {
    recognize(UIGestureRecognizerState::ended, location);
    return true;
}
