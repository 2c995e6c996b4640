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

# docs/creatures.md, the catalogue of the bundled creatures, is made from the
# files by creature_catalogue and committed: `make catalogue` (target
# creature_catalogue_md) writes it again, and a test says when it is stale.
add_executable(creature_catalogue tools/creature_catalogue.cpp)
target_link_libraries(creature_catalogue PRIVATE bestiaron_ui_screens)
bestiaron_warnings(creature_catalogue)
add_custom_target(creature_catalogue_md
  COMMAND creature_catalogue ${PROJECT_SOURCE_DIR}/data ${PROJECT_SOURCE_DIR}/docs/creatures.md
  COMMENT "Writing docs/creatures.md from data/ZX_n.ZXM"
  VERBATIM)

# docs/images/menu.png and list.png, the pictures of the category menu and of
# the creature list in the README, drawn by a session of the program on
# data/: `make screenshots` (target screen_pictures_png) draws them again.
add_executable(screen_pictures tools/screen_pictures.cpp)
target_link_libraries(screen_pictures PRIVATE bestiaron_flow)
bestiaron_warnings(screen_pictures)
add_custom_target(screen_pictures_png
  COMMAND screen_pictures ${PROJECT_SOURCE_DIR}/data ${PROJECT_SOURCE_DIR}/docs/images
  COMMENT "Drawing docs/images/menu.png and list.png"
  VERBATIM)

# src/stats/chaos_outcomes_table.inc, the chaos roll's outcomes that `stats`
# reads instead of working them out at every run, is written by
# chaos_outcomes_table from their computation and committed: target
# chaos_outcomes_inc writes it again, and a test says when it is stale.
add_executable(chaos_outcomes_table tools/chaos_outcomes_table.cpp)
target_link_libraries(chaos_outcomes_table PRIVATE bestiaron_stats)
bestiaron_warnings(chaos_outcomes_table)
add_custom_target(chaos_outcomes_inc
  COMMAND chaos_outcomes_table ${PROJECT_SOURCE_DIR}/src/stats/chaos_outcomes_table.inc
  COMMENT "Writing src/stats/chaos_outcomes_table.inc from the chaos table"
  VERBATIM)
