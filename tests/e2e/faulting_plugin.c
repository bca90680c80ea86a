/* An FSCommand plug-in that faults: "Fault" writes through a null pointer. Built
 * with frame pointers, so that a crash report's call stack runs through it. */
#include <string.h>

#include "plugins/fscommand_plugin.h"

#define EXPORT __attribute__((visibility("default")))

static int* volatile nowhere;

EXPORT void InitFSCommand(unsigned long window, char* workspace) {
    (void)window;
    (void)workspace;
}

EXPORT int DoFSCommand(char* command, char* arguments, char* result) {
    (void)arguments;
    (void)result;
    if (strcmp(command, "Fault") != 0) return -1;
    *nowhere = 1;
    return 0;
}
