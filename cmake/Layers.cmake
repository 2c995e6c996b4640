# One static library per layer of src/, each linking only the layers below it:
#
#   text <- library <- dice <- chaos <- generation <- report, stats <- ui <- flow
#   text <- store <- ui (the tracker screen), flow
#
# A layer's include root (build/layers/<layer>) holds only a link to its own
# folder, so its code can name its own headers ("library/...") and, through
# the layers it links, theirs; a header of a layer above it is not found, and
# the compiler enforces the direction.
function(bestiaron_layer layer)
  cmake_parse_arguments(LAYER "" "" "LINKS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/*.cpp)
  foreach(excluded IN LISTS LAYER_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${layer}/${excluded})
  endforeach()
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  add_library(bestiaron_${layer} STATIC ${sources})
  target_include_directories(bestiaron_${layer} PUBLIC ${root})
  target_link_libraries(bestiaron_${layer} PUBLIC ${LAYER_LINKS})
  bestiaron_warnings(bestiaron_${layer})
endfunction()
