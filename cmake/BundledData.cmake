# The bundled creature files. Their readable UTF-8 sources live in data/src;
# `bestiaron encode` turns each into the Shift-JIS, CR LF file the program
# reads. The generated data/ZX_n.ZXM are committed, so that an ordinary build
# never writes into the source tree: `make data` (target bundled_data)
# rewrites them after a source has changed. A custom target rather than a
# custom command with OUTPUT, so that cleaning the build never deletes them.
set(BUNDLED_DATA_COMMANDS)
foreach(n 1 2 3)
  list(APPEND BUNDLED_DATA_COMMANDS
    COMMAND bestiaron encode --force ${PROJECT_SOURCE_DIR}/data/src/ZX_${n}.txt
            ${PROJECT_SOURCE_DIR}/data/ZX_${n}.ZXM)
endforeach()
add_custom_target(bundled_data ${BUNDLED_DATA_COMMANDS}
  COMMENT "Encoding data/src/ZX_n.txt into data/ZX_n.ZXM"
  VERBATIM)
