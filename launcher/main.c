/* The launcher of a portable projector. It needs nothing but the C library: it finds
 * the runtime carried in its own file, makes sure it is unpacked in the user's cache,
 * and replaces itself with the player from there. The player keeps the command line
 * and is told which file it was started as, so that it plays that file's payload. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "launcher/portable_environment.h"
#include "launcher/runtime_cache.h"
#include "launcher/runtime_format.h"

static int ReadAt(void* context, uint64_t offset, void* buffer, size_t size) {
    int fd = *(int*)context;
    char* bytes = (char*)buffer;
    while (size > 0) {
        ssize_t n = pread(fd, bytes, size, (off_t)offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        bytes += n;
        size -= (size_t)n;
        offset += (uint64_t)n;
    }
    return 0;
}

static int Fail(const char* program, const char* message) {
    fprintf(stderr, "%s: %s\n", program, message);
    return 1;
}

int main(int argc, char** argv) {
    (void)argc;
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return Fail("projector", "cannot find its own program file");
    self[length] = '\0';
    const char* name = strrchr(self, '/') ? strrchr(self, '/') + 1 : self;

    int fd = open(self, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) return Fail(name, "cannot read its own program file");
    RuntimeSource source = {ReadAt, &fd, (uint64_t)info.st_size};
    RuntimeLocation location;
    RuntimeStatus status = RuntimeLocate(&source, &location);
    char message[2 * PATH_MAX];
    if (status != RUNTIME_OK) {
        snprintf(message, sizeof message, "this projector cannot start: %s", RuntimeProblem(status));
        return Fail(name, message);
    }
    char folder[PATH_MAX];
    if (RuntimeCacheReady(&source, &location, folder, message, sizeof message) != 0)
        return Fail(name, message);
    close(fd);

    char path[PATH_MAX], player[PATH_MAX];
    if (snprintf(path, sizeof path, "%s/%s", folder, RUNTIME_PLAYER_NAME) >= (int)sizeof path)
        return Fail(name, "the cache folder's path is too long");
    /* The player compares this name with its own, which the system gives resolved. */
    if (!realpath(path, player)) {
        snprintf(message, sizeof message, "cannot find the player %s: %s", path, strerror(errno));
        return Fail(name, message);
    }
    if (setenv(PORTABLE_FILE_VARIABLE, self, 1) != 0 || setenv(PORTABLE_PLAYER_VARIABLE, player, 1) != 0)
        return Fail(name, "cannot pass its own name to the player");
    execv(player, argv);
    snprintf(message, sizeof message, "cannot start the player %s: %s", player, strerror(errno));
    return Fail(name, message);
}
