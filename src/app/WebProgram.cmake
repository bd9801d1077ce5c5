# The page's program: roulette-web.js, .wasm and .data (the layouts, art, sounds and fonts as
# files under /assets and /fonts), which scripts/build-web stages into a site with its page.
add_executable(roulette-web WebMain.cpp WebClient.cpp)
target_link_libraries(roulette-web
  PRIVATE roulette_client roulette_sdl roulette_widgets roulette_media roulette_storage
          roulette_billing_core roulette_web_platform SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf
)
set(fonts /usr/share/fonts/truetype/dejavu)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${fonts}/${font})
    message(FATAL_ERROR "${fonts}/${font} is missing: run scripts/setup (fonts-dejavu-core)")
  endif()
endforeach()
set(web_js ${CMAKE_CURRENT_SOURCE_DIR}/web)
target_link_options(roulette-web PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sDYNAMIC_EXECUTION=0
  -sMIN_WEBGL_VERSION=2
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_roulette_command,_roulette_turn
  -sEXPORTED_RUNTIME_METHODS=stringToUTF8
  -sENVIRONMENT=web
  "SHELL:--preload-file ${ROULETTE_ASSET_DIR}/layout@/assets/layout"
  "SHELL:--preload-file ${ROULETTE_ASSET_DIR}/art@/assets/art"
  "SHELL:--preload-file ${ROULETTE_ASSET_DIR}/sounds@/assets/sounds"
  "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf"
  "SHELL:--pre-js ${web_js}/data-dir.js"
  "SHELL:--js-library ${web_js}/page-loop.js"
)
set_property(TARGET roulette-web APPEND PROPERTY LINK_DEPENDS ${web_js}/data-dir.js
                                                           ${web_js}/page-loop.js)
