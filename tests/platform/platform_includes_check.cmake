# Fails when a source file includes a platform's header from outside that
# platform's folder: the desktop and the headless platform each stand only on
# the runtime's interfaces and the shared folders beside them, and nothing
# else in src/ leans on either platform.
#
#   cmake -DSOURCE_DIR=<repo>/src -P platform_includes_check.cmake

set(own_only desktop headless)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.hpp")
set(faults "")
foreach(source ${sources})
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]platform/")
  foreach(line ${includes})
    string(REGEX REPLACE ".*[\"<](platform/[^\">]*)[\">].*" "\\1" header "${line}")
    foreach(platform ${own_only})
      string(FIND "${header}" "platform/${platform}/" into)
      string(FIND "${source}" "platform/${platform}/" from)
      if(into EQUAL 0 AND NOT from EQUAL 0)
        string(APPEND faults "  src/${source} includes ${header}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(NOT sources)
  message(FATAL_ERROR "no sources under ${SOURCE_DIR}")
endif()
if(faults)
  message(FATAL_ERROR
    "A platform's header is included from outside its folder; move what both "
    "platforms need into a folder of its own under src/platform/:\n${faults}")
endif()
