# Build helpers shared by every folder of the project.
include(GoogleTest)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# Every client simulates every shot itself; the arithmetic must come out the same on every machine.
add_compile_options(-ffp-contract=off)

if(QV_SANITIZE STREQUAL "asan")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(QV_SANITIZE STREQUAL "tsan")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT QV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QV_SANITIZE must be asan, tsan or empty")
endif()

if(QV_LIBFUZZER)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QV_LIBFUZZER needs clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# qv_sources(VAR dir...): every .cpp below the given folders (new files are picked up at build time).
function(qv_sources var)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# qv_shared_library(name MAP file SOURCES ... [DEFINITIONS ...] [LINK ...])
# A shared library that exports exactly the C functions its version script lists: hidden visibility,
# no undefined symbols, and a run path to its own folder so it finds the libraries it links.
function(qv_shared_library name)
  cmake_parse_arguments(A "" "MAP" "SOURCES;DEFINITIONS;LINK;INCLUDES" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  set_target_properties(${name} PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "\$ORIGIN"
    INSTALL_RPATH "\$ORIGIN"
    LINK_DEPENDS ${A_MAP})
  target_link_options(${name} PRIVATE "-Wl,--version-script=${A_MAP}" "-Wl,--no-as-needed")
  # clang links its sanitizer runtime into programs only, so its shared libraries keep those symbols open.
  if(NOT QV_LIBFUZZER)
    target_link_options(${name} PRIVATE "-Wl,--no-undefined")
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${A_INCLUDES})
  if(A_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${A_DEFINITIONS})
  endif()
  if(A_LINK)
    target_link_libraries(${name} PRIVATE ${A_LINK})
  endif()
endfunction()

# qv_program(name SOURCES ... LINK ...): a program of the project, run from the build's bin folder.
function(qv_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES BUILD_RPATH "\$ORIGIN" INSTALL_RPATH "\$ORIGIN")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LINK})
endfunction()

# Tests that ThreadSanitizer should also see are collected in one target, built in the tsan tree.
add_custom_target(qv_tsan_tests)

# qv_gtest(name SOURCES ... [LINK ...] [LABELS ...] [TSAN] [TIMEOUT seconds])
# One GoogleTest program; its cases are discovered into CTest. QV_BIN_DIR and QV_SOURCE_DIR tell a test
# where the project's programs (mkdata, testpeer, the clients) and its source tree are. TIMEOUT (default
# 300 s) is for programs whose cases play whole games of several processes.
function(qv_gtest name)
  cmake_parse_arguments(A "TSAN" "TIMEOUT" "SOURCES;LINK;LABELS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES BUILD_RPATH "\$ORIGIN")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    QV_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}" QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${A_LINK} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set(labels ${A_LABELS})
  if(A_TSAN)
    list(APPEND labels tsan)
    add_dependencies(qv_tsan_tests ${name})
  endif()
  if(NOT labels)
    set(labels unit)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT ${A_TIMEOUT})
endfunction()

# qv_fuzz(name SOURCES ... [LINK ...]): a fuzz target defining LLVMFuzzerTestOneInput.
# With QV_LIBFUZZER it is a libFuzzer program; otherwise it is a replay driver that runs the target on
# every file of fuzz/corpus/<name>/ (under the sanitizers in the asan tree), registered as a test.
function(qv_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  set(target fuzz_${name})
  if(QV_LIBFUZZER)
    add_executable(${target} ${A_SOURCES})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME fuzz_replay_${name}
             COMMAND ${target} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS fuzz TIMEOUT 600)
  endif()
  set_target_properties(${target} PROPERTIES BUILD_RPATH "\$ORIGIN")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${A_LINK} Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY QV_FUZZ_TARGETS ${target})
endfunction()

# qv_bench(name SOURCES ... [LINK ...]): a Google Benchmark program; a short smoke run is a test
# (label "bench") so a broken benchmark is noticed.
function(qv_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(bench_${name} ${A_SOURCES})
  set_target_properties(bench_${name} PROPERTIES BUILD_RPATH "\$ORIGIN")
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_${name} PRIVATE
    QV_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}" QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(bench_${name} PRIVATE ${A_LINK} benchmark::benchmark Threads::Threads)
  add_test(NAME bench_smoke_${name} COMMAND bench_${name} --benchmark_min_time=0.001)
  set_tests_properties(bench_smoke_${name} PROPERTIES LABELS bench TIMEOUT 600
                       WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endfunction()

# qv_subdirectories(): add every direct subfolder that has its own CMakeLists.txt.
function(qv_subdirectories)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
