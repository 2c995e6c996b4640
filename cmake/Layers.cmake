# One static library per layer of src/, each linking only the layers it
# stands on (docs/development.md draws the graph). A layer is a folder,
# src/text or src/ui/screens, and its target is named after it
# (bestiaron_text, bestiaron_ui_screens).
#
# A layer's include root (build/layers/<target>) holds only a link to its own
# folder, under the same path as in src/, so its code names its own headers
# ("ui/screens/...") and, through the layers it links, theirs; a header of a
# layer it does not link is not found, and the compiler keeps the direction.
function(bestiaron_layer layer)
  cmake_parse_arguments(LAYER "" "" "LINKS;EXCLUDE" ${ARGN})
  string(REPLACE "/" "_" name ${layer})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/*.cpp)
  foreach(excluded IN LISTS LAYER_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${layer}/${excluded})
  endforeach()
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  get_filename_component(parent ${root}/${layer} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  add_library(bestiaron_${name} STATIC ${sources})
  target_include_directories(bestiaron_${name} PUBLIC ${root})
  target_link_libraries(bestiaron_${name} PUBLIC ${LAYER_LINKS})
  bestiaron_warnings(bestiaron_${name})
endfunction()
