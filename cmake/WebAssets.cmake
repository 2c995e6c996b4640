# The page's files (src/web/assets) built into the server: each becomes a
# byte array in a generated source, found by its path under /. Run again
# whenever a file of the folder changes.
file(GLOB BESTIARON_WEB_ASSETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/web/assets/*)
set(BESTIARON_WEB_ASSETS_CPP ${PROJECT_BINARY_DIR}/generated/web_assets.cpp)
add_custom_command(
  OUTPUT ${BESTIARON_WEB_ASSETS_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${BESTIARON_WEB_ASSETS_CPP}
          -DDIR=${PROJECT_SOURCE_DIR}/src/web/assets -P ${PROJECT_SOURCE_DIR}/cmake/EmbedAssets.cmake
  DEPENDS ${BESTIARON_WEB_ASSETS} ${PROJECT_SOURCE_DIR}/cmake/EmbedAssets.cmake
  COMMENT "Building the page's files into the server")
target_sources(bestiaron_web PRIVATE ${BESTIARON_WEB_ASSETS_CPP})
