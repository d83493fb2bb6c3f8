# `cmake --install` and `cpack -G DEB`: the game, its designer data, a desktop entry, an icon
# the game renders itself and a man page made from --help. The icon and the man page are made
# at install time, so a plain build (./play, ./test) never needs them.
include(GNUInstallDirs)

install(TARGETS slotfront RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/slotfront/data)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/slotfront.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

find_program(SLOTFRONT_HELP2MAN help2man)
set(SLOTFRONT_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
set(SLOTFRONT_MAN_DIR ${CMAKE_INSTALL_MANDIR}/man6)
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${root}/${SLOTFRONT_ICON_DIR}\" \"\${root}/${SLOTFRONT_MAN_DIR}\")
  execute_process(
    COMMAND \${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
            SLOTFRONT_DATA_DIR=${PROJECT_SOURCE_DIR}/data
            $<TARGET_FILE:slotfront> screenshot --icon \"\${root}/${SLOTFRONT_ICON_DIR}/slotfront.png\"
    RESULT_VARIABLE icon_status)
  if(NOT icon_status EQUAL 0)
    message(FATAL_ERROR \"slotfront screenshot --icon failed (\${icon_status})\")
  endif()
  if(NOT EXISTS \"${SLOTFRONT_HELP2MAN}\")
    message(FATAL_ERROR \"help2man is needed for the man page (apt-get install help2man)\")
  endif()
  execute_process(
    COMMAND ${SLOTFRONT_HELP2MAN} --no-info --section=6 --version-string=${PROJECT_VERSION}
            \"--name=a one-finger tank-and-drone battle game\"
            --output=\${root}/${SLOTFRONT_MAN_DIR}/slotfront.6 $<TARGET_FILE:slotfront>
    RESULT_VARIABLE man_status)
  if(NOT man_status EQUAL 0)
    message(FATAL_ERROR \"help2man failed (\${man_status})\")
  endif()
  message(STATUS \"Installing: \${root}/${SLOTFRONT_ICON_DIR}/slotfront.png, \${root}/${SLOTFRONT_MAN_DIR}/slotfront.6\")
")

# A Debian package of the same files under /usr, its library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME slotfront)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-finger tank-and-drone battle game")
set(CPACK_PACKAGE_DESCRIPTION "Buy tanks and drones, drag equal units together to merge them into\nstronger ones, and send your army against the enemy flag.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Slotfront maintainers <maintainers@slotfront.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the font the screens use, and a GL driver.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
