# The system libraries the kit's own libraries link, listed once: the build finds them here,
# and an installed kit's package configuration finds them again for its hosts (this file is
# installed beside it). The includer defines the two commands:
#   zv_kit_package(<package> <pkg-config module> <Debian package> [find_package arguments...])
#   zv_kit_pkg_config(<prefix> <Debian packages> <pkg-config modules...>), which makes
#   PkgConfig::<prefix>
# "-" stands for none; the Debian packages are those of the kit's development package's Depends.
zv_kit_package(Threads - -)
zv_kit_package(nlohmann_json nlohmann_json nlohmann-json3-dev)
zv_kit_package(simdjson simdjson libsimdjson-dev)
zv_kit_package(CURL libcurl libcurl4-openssl-dev)
zv_kit_package(OpenSSL libcrypto libssl-dev)
zv_kit_pkg_config(UUID uuid-dev uuid)
zv_kit_pkg_config(CAIRO libcairo2-dev cairo cairo-ft)
zv_kit_pkg_config(FREETYPE libfreetype-dev freetype2)
zv_kit_pkg_config(HARFBUZZ libharfbuzz-dev harfbuzz)
zv_kit_pkg_config(PANGO libpango1.0-dev,libfontconfig-dev pango pangocairo pangoft2 fontconfig)
zv_kit_pkg_config(ICU libicu-dev icu-uc)
zv_kit_package(ZLIB zlib zlib1g-dev)
zv_kit_package(JPEG libjpeg libjpeg-dev)
zv_kit_pkg_config(GPS libgps-dev libgps)
zv_kit_pkg_config(GSTREAMER libgstreamer1.0-dev,libgstreamer-plugins-base1.0-dev
    gstreamer-1.0 gstreamer-app-1.0 gstreamer-audio-1.0)
