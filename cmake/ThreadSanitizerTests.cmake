# The thread tests of the ads code, and of worlds run side by side on threads, under
# ThreadSanitizer (./test builds this in build/tsan). Only what those tests need is compiled --
# the ads code, the engine core, input and preferences it runs on, the progress record it
# reads -- so the stage stays small.
find_package(GTest REQUIRED)

set(_src ${PROJECT_SOURCE_DIR}/src)
file(GLOB_RECURSE TSAN_SOURCES CONFIGURE_DEPENDS
  ${_src}/ads/*.cpp ${_src}/engine/core/*.cpp ${_src}/engine/net/*.cpp ${_src}/engine/input/*.cpp
  ${_src}/engine/prefs/*.cpp ${PROJECT_SOURCE_DIR}/tests/ads/*.cpp)
list(APPEND TSAN_SOURCES ${_src}/game/save/GameData.cpp ${PROJECT_SOURCE_DIR}/tests/engine/core/WorldTest.cpp)

add_executable(tests_ads_tsan ${TSAN_SOURCES})
target_include_directories(tests_ads_tsan PRIVATE ${_src} ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(tests_ads_tsan PRIVATE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
target_compile_options(tests_ads_tsan PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
target_link_options(tests_ads_tsan PRIVATE -fsanitize=thread)
target_link_libraries(tests_ads_tsan PRIVATE glm::glm Threads::Threads GTest::gtest GTest::gtest_main)
