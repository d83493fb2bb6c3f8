# The test programs built with em++ and run under node (CMAKE_CROSSCOMPILING_EMULATOR), on the
# host's files. Included by tests/CMakeLists.txt in a web build.

# GoogleTest from Debian's sources, built for wasm like everything else.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# (its own build defines the GTest:: names the test programs link)

# What a test program needs of the page it runs in: the host's files (fixtures, data, the
# temporary folder), its environment, memory to grow, and main's exit status as node's.
add_link_options(-sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/web-test-environment.js")

# Left out of the web run, each for what node cannot give it. The desktop run keeps them all.
set(SLOTFRONT_WEB_TESTS_LEFT_OUT
  # an SDL window, a GL context, an audio device or input devices
  engine/platform/ engine/render/gl/ ui/ScreenPicturesTest app/WindowEventsTest
  app/data/SoundDataTest
  # they start the slotfront binary, fork, or play in an X server
  reliability/ app/AutoplayTest app/BalanceTest app/CommandLineTest app/GuideAndAdScreenshotTest
  app/PlayCommandTests app/QuietStartTest app/ScreenshotTest app/WindowEndToEndTest app/WindowGame
  app/WindowTutorialTest
  game/HeadlessSaveTest game/save/SaveCommandTest game/save/SaveIOTest
  # the simulated ads network answers from a thread, and this build has none
  ads/ app/AdsGameTest ui/BannerRoomTest
)

# Single tests left out of programs that otherwise run, for the same reasons.
set(SLOTFRONT_WEB_TESTS_FILTERED_OUT
  # a fresh thread's first read (the reader keeps its buffers per thread)
  NrbfReader.ArraysInlineAtAnyDepth HostileStreams.TheAttackListIsRefusedAndTheLayoutsRead
  SaveLayouts.EveryLegalLayoutReadsAsTheSameRecord
  # a file size limit (setrlimit and SIGXFSZ) stands in for a full disk
  Prefs.AFailedSaveLeavesTheOldFileWhole
  # file locks and device nodes, which node's file layer does not pass on to the host
  SafeFile.ASaveRemovesOnlyDeadWritersTemporaries SafeFile.ADeviceIsNeverReplaced
)
list(JOIN SLOTFRONT_WEB_TESTS_FILTERED_OUT ":" filtered_out)
set(SLOTFRONT_WEB_TEST_FILTER TEST_FILTER "-${filtered_out}")

# Drops the left-out files from `sources_var`.
function(slotfront_web_test_sources sources_var)
  set(sources ${${sources_var}})
  foreach(left_out ${SLOTFRONT_WEB_TESTS_LEFT_OUT})
    list(FILTER sources EXCLUDE REGEX "/tests/${left_out}")
  endforeach()
  set(${sources_var} ${sources} PARENT_SCOPE)
endfunction()
