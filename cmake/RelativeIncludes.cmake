# No file of src/ includes with "../": a layer reaches only the headers of
# the layers it links, by their layer's name, and a relative path would step
# around that. Run at configure time (included with BESTIARON_SOURCE_DIR
# unset) and as the test relative_includes (cmake -DBESTIARON_SOURCE_DIR=...
# -P this file), which also sees files changed since the last configure.
if(NOT BESTIARON_SOURCE_DIR)
  set(BESTIARON_SOURCE_DIR ${PROJECT_SOURCE_DIR})
endif()
file(GLOB_RECURSE bestiaron_checked_sources ${BESTIARON_SOURCE_DIR}/src/*.cpp
     ${BESTIARON_SOURCE_DIR}/src/*.h)
set(bestiaron_relative_includes "")
foreach(file IN LISTS bestiaron_checked_sources)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]\\.\\./")
  if(lines)
    file(RELATIVE_PATH name ${BESTIARON_SOURCE_DIR} ${file})
    list(APPEND bestiaron_relative_includes "${name}: ${lines}")
  endif()
endforeach()
if(bestiaron_relative_includes)
  list(JOIN bestiaron_relative_includes "\n  " found)
  message(FATAL_ERROR "An include with ../ in src/ (name the header by its layer instead):\n  ${found}")
endif()
