/* How the launcher of a portable projector tells the player which file it was started
 * as. The player's own file is then the runtime's copy in the cache, so the launcher
 * names both: the player takes the first as its program file only while it runs as the
 * second, which keeps programs that the player starts (and that inherit its
 * environment) from taking the name for themselves. */
#ifndef PROJECTOR_LAUNCHER_PORTABLE_ENVIRONMENT_H
#define PROJECTOR_LAUNCHER_PORTABLE_ENVIRONMENT_H

#define PORTABLE_FILE_VARIABLE "PROJECTOR_PORTABLE_FILE"
#define PORTABLE_PLAYER_VARIABLE "PROJECTOR_PORTABLE_PLAYER"

#endif
