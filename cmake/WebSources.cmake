# roulette_web_sources(OUTPUT FILE TARGETS ... [EXCLUDE ...] HEADER_ONLY ...): writes what
# scripts/check-web-compile compiles with em++, so that the browser build's list is the targets'
# own. The first line, "#header-only|FOLDERS", names the folders of the HEADER_ONLY headers
# (given as "nlohmann/json.hpp"), which the check puts on its include path in place of the system
# one. Then one line per target, "TARGET|INCLUDE_DIRS|DEFINITIONS|SOURCES" (lists
# joined by ";"), the sources absolute and without the EXCLUDEd ones (paths from src/).
function(roulette_web_sources)
  cmake_parse_arguments(W "" "OUTPUT" "TARGETS;EXCLUDE;HEADER_ONLY" ${ARGN})
  set(folders "")
  foreach(header IN LISTS W_HEADER_ONLY)
    string(MAKE_C_IDENTIFIER "ROULETTE_WEB_${header}" found)
    find_path(${found} ${header} REQUIRED)
    string(REGEX REPLACE "/.*" "" top "${header}")
    list(APPEND folders "${${found}}/${top}")
  endforeach()
  set(lines "#header-only|${folders}\n")
  foreach(target IN LISTS W_TARGETS)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(kept "")
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
      cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/src OUTPUT_VARIABLE named)
      if(source MATCHES "\\.cpp$" AND NOT named IN_LIST W_EXCLUDE)
        list(APPEND kept ${source})
      endif()
    endforeach()
    string(APPEND lines "${target}|$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>|"
                        "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>|${kept}\n")
  endforeach()
  file(GENERATE OUTPUT ${W_OUTPUT} CONTENT "${lines}")
endfunction()
