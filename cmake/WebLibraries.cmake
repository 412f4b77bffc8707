# The browser build's libraries: built for wasm by web/build-libs into MURK_WEB_LIBS (include/
# and lib/), and offered under the same target names the desktop build finds with pkg-config
# and CMake's packages, so the layers' libraries link the same way in both builds.
if(NOT MURK_WEB_LIBS OR NOT EXISTS "${MURK_WEB_LIBS}/.complete")
  message(FATAL_ERROR "MURK_WEB_LIBS must name a folder web/build-libs finished (got '${MURK_WEB_LIBS}')")
endif()

# Exceptions are off by default in this compiler; tail calls carry the coroutines' symmetric
# transfer. Both apply to every object and to the link.
add_compile_options(-fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)

function(murk_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(paths)
  foreach(name IN LISTS ARGN)
    list(APPEND paths "${MURK_WEB_LIBS}/lib/${name}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${MURK_WEB_LIBS}/include"
    INTERFACE_LINK_LIBRARIES "${paths}")
endfunction()

# The SDL extensions before SDL itself, the font rasteriser after the font library: static
# libraries resolve left to right.
murk_web_library(PkgConfig::SDL2 libSDL2_ttf.a libfreetype.a libSDL2_image.a libSDL2_mixer.a libSDL2.a)
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY
  INTERFACE_INCLUDE_DIRECTORIES "${MURK_WEB_LIBS}/include/SDL2" "${MURK_WEB_LIBS}/include/freetype2")
murk_web_library(box2d::box2d libbox2d.a)
murk_web_library(fmt::fmt libfmt.a)
murk_web_library(SQLite::SQLite3 libsqlite3.a)
# Header-only, taken from the machine's own package (a copy, so no other host header is seen).
file(COPY /usr/include/nlohmann DESTINATION "${CMAKE_BINARY_DIR}/host-headers")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/host-headers")
# The browser build has no threads (they would need a cross-origin isolated page).
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
