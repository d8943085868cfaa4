#include "platform/foundation/UUID.h"

#include <uuid/uuid.h>

UUID::UUID() {
    uuid_generate_random(bytes_.data());
}

std::string UUID::uuidString() const {
    char text[37];
    uuid_unparse_upper(bytes_.data(), text);
    return text;
}
