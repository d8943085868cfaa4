#pragma once

#include "core/ZVBaseRequest.h"

// The configuration file's download: GET <backend>/<application id>/v1/files/configuration/
// configuration.json, without "Authorization".
class ZVConfigurationRequest : public ZVBaseRequest {
public:
    std::optional<URL> url() override;
};
