# The program's version is project()'s VERSION, and only there: it reaches
# the code as BESTIARON_VERSION from the generated bestiaron_version.h.
configure_file(${CMAKE_CURRENT_LIST_DIR}/bestiaron_version.h.in
               ${PROJECT_BINARY_DIR}/generated/bestiaron_version.h @ONLY)
# The start screen's header names the version, so every layer from the
# screens up sees it.
target_include_directories(bestiaron_ui_screens PUBLIC ${PROJECT_BINARY_DIR}/generated)
if(TARGET bestiaron_tests)
  target_include_directories(bestiaron_tests PRIVATE ${PROJECT_BINARY_DIR}/generated)
endif()
