# The engine and game tests that need no desktop platform, built for WebAssembly and run under
# node (with the machine's real files, so the fixture finds the assets as on the desktop).
set(GTEST_SOURCE /usr/src/googletest)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB_RECURSE WEB_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/engine/*.cpp
     ${CMAKE_SOURCE_DIR}/tests/game/*.cpp)
add_executable(flipride_web_tests ${WEB_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/GameFixture.cpp)
target_include_directories(flipride_web_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(flipride_web_tests PRIVATE flipride_game gtest gmock gtest_main)
set_target_properties(flipride_web_tests PROPERTIES SUFFIX ".js")
target_link_options(flipride_web_tests PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1)
