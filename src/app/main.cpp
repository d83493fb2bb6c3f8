#include "engine/core/Application.h"
#include "tools/Commands.h"
#include "tools/OutputFile.h"

#include <csignal>

int main(int argc, char** argv) {
    // Before anything can write: a closed standard output is a quit, never a kill.
    engine::Application::InstallOutputSignalHandlers();
    int status = RunSlotfront(argc, argv);
    // A command with nothing to save stops as it would have been stopped by the pipe.
    if (status == 0 && engine::Application::quitSignal() == SIGPIPE)
        status = 128 + SIGPIPE;
    return output::FinishStandardOutput(status);
}
