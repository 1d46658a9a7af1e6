# Shared build rules: compiler cache, warnings, sanitizers and the helpers every folder uses.

find_program(KARN_CCACHE ccache)
if(KARN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${KARN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KARN_CCACHE})
endif()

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
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds each listed folder that exists and has a CMakeLists.txt.
function(karn_add_folders)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# karn_library(NAME [DEPS ...]): a static library of every .cpp in the current folder
# (not its subfolders), so that a file added to a folder is built without touching CMake.
function(karn_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs} ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC karn_options ${ARG_DEPS})
endfunction()

# karn_test(NAME [DEPS ...]): one GoogleTest executable of every .cpp in the current folder.
function(karn_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE karn_options ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
