#pragma once

#include <optional>
#include <string>

struct SandboxCoordinate {
    double latitude = 0;
    double longitude = 0;
};

// What the sandbox expects of its clients and where it lays its street grid. The defaults are
// the values a client is meant to be configured with (the drive passes the same ones on).
struct SandboxSettings {
    std::string host = "127.0.0.1";
    // 0: any free port.
    int port = 0;

    // The backend's application id and secret key, sent as headers and (the id) in the
    // configuration file's path.
    std::string applicationId = "7F3C2A91-5B0E-4D6A-9E1F-2C8B4A6D0E53";
    std::string secretKey = "C4E1B7D2-9A3F-4E6C-8B15-0D2F7A9C3E61";
    // The backend's service account.
    std::string login = "driver@sandbox.zelvano.test";
    std::string password = "sandbox8";
    // The "Authorization" value the routing, search and speech services insist on; none: they
    // accept any request.
    std::optional<std::string> accessToken = "zv-sandbox-access-token";
    // Not checked by any service: the map view's account token a client may be given.
    std::string mapAccessToken =
        "zv.c2FuZGJveC1tYXAtYWNjZXNzLXRva2VuLXplbHZ.U2FuZGJveFNpZ25hdHVyZT";

    // The intersection of "Oak Avenue" and the middle street; the grid spreads around it.
    SandboxCoordinate gridOrigin{37.7793, -122.4193};
    // Length of a block (40 to 200 m); route points lie a quarter block apart.
    double blockMeters = 100.0;
    // How many blocks the service area reaches from the origin in each direction (2 to 25).
    int serviceAreaBlocks = 25;

    // The speech synthesiser, found on PATH when it holds no slash.
    std::string speechCommand = "espeak-ng";
};
