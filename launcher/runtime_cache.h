/* The per-user cache of unpacked runtimes:
 *   $XDG_CACHE_HOME/projector-runtimes/<SHA-256 of the runtime section>/
 * (~/.cache when XDG_CACHE_HOME is unset or not absolute). A runtime is unpacked into
 * a fresh temporary folder beside its final place, checked, and renamed into place in
 * one step, so a folder under its final name is always complete. A folder that is
 * not ours, that others may write, or that does not hold exactly what the runtime
 * lists is never used. */
#ifndef PROJECTOR_LAUNCHER_RUNTIME_CACHE_H
#define PROJECTOR_LAUNCHER_RUNTIME_CACHE_H

#include <stddef.h>

#include "launcher/runtime_format.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RUNTIME_CACHE_FOLDER "projector-runtimes"

/* Makes sure the runtime of `location` is unpacked and checked in the cache; on
 * success `folder` holds its path (size PATH_MAX) and 0 is returned. On failure a
 * message for the user is in `message` and nothing half-unpacked is left under the
 * final name. */
int RuntimeCacheReady(const RuntimeSource* source, const RuntimeLocation* location, char* folder,
                      char* message, size_t messageSize);

#ifdef __cplusplus
}
#endif

#endif
