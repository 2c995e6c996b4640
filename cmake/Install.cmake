# make install (cmake --install): the program, the bundled creature files,
# the man page, the bash completion and the documentation, under
# CMAKE_INSTALL_PREFIX and $DESTDIR as usual.
include(GNUInstallDirs)

# Installing takes what is built and builds nothing itself: `make install`
# builds the program first, and a build configured with the tests installs
# without building them.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS bestiaron bestiaron-serve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/ZX_1.ZXM ${PROJECT_SOURCE_DIR}/data/ZX_2.ZXM
              ${PROJECT_SOURCE_DIR}/data/ZX_3.ZXM
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bestiaron)
install(FILES ${PROJECT_SOURCE_DIR}/completion/bestiaron
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# The documentation where Debian keeps a package's (share/doc/bestiaron), with
# docs/ beside the README so that the README's links hold.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The man page names the folder the creature files are installed in, which
# is known only when installing (cpack and --prefix choose their own), so it
# is filled in and compressed then, straight into its place.
install(CODE "
  set(BESTIARON_VERSION [[${PROJECT_VERSION}]])
  set(BESTIARON_DATA_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/bestiaron\")
  set(man1 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
  message(STATUS \"Installing: \${man1}/bestiaron.1.gz\")
  configure_file([[${PROJECT_SOURCE_DIR}/man/bestiaron.1.in]] \"\${man1}/bestiaron.1\" @ONLY)
  execute_process(COMMAND gzip -9nf \"\${man1}/bestiaron.1\" COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/bestiaron.1.gz\")
")
