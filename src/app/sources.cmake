target_sources(roulette_client PRIVATE ${CMAKE_CURRENT_LIST_DIR}/RouletteApp.cpp)

# The platform wiring of the `roulette` program, apart from the app layer: only the
# executable links it.
add_library(roulette_client_main STATIC ${CMAKE_CURRENT_LIST_DIR}/ClientMain.cpp)
target_link_libraries(roulette_client_main
  PUBLIC roulette_client
  PRIVATE roulette_sdl roulette_billing roulette_widgets roulette_media roulette_storage roulette_net_platform CLI11::CLI11
          SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf
)
target_compile_definitions(roulette_client_main
  PRIVATE ROULETTE_ASSET_DIR="${ROULETTE_ASSET_DIR}" ROULETTE_VERSION="${PROJECT_VERSION}"
          ROULETTE_ASSETS_FROM_BIN="${ROULETTE_ASSETS_FROM_BIN}")
