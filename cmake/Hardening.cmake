# The distribution's hardening for every optimised build (Release, RelWithDebInfo, MinSizeRel):
# the flags Debian builds its own packages with, as dpkg-buildflags gives them for
# hardening=+all, and the ones newer dpkg adds (stack clash, control-flow protection) where the
# compiler knows them. The build type keeps its own -O and -g. Debug builds stay as they are:
# _FORTIFY_SOURCE needs optimisation.
option(ROULETTE_HARDENING "Build optimised configurations with the distribution's hardening" ON)
set(ROULETTE_HARDENED_CONFIGS Release RelWithDebInfo MinSizeRel)
if(NOT ROULETTE_HARDENING)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

function(roulette_dpkg_buildflags kind result)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT DPKG_BUILDFLAGS)
    set(${result} "" PARENT_SCOPE)
    return()
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
            "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all optimize=-all"
            ${DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    set(flags "")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # The build type decides optimisation and debug information.
  list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|flto.*|ffat-lto-objects)$")
  set(${result} ${flags} PARENT_SCOPE)
endfunction()

roulette_dpkg_buildflags(CPPFLAGS hardening_compile)
roulette_dpkg_buildflags(CXXFLAGS hardening_cxx)
roulette_dpkg_buildflags(LDFLAGS hardening_link)
list(APPEND hardening_compile ${hardening_cxx})

# What dpkg-buildflags leaves out (older dpkg, or none at all), where the compiler takes it.
set(hardening_wanted -fstack-protector-strong -D_FORTIFY_SOURCE=2 -fstack-clash-protection
    -fcf-protection -Wformat -Werror=format-security)
foreach(flag IN LISTS hardening_wanted)
  set(given "${flag}")
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    # dpkg may ask for another level.
    set(given "-D_FORTIFY_SOURCE=.*")
  endif()
  set(found ${hardening_compile})
  list(FILTER found INCLUDE REGEX "^${given}$")
  string(MAKE_C_IDENTIFIER "ROULETTE_COMPILER_TAKES${flag}" takes)
  if(NOT found)
    check_cxx_compiler_flag(${flag} ${takes})
    if(${takes})
      list(APPEND hardening_compile ${flag})
    endif()
  endif()
endforeach()
foreach(flag -Wl,-z,relro -Wl,-z,now)
  if(NOT flag IN_LIST hardening_link)
    list(APPEND hardening_link ${flag})
  endif()
endforeach()

string(REPLACE ";" "," hardened_configs "${ROULETTE_HARDENED_CONFIGS}")
set(hardened_configs "$<CONFIG:${hardened_configs}>")
add_compile_options("$<${hardened_configs}:${hardening_compile}>")
add_link_options("$<${hardened_configs}:${hardening_link}>")

# Position-independent executables, so that ASLR moves the programs too.
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

string(REPLACE ";" " " hardening_compile_text "${hardening_compile}")
string(REPLACE ";" " " hardening_link_text "${hardening_link}")
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  string(APPEND hardening_link_text " -pie")
endif()
message(STATUS "Hardening of optimised builds: ${hardening_compile_text} ${hardening_link_text}")
