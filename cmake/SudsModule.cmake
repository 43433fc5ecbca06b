# Includes are written from the repository root: #include "platform/engine/GameObject.h". A
# library does not get the root as its include path, which would let it include anything: it gets
# build/include/<target>/, which holds only a link to its own folder, and sees the folders below it
# through the libraries it links. tools/check-layers.sh checks the same order in CI.
function(suds_own_include target scope dir)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${dir} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()

# One static library per source folder: every .cpp in the folder (and its src/ subfolder).
function(suds_module name dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    suds_own_include(${name} PUBLIC ${dir})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC})
  else()
    add_library(${name} INTERFACE)
    suds_own_include(${name} INTERFACE ${dir})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
  endif()
endfunction()

# The test programs' own code drives the libraries and is most of the build: gtest's macros and the
# JSON templates they instantiate take far longer to optimise than to run. It is compiled with
# light optimisation (-Og; _FORTIFY_SOURCE needs some) and, in the sanitized build, none: still
# instrumented, so the sanitizers check it as before. The libraries and programs under test keep
# their build type's flags.
function(suds_test_code_optimisation target)
  if(SUDS_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  elseif(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    target_compile_options(${target} PRIVATE -Og)
  endif()
endfunction()

# tests/<folder>/*.cpp becomes the test program test_<folder>, linked with suds_<folder> when that
# library exists. Scenario tests find the real program through SUDS_EXE.
function(suds_test_folders)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*)
  foreach(dir ${dirs})
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    get_filename_component(folder ${dir} NAME)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT sources)
      continue()
    endif()
    set(target test_${folder})
    add_executable(${target} ${sources})
    # Tests sit above every library and include from the root (tests/<folder>/Support.h too).
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    suds_test_code_optimisation(${target})
    target_link_libraries(${target} PRIVATE suds_scenes suds_headless GTest::gtest GTest::gmock GTest::gtest_main
      PkgConfig::HTTPLIB)
    # A folder's own library when there is one (suds_sdl for tests/sdl, a tool's for its tests).
    if(TARGET suds_${folder})
      target_link_libraries(${target} PRIVATE suds_${folder})
    endif()
    add_dependencies(${target} suds)
    if(TARGET sample_creatives)
      add_dependencies(${target} sample_creatives)
    endif()
    if(TARGET suds-product-server)
      add_dependencies(${target} suds-product-server)
      target_compile_definitions(${target} PRIVATE SUDS_PRODUCT_SERVER_EXE="$<TARGET_FILE:suds-product-server>")
    endif()
    target_compile_definitions(${target} PRIVATE
      SUDS_EXE="$<TARGET_FILE:suds>"
      SUDS_SAMPLE_CREATIVES="${CMAKE_BINARY_DIR}/sample-creatives"
      SUDS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      SUDS_BINARY_DIR="${CMAKE_BINARY_DIR}"
      SUDS_CMAKE_COMMAND="${CMAKE_COMMAND}"
      SUDS_TEST_FOLDER="${folder}")
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${folder}." PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()

# bench/*.cpp: one Google Benchmark program each, linked with the allocation counter in bench/support.
function(suds_bench_programs)
  # A sanitized build runs the suite only: timings under the sanitizers would mean nothing.
  if(SUDS_SANITIZE)
    return()
  endif()
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/support/*.cpp)
  foreach(src ${benches})
    get_filename_component(stem ${src} NAME_WE)
    add_executable(bench_${stem} ${src} ${support})
    target_include_directories(bench_${stem} PRIVATE ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR})
    target_link_libraries(bench_${stem} PRIVATE suds_scenes suds_headless benchmark::benchmark PkgConfig::HTTPLIB)
    target_compile_definitions(bench_${stem} PRIVATE SUDS_EXE="$<TARGET_FILE:suds>" SUDS_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # Window benchmarks draw through the GL backend.
    if(TARGET suds_sdl)
      target_link_libraries(bench_${stem} PRIVATE suds_sdl)
    endif()
  endforeach()
endfunction()

# fuzz/*.cpp: one libFuzzer program each (fuzz_<name>), seeded from fuzz/corpus/<name>/.
function(suds_fuzz_targets)
  file(GLOB targets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
  add_custom_target(fuzz_all)
  foreach(src ${targets})
    get_filename_component(stem ${src} NAME_WE)
    add_executable(fuzz_${stem} ${src})
    target_link_libraries(fuzz_${stem} PRIVATE suds_scenes)
    target_include_directories(fuzz_${stem} PRIVATE ${CMAKE_SOURCE_DIR})
    if(stem MATCHES "^server_requests" AND TARGET suds_productserver)
      target_link_libraries(fuzz_${stem} PRIVATE suds_productserver)
    endif()
    target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_all fuzz_${stem})
  endforeach()
endfunction()
