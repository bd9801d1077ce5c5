# The client for the browser: the app layer and the platform parts a page can run, built with
# Debian's emscripten against the libraries scripts/build-web-deps makes (CMAKE_FIND_ROOT_PATH),
# into the `roulette-web` program that scripts/build-web stages as a site.
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)

# The header-only libraries are Debian's own, each seen through a link of its own: the system
# include folder would bring glibc's headers in over emscripten's.
set(ROULETTE_WEB_HEADERS ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${ROULETTE_WEB_HEADERS})
foreach(entry "nlohmann_json::nlohmann_json|nlohmann|"
              "fmt::fmt-header-only|fmt|FMT_HEADER_ONLY=1"
              "FastFloat::fast_float|fast_float|")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 target)
  list(GET entry 1 folder)
  list(GET entry 2 definition)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${ROULETTE_WEB_HEADERS}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${ROULETTE_WEB_HEADERS})
  if(definition)
    target_compile_definitions(${target} INTERFACE ${definition})
  endif()
endforeach()
# A page has one thread: the client's queue locks cost nothing there.
add_library(Threads::Threads INTERFACE IMPORTED)

add_compile_options(-Wall -Wextra)
set(ROULETTE_ASSET_DIR "${CMAKE_SOURCE_DIR}/assets")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
include(cmake/LayerCheck.cmake)
add_subdirectory(src)
