# -DBESTIARON_FUZZ=ON (with clang): the project's libraries get libFuzzer's
# coverage hooks and AddressSanitizer + UndefinedBehaviorSanitizer, and the
# fuzz targets of fuzz/ are built on them. Only those targets are meant to be
# built in this configuration (make fuzz).
option(BESTIARON_FUZZ "Build the libFuzzer targets (clang only)" OFF)

function(bestiaron_fuzz_instrument)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                           -fno-sanitize-recover=all -fno-omit-frame-pointer)
  endforeach()
endfunction()

if(BESTIARON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BESTIARON_FUZZ needs clang: CC=clang CXX=clang++")
  endif()
  bestiaron_fuzz_instrument(bestiaron_text bestiaron_library bestiaron_dice bestiaron_chaos
    bestiaron_generation bestiaron_report bestiaron_ui bestiaron_flow)
  add_subdirectory(fuzz)
endif()
