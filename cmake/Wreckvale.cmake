# Helpers that give every folder the same shape: one library target per folder,
# sources picked up by glob, warnings on, include roots that keep the layers apart.

set(WV_WARNINGS -Wall -Wextra)
if(WV_WERROR)
  list(APPEND WV_WARNINGS -Werror)
endif()

# wv_platform_library(NAME [DEPS ...] [PRIVATE_DEPS ...])
# A platform layer: sources are the .cpp files of the calling folder. Its public
# include root is platform/, so users write #include "core/Scene.h".
function(wv_platform_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/platform)
  target_compile_options(${name} PRIVATE ${WV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# wv_game_library(NAME [DEPS ...])
# A game folder: its include root is the repository root, so users write
# #include "profile/PlayerDataController.h".
function(wv_game_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${WV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# wv_test(NAME SOURCES_DIR DEPS ...)
# One GoogleTest executable per test folder; each test case becomes a CTest test.
function(wv_test name)
  cmake_parse_arguments(A "" "DIR" "DEPS;EXTRA_SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  add_executable(${name} ${srcs} ${A_EXTRA_SOURCES})
  target_compile_options(${name} PRIVATE ${WV_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    WV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" WV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "WV_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
endfunction()

# wv_window_tests(TEST ...)
# Tests in a real window run Mesa's software renderer and the desktop bus, which keep
# allocations they never free (in drivers they unload, so the frames cannot be named in a
# suppression): under the sanitizers their leak checks are off; every other check stays.
function(wv_window_tests)
  if(WV_SANITIZE)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT
                 "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1")
  endif()
endfunction()
