# Shared build rules: compiler cache, warnings, sanitizers and the helpers every folder uses.

option(KARN_PCH "Precompile the standard and test-framework headers once per target" ON)

find_program(KARN_CCACHE ccache)
if(KARN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${KARN_CCACHE})
  if(KARN_PCH)
    # The compiler cache takes a file built against a precompiled header only when told that
    # the header's defines and time stamps do not change its output.
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${KARN_CCACHE})
  else()
    set(CMAKE_CXX_COMPILER_LAUNCHER ${KARN_CCACHE})
  endif()
endif()

# Each target's files compile in batches, each batch as one file: the standard, test-framework
# and project headers are then parsed, and their templates instantiated, once per batch instead of
# once per file, which more than halves a clean build. So a name at file scope must be unique
# within its target: a test file's cases and helpers live in a namespace named after the file.
# Batches of 16 library files cost about a quarter less than two of 8; test files, whose
# test-framework instantiations repeat in every batch, gain about as much again from 32 (measured
# on the sanitizer build), and there are enough batches left to keep every core busy.
option(KARN_UNITY "Compile each target's files in batches" ON)
set(KARN_LIBRARY_BATCH 16 CACHE STRING "Library files compiled together in one batch")
set(KARN_TEST_BATCH 32 CACHE STRING "Test files compiled together in one batch")
set(CMAKE_UNITY_BUILD ${KARN_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KARN_LIBRARY_BATCH})

# A static library's files wait only for what they include (generated headers), not for the
# libraries it links to be archived: the build can then start the long batches of the tests early
# instead of in a tail at the end.
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

add_library(karn_options INTERFACE)
target_compile_options(karn_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_include_directories(karn_options INTERFACE ${PROJECT_SOURCE_DIR})
# Log categories are derived from __FILE__: make it project-relative, wherever the checkout lives.
target_compile_options(karn_options INTERFACE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=inKARN/)
# A compiler cache with a base folder hands the compiler source paths relative to the build
# folder instead: map those too, or every category would start with "../".
file(RELATIVE_PATH karn_source_from_build ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}/)
if(karn_source_from_build)
  target_compile_options(karn_options INTERFACE -fmacro-prefix-map=${karn_source_from_build}=inKARN/)
endif()

