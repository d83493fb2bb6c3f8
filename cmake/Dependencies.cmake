# Every dependency comes from a Debian package; ./test and ./play install them.
if(EMSCRIPTEN)
  include(WebDependencies)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# Debian ships a Bullet CONFIG file with broken paths; the FindBullet module is reliable.
find_package(Bullet MODULE REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)

add_library(slotfront_bullet INTERFACE)
target_include_directories(slotfront_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(slotfront_bullet INTERFACE ${BULLET_LIBRARIES})

add_library(slotfront_stb INTERFACE)
target_include_directories(slotfront_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
