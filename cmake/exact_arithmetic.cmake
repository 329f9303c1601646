# ssi_exact_arithmetic(FILE...): the files whose floating-point arithmetic
# fixes the bits of an output are compiled without the vectoriser. With
# -ffp-contract=off no product and sum is fused in scalar code, but GCC's
# vectoriser still fuses some in the loops it vectorises (complex
# multiply-adds for SVE, multiply-adds with -march=native), which would make
# the outputs depend on the processor the programs are built for.
# -fno-tree-vectorize turns off both of GCC's vectorisers (loops and
# straight-line code); clang takes the two options as its own names for them.
function(ssi_exact_arithmetic)
  set_property(SOURCE ${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} APPEND PROPERTY COMPILE_OPTIONS
               -fno-tree-vectorize -fno-tree-slp-vectorize)
endfunction()
