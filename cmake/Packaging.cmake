# make package (cpack): a Debian package of what make install installs,
# under /usr. Its dependencies are the Debian packages of the shared
# libraries the program links, as dpkg-shlibdeps finds them, and the font
# that print/save and roll --png draw with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bestiaron)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "creature generator for a percentile-dice fantasy role-playing game")
# The extended description as Debian wants it: lines of at most 79 columns
# (each gets its leading blank from cpack), a lone "." between paragraphs.
set(CPACK_PACKAGE_DESCRIPTION "\
Bestiaron rolls individual creatures for the game master of a percentile-dice
fantasy role-playing game: the characteristics, hit points of every location,
skills, weapons and chaos features of each, on Japanese screens.
.
In a terminal of 80 x 25 characters it rolls, re-rolls and saves one creature
at a time. From the command line it rolls whole encounters into a roster to
fight from, a printable HTML page of cards or CSV and JSON for programs,
explains how every value came about, and gives the exact statistics of a
creature before it is rolled. It makes and checks creature files written in
any editor.
.
270 creatures of its own come with it, in three categories, with a manual
page, bash completion and the README and guides in /usr/share/doc/bestiaron.")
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
