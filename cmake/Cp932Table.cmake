# The CP932 <-> Unicode tables. gen_cp932 asks glibc's iconv and wcwidth for
# them; its output is committed as src/text/cp932_table.cpp, so that an
# ordinary build neither runs it nor depends on the glibc of the build host.
# The target cp932_table rewrites the file (a test says when it is stale).
# A custom target rather than a custom command with OUTPUT, so that cleaning
# the build never deletes it.
add_executable(gen_cp932 tools/gen_cp932.cpp)
target_include_directories(gen_cp932 PRIVATE ${PROJECT_BINARY_DIR}/layers/text)
bestiaron_warnings(gen_cp932)
set(CP932_TABLE_CPP ${PROJECT_SOURCE_DIR}/src/text/cp932_table.cpp)
add_custom_target(cp932_table
  COMMAND gen_cp932 ${CP932_TABLE_CPP}
  COMMENT "Writing src/text/cp932_table.cpp from glibc's CP932 table"
  VERBATIM)
