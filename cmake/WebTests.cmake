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
# Files that name one of these are found by their text, so a new window or child-process
# test stays on the desktop without being listed: the slotfront binary run as a child, a
# child process (a death test's too), a window (with its GL context), an X server.
set(SLOTFRONT_WEB_TESTS_MARKERS
  "SLOTFRONT_BINARY|fork\\(|posix_spawn|_DEATH\\(|Window::Open|XServer|WindowGame")
set(SLOTFRONT_WEB_TESTS_LEFT_OUT
  # SDL's window, audio and input devices, and the GL back end
  engine/platform/ engine/render/gl/ app/data/SoundDataTest
  # they play the slotfront binary (through tests/reliability/Run.h)
  reliability/
  # they start threads of their own, and this build has none
  ads/ThreadRulesTest
)

# Drops the left-out files from `sources_var`.
function(slotfront_web_test_sources sources_var)
  set(sources ${${sources_var}})
  foreach(left_out ${SLOTFRONT_WEB_TESTS_LEFT_OUT})
    list(FILTER sources EXCLUDE REGEX "/tests/${left_out}")
  endforeach()
  set(kept)
  foreach(source ${sources})
    # (read again when the file changes)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    if(NOT text MATCHES "${SLOTFRONT_WEB_TESTS_MARKERS}")
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${sources_var} ${kept} PARENT_SCOPE)
endfunction()

# Single tests left out of programs that otherwise run, for the same reasons.
set(SLOTFRONT_WEB_TESTS_FILTERED_OUT
  # a fresh thread's first read (the reader keeps its buffers per thread)
  NrbfReader.ArraysInlineAtAnyDepth HostileStreams.TheAttackListIsRefusedAndTheLayoutsRead
  SaveLayouts.EveryLegalLayoutReadsAsTheSameRecord
  # a file size limit (setrlimit and SIGXFSZ) stands in for a full disk
  Prefs.AFailedSaveLeavesTheOldFileWhole
  # file locks and device nodes, which node's file layer does not pass on to the host
  SafeFile.ASaveRemovesOnlyDeadWritersTemporaries SafeFile.ADeviceIsNeverReplaced
  # the simulated ads network's own thread (here the frame loop delivers: the tests of the
  # delivery itself compare the two)
  AdNetworkSimulatorTest.NotificationsComeOnTheNetworkThreadOnlyWhenTheFrameLoopAdvances
  AdNetworkSimulatorTest.TheFrameLoopDeliversWhatTheThreadWould
  # worlds run side by side on threads
  World.ThreadsRunningWorldsSideBySideDrawWhatEachDrawsAlone
  ManyWorlds.CampaignsOnThreadsSideBySidePrintWhatEachPrintsAlone
)
list(JOIN SLOTFRONT_WEB_TESTS_FILTERED_OUT ":" filtered_out)
set(SLOTFRONT_WEB_TEST_FILTER TEST_FILTER "-${filtered_out}")
