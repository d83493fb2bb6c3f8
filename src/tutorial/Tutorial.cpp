/*
 * Entering and leaving both clear the completion flag, so a step can be run again.
 */
#include "tutorial/Tutorial.h"

void Tutorial::OnEnter() {
    IsCompleted = false;
    SetEnabled(true);
}

void Tutorial::OnExit() {
    SetEnabled(false);
    IsCompleted = false;
}
