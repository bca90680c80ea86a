/* The two entry points an FSCommand plug-in library exports, with C linkage.
 *
 * InitFSCommand is called once, after loading and before any DoFSCommand, with the
 * player window's X11 window id and the full path of the project's Workspace folder
 * (a writable buffer of at least 260 bytes).
 *
 * DoFSCommand is offered every command the player does not know itself, in loading
 * order. It returns -1 when it does not handle the command; any other value handles
 * it and becomes the movie's return code. A plug-in that handles a command leaves a
 * zero-terminated result text of name=value pairs in the result buffer
 * (FSCOMMAND_RESULT_SIZE bytes); those pairs become movie variables. The command
 * and argument buffers are writable and hold at least 260 bytes. */
#ifndef PROJECTOR_FSCOMMAND_PLUGIN_H
#define PROJECTOR_FSCOMMAND_PLUGIN_H

#ifdef __cplusplus
extern "C" {
#endif

#define FSCOMMAND_RESULT_SIZE 10000
#define FSCOMMAND_TEXT_SIZE 260

typedef void (*InitFSCommandFn)(unsigned long window, char* workspace);
typedef int (*DoFSCommandFn)(char* command, char* arguments, char* result);

#ifdef __cplusplus
}
#endif

#endif
