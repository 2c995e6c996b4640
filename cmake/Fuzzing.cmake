# -DBESTIARON_FUZZ=ON (with clang): the project's libraries get libFuzzer's
# coverage hooks and the sanitizers of BESTIARON_FUZZ_SANITIZERS, and the
# fuzz targets of fuzz/ are built on them. Only those targets are meant to be
# built in this configuration (make fuzz).
option(BESTIARON_FUZZ "Build the libFuzzer targets (clang only)" OFF)
# AddressSanitizer and UndefinedBehaviorSanitizer by default; "undefined"
# alone makes the build make fuzz explores with, about twice as fast.
set(BESTIARON_FUZZ_SANITIZERS "address,undefined" CACHE STRING
    "The sanitizers of the fuzz build, as -fsanitize= takes them")
set(BESTIARON_FUZZ_ALSO "")
if(BESTIARON_FUZZ_SANITIZERS)
  set(BESTIARON_FUZZ_ALSO ",${BESTIARON_FUZZ_SANITIZERS}")
endif()
# The standard library's code gets no coverage hooks (see the list).
set(BESTIARON_FUZZ_COVERAGE_IGNORE
    -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/coverage_ignorelist.txt)

function(bestiaron_fuzz_instrument)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link${BESTIARON_FUZZ_ALSO}
                           -fno-sanitize-recover=all -fno-omit-frame-pointer
                           ${BESTIARON_FUZZ_COVERAGE_IGNORE})
  endforeach()
endfunction()

if(BESTIARON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BESTIARON_FUZZ needs clang: CC=clang CXX=clang++")
  endif()
  bestiaron_fuzz_instrument(bestiaron_text bestiaron_library bestiaron_dice bestiaron_chaos
    bestiaron_generation bestiaron_report_model bestiaron_report_render bestiaron_stats
    bestiaron_store bestiaron_files bestiaron_ui_screen bestiaron_ui_terminal bestiaron_ui_picture
    bestiaron_ui_screens bestiaron_flow_session bestiaron_flow_commands)
  add_subdirectory(fuzz)
endif()
