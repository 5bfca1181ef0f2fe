# libFuzzer targets, declared once in the fuzz/ folders under tests/ with
# kelvorn_add_fuzzer() and built in two ways:
#
# - libFuzzer comes with clang, and the sanitizer build may use any compiler,
#   so that build (KELVORN_SANITIZE) makes the targets in a project of its
#   own: this source tree configured again with clang and
#   KELVORN_BUILD_FUZZERS, which instruments the project's libraries for
#   coverage and builds the targets instead of the tests. There the
#   declaration is an executable in <build>/fuzz-build/fuzzers/.
# - In the sanitizer build itself the declaration is a smoke run of a few
#   seconds (ctest -L fuzz), and a line of <build>/fuzz/targets.tsv, from
#   which tools/fuzz-all runs every target for longer.
#
# Inputs the longer runs find go to <build>/fuzz/NAME/corpus (a smoke run's
# to <build>/fuzz/NAME/smoke, afresh each time) and what a run trips over
# to <build>/fuzz/NAME/; the seed corpus in the repository is only read.

set(KELVORN_FUZZ_SMOKE_SECONDS 4 CACHE STRING "Seconds of each fuzz target's smoke run")
# The fuzz targets' build runs beside the rest of the sanitizer build.
set(KELVORN_FUZZ_BUILD_JOBS 2 CACHE STRING "Parallel jobs of the fuzz targets' own build")

# kelvorn_add_fuzzer(NAME SOURCES file... [LIBS lib...] [CORPUS dir]
#                    [MAX_LEN bytes] [DICT file] [OPTIONS -flag=value...])
# CORPUS is the seed corpus (default corpus/NAME beside the declaration);
# MAX_LEN (default 4096) bounds the inputs libFuzzer makes; OPTIONS are
# further libFuzzer flags every run of the target takes.
function(kelvorn_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;MAX_LEN;DICT" "SOURCES;LIBS;OPTIONS" ${ARGN})
  if(NOT ARG_CORPUS)
    set(ARG_CORPUS corpus/${name})
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  get_filename_component(corpus ${ARG_CORPUS} ABSOLUTE)
  set(options -max_len=${ARG_MAX_LEN} -rss_limit_mb=2048 -timeout=20 ${ARG_OPTIONS})
  if(ARG_DICT)
    get_filename_component(dict ${ARG_DICT} ABSOLUTE)
    list(APPEND options -dict=${dict})
  endif()

  if(KELVORN_BUILD_FUZZERS)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_compile_definitions(${name} PRIVATE
      KELVORN_FUZZ_ASSET_DIR="${KELVORN_ASSET_DIR}"
      KELVORN_FUZZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    add_dependencies(kelvorn_fuzzers ${name})
    return()
  endif()

  set(run_dir ${CMAKE_BINARY_DIR}/fuzz/${name})
  set(binary ${KELVORN_FUZZ_BUILD_DIR}/fuzzers/${name})
  file(MAKE_DIRECTORY ${run_dir}/corpus)
  # The smoke run starts from the seeds alone each time, so that it takes
  # its few seconds however much the longer runs have found.
  set(smoke ${run_dir}/smoke)
  list(JOIN options " " joined)
  add_test(NAME ${name}.FewSeconds
    COMMAND sh -c "rm -rf '${smoke}' && mkdir -p '${smoke}' && exec '${binary}' \
                   -max_total_time=${KELVORN_FUZZ_SMOKE_SECONDS} ${joined} \
                   -artifact_prefix='${run_dir}/' '${smoke}' '${corpus}'")
  set_tests_properties(${name}.FewSeconds PROPERTIES LABELS fuzz)
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz/targets.tsv
       "${name}\t${binary}\t${corpus}\t${run_dir}\t${joined}\n")
endfunction()

# Declares the fuzz targets of every fuzz/ folder under tests/.
function(kelvorn_add_fuzz_folders)
  file(GLOB_RECURSE declarations CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/tests
       ${PROJECT_SOURCE_DIR}/tests/CMakeLists.txt)
  list(FILTER declarations INCLUDE REGEX "(^|/)fuzz/CMakeLists.txt$")
  list(SORT declarations)
  foreach(declaration ${declarations})
    get_filename_component(folder ${declaration} DIRECTORY)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/${folder} ${CMAKE_BINARY_DIR}/fuzz-folders/${folder})
  endforeach()
endfunction()

# In the sanitizer build: the fuzz targets' own project, and their smoke runs.
function(kelvorn_add_fuzz_targets_project)
  find_program(KELVORN_CLANGXX NAMES clang++ clang++-14 REQUIRED)
  include(ExternalProject)
  set(KELVORN_FUZZ_BUILD_DIR ${CMAKE_BINARY_DIR}/fuzz-build)
  ExternalProject_Add(kelvorn_fuzz_targets
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${KELVORN_FUZZ_BUILD_DIR}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${KELVORN_CLANGXX} -DCMAKE_BUILD_TYPE=Debug
               -DKELVORN_BUILD_FUZZERS=ON -DKELVORN_BUILD_TESTS=OFF -DKELVORN_BUILD_BENCH=OFF
               -DKELVORN_SANITIZE=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target kelvorn_fuzzers
                  --parallel ${KELVORN_FUZZ_BUILD_JOBS}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/targets.tsv "# name\tbinary\tseeds\trun directory\toptions\n")
  kelvorn_add_fuzz_folders()
endfunction()
