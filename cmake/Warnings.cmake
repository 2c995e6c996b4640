# Warnings on and clean, and float arithmetic exactly as written: the rules
# depend on single-precision products, so nothing may contract or reorder them.
function(bestiaron_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -ffp-contract=off -fno-fast-math)
endfunction()
