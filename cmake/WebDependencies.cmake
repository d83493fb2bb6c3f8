# The web build's dependencies (emcmake, with scripts/web-deps.sh having built SDL2, SDL2_mixer
# and Bullet into SLOTFRONT_WEB_PREFIX). The targets carry the desktop's names, so the layers
# link them unchanged.
if(NOT SLOTFRONT_WEB_PREFIX)
  message(FATAL_ERROR "SLOTFRONT_WEB_PREFIX: the folder scripts/web-deps.sh built the web libraries into")
endif()

# Exceptions are caught in wasm: every object and every link (the libraries were built so too).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# This libc++ has coroutines only as the Technical Specification, which clang warns about.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Never the desktop's SDL (or the sysroot's stub config, which asks for a download).
find_package(SDL2 REQUIRED CONFIG PATHS ${SLOTFRONT_WEB_PREFIX}/lib/cmake/SDL2
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_package(Threads REQUIRED)

add_library(PkgConfig::SDL2_MIXER STATIC IMPORTED)
set_target_properties(PkgConfig::SDL2_MIXER PROPERTIES
  IMPORTED_LOCATION ${SLOTFRONT_WEB_PREFIX}/lib/libSDL2_mixer.a
  INTERFACE_INCLUDE_DIRECTORIES ${SLOTFRONT_WEB_PREFIX}/include/SDL2
  INTERFACE_LINK_LIBRARIES SDL2::SDL2)

# GL comes from the browser (WebGL 2 through emscripten's library): nothing to load it.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_link_options(PkgConfig::EPOXY INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

add_library(slotfront_bullet INTERFACE)
target_include_directories(slotfront_bullet SYSTEM INTERFACE ${SLOTFRONT_WEB_PREFIX}/include/bullet)
target_link_libraries(slotfront_bullet INTERFACE
  ${SLOTFRONT_WEB_PREFIX}/lib/libBulletDynamics.a ${SLOTFRONT_WEB_PREFIX}/lib/libBulletCollision.a
  ${SLOTFRONT_WEB_PREFIX}/lib/libLinearMath.a)

# Header-only libraries from Debian's packages: each through a link to its own folder, as
# /usr/include itself would put the desktop's C library before the sysroot's.
set(SLOTFRONT_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
foreach(folder glm nlohmann stb)
  file(MAKE_DIRECTORY ${SLOTFRONT_WEB_HEADERS})
  if(NOT IS_SYMLINK ${SLOTFRONT_WEB_HEADERS}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${SLOTFRONT_WEB_HEADERS}/${folder} SYMBOLIC)
  endif()
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${SLOTFRONT_WEB_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${SLOTFRONT_WEB_HEADERS})
set(STB_INCLUDE_DIR ${SLOTFRONT_WEB_HEADERS}/stb)

add_library(slotfront_stb INTERFACE)
target_include_directories(slotfront_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
