# The Debian package: `cpack -G DEB` in a build folder makes
# zovorad_<version>_<arch>.deb of what `cmake --install` puts under /usr.

set(ZOVORAD_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zovorad)
set(ZOVORAD_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${ZOVORAD_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${ZOVORAD_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(zovorad_changelog ALL DEPENDS ${ZOVORAD_CHANGELOG})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${ZOVORAD_CHANGELOG}
        DESTINATION ${ZOVORAD_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zovorad)
set(CPACK_PACKAGE_VENDOR Dazuvi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "estimate how long a data transfer over a network takes")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dazuvi <zovorad@dazuvi.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.dazuvi.com)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Certificate authorities for HTTPS addresses; model names of network cards.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates, hwdata")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The extended description: CPack puts the summary line above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zovorad is a small desktop program that tells how long a data transfer
over a computer network takes. Type a data size, a connection bandwidth
and a network efficiency, and it shows at once the actual transfer speed,
the data size in bytes and the estimated time of arrival in words.
.
The data size can be taken from a local or remote file, a volume or a
directory tree; the bandwidth from a catalogue of network and bus speeds
or from a network card's link speed.")
include(CPack)
