/* An example FSCommand plug-in.
 *
 *   "Greet"         name   -> greeting = "Hello, <name>!", return code 1
 *   "WorkspacePath"        -> workspace = the folder given to InitFSCommand, return 1
 *   "CountCalls"           -> calls = how many commands this plug-in was offered,
 *                             inits = how many times it was initialised, return 2
 *   anything else          -> -1: not handled, the next plug-in is asked
 *
 * Values are written in double quotes with "~" before any quote or "~" inside them,
 * so that commas, equals signs and spaces survive the player's result grammar. */
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "plugins/fscommand_plugin.h"

#define EXPORT __attribute__((visibility("default")))

static char workspaceFolder[FSCOMMAND_TEXT_SIZE];
static int initCount;
static int callCount;

/* Appends name="value" (value escaped) to result; stops at the buffer's end. */
static void AppendPair(char* result, const char* name, const char* value) {
    size_t used = strlen(result);
    size_t room = FSCOMMAND_RESULT_SIZE - 1;
    const char* p;
    if (used > 0 && used < room) result[used++] = ',';
    for (p = name; *p && used < room; ++p) result[used++] = *p;
    if (used < room) result[used++] = '=';
    if (used < room) result[used++] = '"';
    for (p = value; *p && used + 1 < room; ++p) {
        if (*p == '"' || *p == '~') result[used++] = '~';
        result[used++] = *p;
    }
    if (used < room) result[used++] = '"';
    result[used] = '\0';
}

EXPORT void InitFSCommand(unsigned long window, char* workspace) {
    (void)window;
    ++initCount;
    snprintf(workspaceFolder, sizeof workspaceFolder, "%s", workspace ? workspace : "");
}

EXPORT int DoFSCommand(char* command, char* arguments, char* result) {
    char text[FSCOMMAND_TEXT_SIZE + 16];
    ++callCount;
    result[0] = '\0';
    if (strcasecmp(command, "Greet") == 0) {
        snprintf(text, sizeof text, "Hello, %s!", arguments);
        AppendPair(result, "greeting", text);
        return 1;
    }
    if (strcasecmp(command, "WorkspacePath") == 0) {
        AppendPair(result, "workspace", workspaceFolder);
        return 1;
    }
    if (strcasecmp(command, "CountCalls") == 0) {
        snprintf(text, sizeof text, "%d", callCount);
        AppendPair(result, "calls", text);
        snprintf(text, sizeof text, "%d", initCount);
        AppendPair(result, "inits", text);
        return 2;
    }
    return -1;
}
