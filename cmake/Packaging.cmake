# make package (cpack): a Debian package of what make install installs,
# under /usr. Its dependencies are the Debian packages of the shared
# libraries the program links, as dpkg-shlibdeps finds them, and the font
# that print/save and roll --png draw with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bestiaron)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "creature generator for a percentile-dice fantasy role-playing game")
set(CPACK_PACKAGE_DESCRIPTION
    "Bestiaron rolls individual creatures from creature files for the game master of a \
percentile-dice fantasy role-playing game: in a terminal of 80 x 25 characters, with \
Japanese screens, or from the command line as text sheets or JSON. The bundled \
creature files are included.")
set(BESTIARON_PACKAGE_MAINTAINER "Bestiaron developers <bestiaron@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${BESTIARON_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS unifont)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install step then sees /usr as its prefix (and the staging folder as
# DESTDIR), which the man page names.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
include(CPack)