if(KARN_SANITIZE)
  # Without UBSan's check of every member access for a null or misaligned pointer, which cost a
  # fifth of the processor time of building the tests: a null dereference still stops its test
  # with AddressSanitizer's report of the fault; a misaligned access, which x86-64 carries out for
  # ordinary loads, is no longer reported.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=alignment,null -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=alignment,null)
  # Line tables are all a sanitizer's stack trace needs; full debug information made the
  # largest test executable 800 MB and its start cost seconds of CPU.
  string(REGEX REPLACE "(^| )-g[0-9]?( |$)" " " CMAKE_C_FLAGS_DEBUG "${CMAKE_C_FLAGS_DEBUG}")
  string(REGEX REPLACE "(^| )-g[0-9]?( |$)" " " CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
  string(APPEND CMAKE_C_FLAGS_DEBUG " -g1")
  string(APPEND CMAKE_CXX_FLAGS_DEBUG " -g1")
  # Unoptimised on purpose: at -O1 (clang's -Og is the same) a batch takes 2.4 to 2.8 times the
  # processor time to compile, and the build takes more processor time than all the tests run;
  # the tests ran about 3.8 times faster (host_doc_tests), which does not make up for it.
endif()

# lld links the large test executables several times faster than the default linker, drops
# unused sections and shared libraries nothing uses. (Its safe folding of identical code warns
# on every member of the sanitizer runtime, so it stays off.)
find_program(KARN_LLD ld.lld)
if(KARN_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_link_options(-fuse-ld=lld LINKER:--gc-sections LINKER:--as-needed)
endif()

# karn_precompile(TARGET HEADER SOURCES...): the target's C++ files start from HEADER, parsed
# once. Building the header costs about what parsing it costs a handful of files, so a target
# of only a few files does without.
function(karn_precompile target header)
  list(LENGTH ARGN count)
  if(NOT KARN_PCH OR count LESS 6)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/precompiled/${header}>")
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without it clang records the header's time in the precompiled file and the compiler
    # cache could never reuse a result built against it.
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
  endif()
endfunction()

# Adds each listed folder that exists and has a CMakeLists.txt.
function(karn_add_folders)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# karn_library(NAME [DEPS ...] [SEPARATE ...]): a static library of every .cpp in the current folder
# (not its subfolders), so that a file added to a folder is built without touching CMake.
# SEPARATE names files that define a name at file scope which another file of the folder defines
# too: they compile on their own, outside the batches.
function(karn_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;SEPARATE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs} ${ARG_SOURCES})
  if(ARG_SEPARATE)
    set_source_files_properties(${ARG_SEPARATE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  target_link_libraries(${name} PUBLIC karn_options ${ARG_DEPS})
  karn_precompile(${name} KarnStd.h ${srcs} ${ARG_SOURCES})
endfunction()

# How many ctest entries a test executable runs as: each entry is one process running its
# share of the cases (GoogleTest's sharding), so a process start is paid a few times per
# executable, not once per case, and every core stays busy.
include(ProcessorCount)
ProcessorCount(karn_processors)
if(karn_processors LESS 2)
  set(karn_processors 2)
endif()
set(KARN_TEST_SHARDS ${karn_processors} CACHE STRING "Processes each large test executable runs as")
# The processor seconds one such process may take: an executable whose cases take longer in all
# runs as more processes, so that none of them is still running long after the others (a process
# start costs a quarter of a second).
set(KARN_TEST_PROCESS_SECONDS 25 CACHE STRING "Processor seconds one test process may take")

# karn_test(NAME [DEPS ...] [SHARDS n] [WORK seconds] [ALONE pattern...] [SEPARATE file...]): one
# GoogleTest executable of every .cpp in the current folder. WORK is the processor time its
# cases take together in the sanitizer build, as last measured: the executable runs as at least
# WORK / KARN_TEST_PROCESS_SECONDS processes, and each entry's COST is its share, so that ctest
# starts the longest entries first. A tree without the times of an earlier run (a clean clone)
# has only these to go by; without them ctest starts the entries in the order they are declared
# and the last folders' long processes finish alone at the end. ALONE names the cases (GoogleTest
# filter patterns) that need a process of their own because they change what the process holds
# for all (its working folder, its limits, its environment), or because one of them alone takes
# as long as a whole share of the others and would hold the run up at its end; each runs as an
# entry of its own and starts before the shares (a short one costs nothing started early).
function(karn_test name)
  cmake_parse_arguments(ARG "" "SHARDS;WORK" "DEPS;SOURCES;ALONE;SEPARATE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs} ${ARG_SOURCES})
  if(ARG_SEPARATE)
    set_source_files_properties(${ARG_SEPARATE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${KARN_TEST_BATCH})
  target_link_libraries(${name} PRIVATE karn_options ${ARG_DEPS} karn_test_main GTest::gtest GTest::gmock)
  karn_precompile(${name} KarnTest.h ${srcs} ${ARG_SOURCES})
  # Position-dependent: a sanitizer build's position-independent test executable carries
  # millions of relocations that every start of the process would apply.
  target_link_options(${name} PRIVATE -no-pie)
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS ${KARN_TEST_SHARDS})
  endif()
  set(cost 0)
  if(ARG_WORK)
    math(EXPR needed "(${ARG_WORK} + ${KARN_TEST_PROCESS_SECONDS} - 1) / ${KARN_TEST_PROCESS_SECONDS}")
    if(needed GREATER ARG_SHARDS)
      set(ARG_SHARDS ${needed})
    endif()
    math(EXPR cost "${ARG_WORK} / ${ARG_SHARDS}")
  endif()
  set(labels karn)
  set(results ${PROJECT_BINARY_DIR}/test-results)
  set(filter "")
  if(ARG_ALONE)
    list(JOIN ARG_ALONE ":" alone)
    set(filter "--gtest_filter=-${alone}")
    foreach(pattern IN LISTS ARG_ALONE)
      string(MAKE_C_IDENTIFIER "${pattern}" tag)
      add_test(NAME ${name}.${pattern} COMMAND ${name} --gtest_filter=${pattern}
        --gtest_output=xml:${results}/${name}.${tag}.xml)
      set_tests_properties(${name}.${pattern} PROPERTIES LABELS "${labels}" TIMEOUT 600 COST 1000)
    endforeach()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}/${index} COMMAND ${name} ${filter} --gtest_output=xml:${results}/${name}.${index}.xml)
    set_tests_properties(${name}/${index} PROPERTIES LABELS "${labels}" TIMEOUT 2400 COST ${cost}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# karn_test_runs(TEST PROGRAM...): the programs and plug-ins a test executable starts are built
# before it links. add_dependencies would hold every file of the test back until they are linked
# and leave its long batches for the end of the build.
function(karn_test_runs test)
  foreach(program IN LISTS ARGN)
    set_property(TARGET ${test} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${program}>)
  endforeach()
endfunction()
