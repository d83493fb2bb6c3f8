/*
 * Passes the command line to RunSlotfront, whose result becomes the exit code.
 */
#include "app/Commands.h"

int main(int argc, char** argv) {
    return RunSlotfront(argc, argv);
}
