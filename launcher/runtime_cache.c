/*
 * Makes sure the runtime carried in the launcher's file lies unpacked in the user's cache, in a
 * folder named after the runtime's hash, and writes that folder's path for the caller. A copy
 * already there is only checked. Otherwise, under an exclusive lock, the hash is verified and
 * every entry is inflated into a '.partial-' folder, which is then synced, checked and renamed
 * into place. The checks accept only folders of the effective user that others cannot write, and
 * files whose mode and size match their entry. Failures return -1 with a reason in the message
 * buffer.
 */
#define _GNU_SOURCE
#include "launcher/runtime_cache.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

/* Returns -1 so that callers can fail with return Say(...); a long message is cut to `size`. */
static int Say(char* message, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(message, size, format, args);
    va_end(args);
    return -1;
}

static int Join(char* out, const char* folder, const char* name) {
    int n = snprintf(out, PATH_MAX, "%s/%s", folder, name);
    /* A result of exactly PATH_MAX characters is rejected too, since the terminator would not fit. */
    return n > 0 && n < PATH_MAX ? 0 : -1;
}

/* A folder we may trust: a real folder (no link), ours, written by nobody else. */
static int CheckOwnFolder(const char* path, char* message, size_t size) {
    struct stat info;
    /* lstat does not follow links, so a link to a folder fails the folder test. */
    if (lstat(path, &info) != 0) return Say(message, size, "cannot examine %s: %s", path, strerror(errno));
    if (!S_ISDIR(info.st_mode)) return Say(message, size, "%s is not a folder; remove it", path);
    if (info.st_uid != geteuid())
        return Say(message, size, "%s is owned by another user (uid %u); it is not used", path,
                   (unsigned)info.st_uid);
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return Say(message, size, "%s may be written by other users; it is not used", path);
    return 0;
}

/* Creates the folder when it is missing (only for us), then checks it. */
static int MakeOwnFolder(const char* path, char* message, size_t size) {
    /* An existing entry is accepted here and then goes through the checks, which refuse a file, a
       link or a folder of someone else. */
    if (mkdir(path, 0700) != 0 && errno != EEXIST)
        return Say(message, size, "cannot create the cache folder %s: %s", path, strerror(errno));
    return CheckOwnFolder(path, message, size);
}

/* The cache root, created as needed: XDG_CACHE_HOME or ~/.cache, then our folder. */
static int CacheRoot(char* root, char* message, size_t size) {
    const char* base = getenv("XDG_CACHE_HOME");
    char fallback[PATH_MAX];
    /* A relative or unset XDG_CACHE_HOME is passed over in favour of HOME/.cache. */
    if (!base || base[0] != '/') {
        const char* home = getenv("HOME");
        if (!home || home[0] != '/')
            return Say(message, size, "neither XDG_CACHE_HOME nor HOME names a folder");
        if (Join(fallback, home, ".cache") != 0)
            return Say(message, size, "the home folder's path is too long");
        if (mkdir(fallback, 0700) != 0 && errno != EEXIST)
            return Say(message, size, "cannot create %s: %s", fallback, strerror(errno));
        base = fallback;
    } else if (mkdir(base, 0700) != 0 && errno != EEXIST) {
        return Say(message, size, "cannot create %s: %s", base, strerror(errno));
    }
    if (Join(root, base, RUNTIME_CACHE_FOLDER) != 0)
        return Say(message, size, "the cache folder's path is too long");
    return MakeOwnFolder(root, message, size);
}

/* Every folder between `folder` and the entry's file is ours and closed to others;
 * the file is a regular file of ours with the entry's mode and size. */
static int CheckEntry(const char* folder, const RuntimeEntry* entry, char* message, size_t size) {
    char path[PATH_MAX];
    if (Join(path, folder, entry->path) != 0)
        return Say(message, size, "the cache folder's path is too long");
    /* Each '/' after the folder is cut in turn to check one parent: for the entry 'lib/x/y.so'
       that is folder/lib, then folder/lib/x. The folder itself is left to CheckUnpacked. */
    for (char* slash = path + strlen(folder) + 1; (slash = strchr(slash, '/')) != NULL; ++slash) {
        *slash = '\0';
        int result = CheckOwnFolder(path, message, size);
        *slash = '/';
        if (result != 0) return -1;
    }
    struct stat info;
    if (lstat(path, &info) != 0) return Say(message, size, "%s is missing", path);
    /* 07777 keeps the setuid, setgid and sticky bits, so they too must match the entry's mode. */
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 07777) != entry->mode ||
        (uint64_t)info.st_size != entry->size)
        return Say(message, size, "%s is not the file the runtime holds", path);
    return 0;
}

