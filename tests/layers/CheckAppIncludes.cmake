# Fails when an app-layer source reaches a platform implementation through its includes, directly
# or through our own headers: SDL, curl, SQLite, netlink, libsodium, OpenSSL, fontconfig, or our
# classes over them (the SDL and browser backends; of media, net and billing everything but their
# interfaces; any Sdl*, Curl*, Netlink* or Sandbox* header). The app layer sees the platform through its
# interfaces; only the programs' wiring (app/ClientMain, app/main, app/WebClient, app/WebMain) picks
# the implementations.
# The layers also keep to their own rules (layer_rules): a screen's subsystem never includes a
# sibling it must not know, nor the app object (the screens meet only there), and the table, the
# network layer and the board name the only folders they may include.
#   cmake -DSOURCE_ROOT=<src> -P CheckAppIncludes.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${SOURCE_ROOT}")
  message(FATAL_ERROR "SOURCE_ROOT is not a folder: '${SOURCE_ROOT}'")
endif()

set(app_folders account lobby game visit app board net table)
set(wiring app/ClientMain.cpp app/ClientMain.h app/main.cpp app/WebClient.cpp app/WebClient.h
    app/WebMain.cpp)
set(system_implementations "^(SDL|curl/|sqlite3|linux/(rt)?netlink|sodium|openssl/|fontconfig/)")
set(our_implementations "^platform/(sdl|media|net|billing|web)/|/(Sdl|Curl|Netlink|Sandbox)[A-Za-z]*\\.h$")
set(interfaces platform/media/SoundPlayer.h platform/net/HttpClient.h
    platform/net/ReachabilityMonitor.h platform/net/ReachabilityProbe.h
    platform/billing/BillingService.h)

# Each rule: a layer, "never" or "only", and the folders it names.
set(layer_rules
    "visit never account lobby game app board"
    "account never lobby game app board"
    "game never lobby account app"
    "lobby never account app"
    "board only board table platform/core platform/text platform/display platform/anim"
    "net only net platform/core platform/net"
    "table only table platform/core platform/display")
foreach(rule IN LISTS layer_rules)
  string(REPLACE " " ";" words "${rule}")
  list(POP_FRONT words layer kind)
  set(${kind}_${layer} ${words})
endforeach()

# The folder of a path from the source root: "board", or "platform/display".
function(folder_of path out)
  string(REGEX MATCH "^(platform/[^/]+|[^/]+)/" folder "${path}")
  string(REGEX REPLACE "/$" "" folder "${folder}")
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# The names a file includes, each prefixed with < or ".
function(included_names file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*" "\\1\\2" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

set(sources "")
foreach(folder IN LISTS app_folders)
  file(GLOB_RECURSE found RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/${folder}/*.cpp"
       "${SOURCE_ROOT}/${folder}/*.h")
  list(APPEND sources ${found})
endforeach()
list(REMOVE_ITEM sources ${wiring})
list(SORT sources)
if(NOT sources)
  message(FATAL_ERROR "no app sources under ${SOURCE_ROOT}")
endif()

set(faults "")
foreach(source IN LISTS sources)
  folder_of("${source}" layer)
  included_names("${SOURCE_ROOT}/${source}" names)
  foreach(entry IN LISTS names)
    string(SUBSTRING "${entry}" 1 -1 name)
    folder_of("${name}" folder)
    if(NOT entry MATCHES "^\"" OR NOT folder)
      continue()
    endif()
    if(DEFINED only_${layer} AND NOT folder IN_LIST only_${layer})
      list(APPEND faults "${source} includes \"${name}\", above its layer")
    elseif(folder IN_LIST never_${layer})
      list(APPEND faults "${source} includes \"${name}\", a layer it may not see")
    endif()
  endforeach()
  # Walk our own headers breadth first, remembering through which one each was reached.
  set(pending "${source}")
  set(seen "${source}")
  while(NOT pending STREQUAL "")
    list(POP_FRONT pending file)
    included_names("${SOURCE_ROOT}/${file}" names)
    foreach(entry IN LISTS names)
      string(SUBSTRING "${entry}" 0 1 kind)
      string(SUBSTRING "${entry}" 1 -1 name)
      set(route "")
      if(NOT file STREQUAL source)
        set(route " (through ${file})")
      endif()
      if(kind STREQUAL "<" AND name MATCHES "${system_implementations}")
        list(APPEND faults "${source} includes <${name}>${route}")
      elseif(kind STREQUAL "\"" AND name MATCHES "${our_implementations}"
             AND NOT name IN_LIST interfaces)
        list(APPEND faults "${source} includes \"${name}\"${route}")
      elseif(kind STREQUAL "\"" AND EXISTS "${SOURCE_ROOT}/${name}" AND NOT name IN_LIST seen)
        list(APPEND seen "${name}")
        list(APPEND pending "${name}")
      endif()
    endforeach()
  endwhile()
endforeach()

list(LENGTH sources checked)
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR
          "app sources that include a platform implementation or against a layer rule:\n  ${text}")
endif()
message(STATUS "${checked} app sources include platform interfaces and lower layers only")
