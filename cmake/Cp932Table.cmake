# The CP932 <-> Unicode tables, generated at build time from glibc's iconv.
# Sets CP932_TABLE_CPP.
add_executable(gen_cp932 tools/gen_cp932.cpp)
set(CP932_TABLE_CPP ${CMAKE_CURRENT_BINARY_DIR}/generated/cp932_table.cpp)
add_custom_command(
  OUTPUT ${CP932_TABLE_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND gen_cp932 ${CP932_TABLE_CPP}
  DEPENDS gen_cp932
  COMMENT "Generating the CP932 table from glibc")
