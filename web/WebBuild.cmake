# The browser build: engine/, ui/ and game/ as on the desktop, web/ as the platform beside app/.
# Included by the root CMakeLists.txt when the Emscripten toolchain is in use (the web preset).

# Debian's Emscripten runs its JavaScript tools with node, which must find Debian's node modules
# (acorn) however the build is started.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# The loaders catch exceptions; the standard library's gaps are bridged by web/compat.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)

# The header-only JSON library from the Debian package, seen through a folder of its own so that
# no other host header is visible to the browser build.
set(FLIPRIDE_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${FLIPRIDE_HOST_HEADERS})
foreach(dir nlohmann stb)
  if(NOT EXISTS ${FLIPRIDE_HOST_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${FLIPRIDE_HOST_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                                              ${FLIPRIDE_HOST_HEADERS})
# A page has one thread: the image worker runs its jobs on the frame (web/compat/FrameImageWorker.cpp).
add_library(Threads::Threads INTERFACE IMPORTED)

add_compile_definitions(FLIPRIDE_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets"
                        FLIPRIDE_VERSION="${PROJECT_VERSION}")

add_subdirectory(engine)
add_subdirectory(ui)
add_subdirectory(game)
add_subdirectory(web)