static int CheckUnpacked(const char* folder, const Runtime* runtime, char* message, size_t size) {
    if (CheckOwnFolder(folder, message, size) != 0) return -1;
    for (uint32_t i = 0; i < runtime->entryCount; ++i)
        if (CheckEntry(folder, &runtime->entries[i], message, size) != 0) return -1;
    return 0;
}

static int RemoveOne(const char* path, const struct stat* info, int type, struct FTW* walk) {
    (void)info;
    (void)type;
    (void)walk;
    remove(path);
    return 0;
}

/* FTW_DEPTH removes a folder's contents before the folder; FTW_PHYS removes a link itself rather
   than what it points to. */
static void RemoveTree(const char* path) { nftw(path, RemoveOne, 16, FTW_DEPTH | FTW_PHYS); }

typedef struct {
    int fd;
    int error;
} FileSink;

static int WriteAll(void* context, const uint8_t* data, size_t size) {
    FileSink* sink = (FileSink*)context;
    while (size > 0) {
        ssize_t n = write(sink->fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            /* A write that takes nothing is reported as ENOSPC, so error is never left at zero
               after a failed write. */
            sink->error = n < 0 ? errno : ENOSPC;
            return -1;
        }
        data += n;
        size -= (size_t)n;
    }
    return 0;
}

/* Creates the folders on the way to the entry's file inside `folder`. */
static int MakeParents(const char* folder, const char* entryPath, char* message, size_t size) {
    char path[PATH_MAX];
    if (Join(path, folder, entryPath) != 0) return Say(message, size, "the cache folder's path is too long");
    for (char* slash = path + strlen(folder) + 1; (slash = strchr(slash, '/')) != NULL; ++slash) {
        *slash = '\0';
        int made = mkdir(path, 0700) == 0 || errno == EEXIST;
        int error = errno;
        *slash = '/';
        if (!made) return Say(message, size, "cannot create %s: %s", path, strerror(error));
    }
    return 0;
}

static int UnpackEntry(const RuntimeSource* source, const char* folder, const RuntimeEntry* entry,
                       char* message, size_t size) {
    if (MakeParents(folder, entry->path, message, size) != 0) return -1;
    char path[PATH_MAX];
    if (Join(path, folder, entry->path) != 0)
        return Say(message, size, "the cache folder's path is too long");
    /* O_EXCL and O_NOFOLLOW refuse an existing file or link rather than writing through it. The
       file stays 0600 until its contents are complete and fchmod gives it the entry's mode. */
    FileSink sink = {open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600), 0};
    if (sink.fd < 0) return Say(message, size, "cannot create %s: %s", path, strerror(errno));
    RuntimeStatus status = RuntimeInflate(source, entry, WriteAll, &sink);
    if (status == RUNTIME_OK && fchmod(sink.fd, entry->mode) != 0) sink.error = errno;
    if (close(sink.fd) != 0 && status == RUNTIME_OK && sink.error == 0) sink.error = errno;
    /* A failed write, fchmod or close is reported as a write error, with EIO when no errno was
       kept; any other inflate failure names the runtime's problem. */
    if (status == RUNTIME_WRITE_FAILED || (status == RUNTIME_OK && sink.error != 0))
        return Say(message, size, "cannot write %s: %s", path, strerror(sink.error ? sink.error : EIO));
    if (status != RUNTIME_OK)
        return Say(message, size, "cannot unpack %s: %s", entry->path, RuntimeProblem(status));
    return 0;
}

