#pragma once

#include "engine/core/SaveReport.h"

#include <csignal>
#include <string>

// How a playing run says its last words: "; progress saved" only when every file it wrote
// (progress, settings, preferences) was written at its last try, and a status that says when
// one was not.

// The status of a run that ended with a file unsaved, in place of 0 or 128 + signal.
inline constexpr int kNotSavedStatus = 3;

inline bool EverythingSaved() {
    return engine::SaveReport::Unsaved().empty();
}

// Why a run stopped early: a signal, or the reader of its standard output going away.
inline std::string StopCause(int signal) {
    return signal == SIGPIPE ? std::string("stopped: standard output closed")
                             : "stopped by signal " + std::to_string(signal);
}

// 0 and 128 + signal become kNotSavedStatus when a file is unsaved; the errors of the run
// itself (bad data, a bad script) keep their status.
inline int FinalStatus(int status) {
    if (EverythingSaved())
        return status;
    return status == 0 || status > 128 ? kNotSavedStatus : status;
}
