# The libraries of the web build, as the same targets and variables the desktop build finds: SDL2, Bullet,
# SQLite, glm and stb from the WebAssembly prefix that scripts/web-deps builds (MATCHDAY_WEB_PREFIX).
if(NOT MATCHDAY_WEB_PREFIX OR NOT EXISTS "${MATCHDAY_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "MATCHDAY_WEB_PREFIX must name a prefix made by scripts/web-deps (scripts/web does this)")
endif()
set(P "${MATCHDAY_WEB_PREFIX}")

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${P}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${P}/include;${P}/include/SDL2")

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${P}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${P}/include")

# glm through a folder of its own: the host's /usr/include would bring its C library headers along.
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${P}/include")

set(BULLET_INCLUDE_DIRS "${P}/include/bullet")
set(BULLET_LIBRARIES "${P}/lib/libBulletAll.a")
set(STB_INCLUDE_DIR "${P}/include/stb")

# clang 14's coroutines live in std::experimental (the compat header picks them); it warns on every use.
add_compile_options(-Wno-deprecated-experimental-coroutine)