/* Unpacks into a fresh folder beside `final`, checks it and renames it into place. */
static int Unpack(const RuntimeSource* source, const Runtime* runtime, const char* root, const char* final,
                  char* message, size_t size) {
    char temporary[PATH_MAX];
    /* mkdtemp needs the six X's last; the '.partial-' part is what RemoveLeftovers looks for. */
    int n = snprintf(temporary, sizeof temporary, "%s.partial-XXXXXX", final);
    if (n <= 0 || n >= (int)sizeof temporary)
        return Say(message, size, "the cache folder's path is too long");
    if (!mkdtemp(temporary))
        return Say(message, size, "cannot create a folder in %s: %s", root, strerror(errno));
    int result = 0;
    for (uint32_t i = 0; i < runtime->entryCount && result == 0; ++i)
        result = UnpackEntry(source, temporary, &runtime->entries[i], message, size);
    if (result == 0) {
        int folder = open(temporary, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        /* syncfs puts the unpacked files on disk before the rename makes them visible under their
           final name. */
        if (folder < 0 || syncfs(folder) != 0)
            result = Say(message, size, "cannot write %s to disk: %s", temporary, strerror(errno));
        if (folder >= 0) close(folder);
    }
    if (result == 0) result = CheckUnpacked(temporary, runtime, message, size);
    /* A rename onto a non-empty folder fails with EEXIST or ENOTEMPTY; that folder is then the one
       RuntimeCacheReady checks. */
    if (result == 0 && rename(temporary, final) != 0) {
        /* Another start of a projector with this runtime may have finished first. */
        if (errno != EEXIST && errno != ENOTEMPTY)
            result = Say(message, size, "cannot move the runtime into %s: %s", final, strerror(errno));
    }
    /* After a successful rename the temporary name no longer exists and nothing is removed; after
       a failure the partial folder is removed. */
    RemoveTree(temporary);
    return result;
}

/* Unpacking happens under an exclusive lock on the cache: a start that waited for it
 * finds the runtime complete, and the unpacking folders that it finds were left by
 * starts that died, which it removes. */
static int LockCache(const char* root, char* message, size_t size) {
    char path[PATH_MAX];
    if (Join(path, root, ".lock") != 0) return Say(message, size, "the cache folder's path is too long");
    /* O_NOFOLLOW refuses a link in place of the lock file; without O_EXCL every start opens the
       same file. */
    int lock = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) return Say(message, size, "cannot create %s: %s", path, strerror(errno));
    /* An interrupted wait is retried; the descriptor itself, never negative, is the lock until it
       is closed. */
    while (flock(lock, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        int error = errno;
        close(lock);
        return Say(message, size, "cannot lock %s: %s", path, strerror(error));
    }
    return lock;
}

static void RemoveLeftovers(const char* root) {
    /* Called only while the lock is held, so no live unpacking owns a '.partial-' folder; every
       name containing that text is removed. */
    DIR* folder = opendir(root);
    if (!folder) return;
    struct dirent* entry;
    while ((entry = readdir(folder)) != NULL) {
        char path[PATH_MAX];
        if (strstr(entry->d_name, ".partial-") && Join(path, root, entry->d_name) == 0) RemoveTree(path);
    }
    closedir(folder);
}

static int Exists(const char* path) {
    struct stat info;
    /* Any lstat error other than ENOENT counts as existing, so an unreadable folder takes the
       cached path and its check reports the problem. */
    return lstat(path, &info) == 0 || errno != ENOENT;
}

int RuntimeCacheReady(const RuntimeSource* source, const RuntimeLocation* location, char* folder,
                      char* message, size_t messageSize) {
    char root[PATH_MAX];
    if (CacheRoot(root, message, messageSize) != 0) return -1;
    char hex[2 * SHA256_DIGEST_SIZE + 1];
    Sha256Hex(location->hash, hex);
    if (Join(folder, root, hex) != 0) return Say(message, messageSize, "the cache folder's path is too long");

    /* A runtime that is not in the cache yet is checked whole before anything of it is
     * used; one in the cache was checked when it was unpacked. */
    int lock = -1;
    /* First looked at without the lock, so a start that finds the runtime cached never waits. */
    int cached = Exists(folder);
    if (!cached) {
        if ((lock = LockCache(root, message, messageSize)) < 0) return -1;
        RemoveLeftovers(root);
        /* Looked at again under the lock, since a start that held it may have just finished
           unpacking. */
        cached = Exists(folder);
    }
    /* Only a runtime not yet in the cache has its whole hash checked. */
    RuntimeStatus status = cached ? RUNTIME_OK : RuntimeVerifyHash(source, location);
    Runtime runtime;
    if (status == RUNTIME_OK) status = RuntimeParse(source, location, &runtime);
    if (status != RUNTIME_OK) {
        if (lock >= 0) close(lock);
        return Say(message, messageSize, "this projector cannot start: %s", RuntimeProblem(status));
    }
    int result = 0;
    if (cached) {
        if (CheckUnpacked(folder, &runtime, message, messageSize) != 0) {
            /* The advice about the cache is added after the reason CheckUnpacked gave. */
            size_t used = strlen(message);
            snprintf(message + used, messageSize - used,
                     "\nthe runtime cache %s holds something else; remove it to unpack the runtime again",
                     folder);
            result = -1;
        }
    } else {
        result = Unpack(source, &runtime, root, folder, message, messageSize);
        /* The final folder is checked again, which also covers a folder that another start renamed
           into place first. */
        if (result == 0) result = CheckUnpacked(folder, &runtime, message, messageSize);
    }
    if (lock >= 0) close(lock);
    /* Reached only after a successful parse; a failed one returned above. */
    RuntimeFree(&runtime);
    return result;
}
