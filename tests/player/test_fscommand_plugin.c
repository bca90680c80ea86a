/* Plug-ins for the host's tests, built in several forms from one source:
 *   PLUGIN_TAG     text answered to "Who"
 *   HANDLES_PASS   whether "Pass" is handled (code 3) or handed on (-1)
 *   WITHOUT_INIT   leaves InitFSCommand out
 * Every form answers "Calls" with how often it was initialised and offered commands,
 * and "Overflow" with a result buffer filled to its end without a terminating zero. */
#include <stdio.h>
#include <string.h>

#include "plugins/fscommand_plugin.h"

#define EXPORT __attribute__((visibility("default")))

static int inits;
static int calls;
static char workspace[FSCOMMAND_TEXT_SIZE];

#ifndef WITHOUT_INIT
EXPORT void InitFSCommand(unsigned long window, char* folder) {
    (void)window;
    ++inits;
    snprintf(workspace, sizeof workspace, "%s", folder);
}
#endif

EXPORT int DoFSCommand(char* command, char* arguments, char* result) {
    ++calls;
    if (strcmp(command, "Who") == 0) {
        snprintf(result, FSCOMMAND_RESULT_SIZE, "who=%s,args=\"%s\",workspace=\"%s\"", PLUGIN_TAG, arguments,
                 workspace);
        return 7;
    }
    if (strcmp(command, "Pass") == 0) {
        if (!HANDLES_PASS) return -1;
        snprintf(result, FSCOMMAND_RESULT_SIZE, "passedTo=%s", PLUGIN_TAG);
        return 3;
    }
    if (strcmp(command, "Calls") == 0) {
        snprintf(result, FSCOMMAND_RESULT_SIZE, "inits=%d,calls=%d", inits, calls);
        return 0;
    }
    if (strcmp(command, "Overflow") == 0) {
        memset(result, 'v', FSCOMMAND_RESULT_SIZE);
        memcpy(result, "big=", 4);
        return 5;
    }
    return -1;
}
