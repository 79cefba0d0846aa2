# The web build's libraries, under the same target names the native build finds:
# SDL2, Bullet and SQLite built for WebAssembly by scripts/web-deps.sh (their prefix in
# INKBLADE_WEB_PREFIX), header-only JSON, {fmt} and stb from the host's packages (only
# their own folders on the include path), WebGL2 and OpenAL from emscripten itself.

if(NOT INKBLADE_WEB_PREFIX OR NOT EXISTS "${INKBLADE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "INKBLADE_WEB_PREFIX must name the libraries built by scripts/web-deps.sh")
endif()
set(web_lib "${INKBLADE_WEB_PREFIX}/lib")
set(web_include "${INKBLADE_WEB_PREFIX}/include")

find_package(Threads REQUIRED)

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE "${web_include}")
target_link_libraries(SQLite::SQLite3 INTERFACE "${web_lib}/libsqlite3.a")

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE "${web_include}" "${web_include}/SDL2")
target_link_libraries(SDL2::SDL2 INTERFACE "${web_lib}/libSDL2.a")

set(BULLET_INCLUDE_DIRS "${web_include}/bullet")
set(BULLET_LIBRARIES "${web_lib}/libBulletDynamics.a" "${web_lib}/libBulletCollision.a"
  "${web_lib}/libLinearMath.a")

# Header-only libraries of the host, each through a folder holding only it.
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir nlohmann fmt)
  if(NOT EXISTS "${host_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${host_headers}")
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE "${host_headers}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
set(STB_INCLUDE_DIR /usr/include/stb)
set(STB_LIBRARY "")

add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
add_library(PkgConfig::SNDFILE INTERFACE IMPORTED)
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)

# Every file: the coroutine names in std, exceptions and the tail calls that symmetric
# transfer between coroutines needs. Only those: this compiler, optimising for size, turns
# other calls into tail calls that pass a by-value struct wrongly (a mesh's triangles came
# out with mixed windings, so half of them were culled); the coroutines' transfers are
# mandatory tail calls and stay.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/include")
add_compile_options(-fwasm-exceptions -mtail-call -fno-optimize-sibling-calls
                    -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call)
