/* The runtime section of a portable projector: the player program, the shared
 * libraries and the Qt plug-ins it loads, carried in front of the payload.
 *
 *   launcher | runtime section (R bytes) | runtime trailer | container | L | 0x00221AF5
 *
 * The runtime trailer (48 bytes) ends where the container begins:
 *   SHA-256 of the R bytes of the section (32) | R (64-bit) | "PJRUNTM1" (8)
 *
 * The section, little-endian throughout:
 *   "PJRT" | format version (32-bit, 1) | entry count (32-bit) |
 *   label length (16-bit) and label (printable ASCII, e.g. "Qt 6.4.2") |
 *   entries: path length (16-bit), path, mode (32-bit, 0644 or 0755),
 *            size (64-bit), stored length (64-bit), zlib stream of stored length bytes
 *
 * A path is relative, made of plain names ([A-Za-z0-9._+-], not "." or "..")
 * joined by "/". The entry "projector" is the player; libraries lie in "lib/",
 * plug-ins in "plugins/<kind>/".
 *
 * The section is outside input to the launcher: every length is checked against the
 * bytes that follow and against fixed caps before it is used. */
#ifndef PROJECTOR_LAUNCHER_RUNTIME_FORMAT_H
#define PROJECTOR_LAUNCHER_RUNTIME_FORMAT_H

#include <stddef.h>
#include <stdint.h>

#include "launcher/sha256.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RUNTIME_TRAILER_MAGIC "PJRUNTM1"
#define RUNTIME_SECTION_MAGIC "PJRT"
#define RUNTIME_PLAYER_NAME "projector"

enum {
    RUNTIME_FORMAT_VERSION = 1,
    RUNTIME_TRAILER_SIZE = 48,
    RUNTIME_PAYLOAD_TRAILER_SIZE = 8,
    RUNTIME_MAX_ENTRIES = 4096,
    RUNTIME_MAX_PATH = 255,
    RUNTIME_MAX_LABEL = 200,
    RUNTIME_MAX_DEPTH = 4,
};

#define RUNTIME_PAYLOAD_SIGNATURE 0x00221AF5u
#define RUNTIME_MAX_ENTRY_SIZE (1ull << 30)
#define RUNTIME_MAX_TOTAL_SIZE (4ull << 30)

/* Reads `size` bytes at `offset` of the file; 0 when all of them were read. */
typedef int (*RuntimeReadFunction)(void* context, uint64_t offset, void* buffer, size_t size);

typedef struct {
    RuntimeReadFunction read;
    void* context;
    uint64_t fileSize;
} RuntimeSource;

/* Where the runtime section lies in the file, and its hash as the trailer gives it. */
typedef struct {
    uint64_t sectionOffset;
    uint64_t sectionLength;
    uint64_t containerOffset;
    uint8_t hash[SHA256_DIGEST_SIZE];
} RuntimeLocation;

typedef struct {
    char path[RUNTIME_MAX_PATH + 1];
    uint32_t mode;
    uint64_t size;
    uint64_t dataOffset; /* in the file */
    uint64_t dataLength;
} RuntimeEntry;

typedef struct {
    char label[RUNTIME_MAX_LABEL + 1];
    uint32_t entryCount;
    RuntimeEntry* entries; /* owned: RuntimeFree */
    uint64_t totalSize;    /* of all entries unpacked */
} Runtime;

/* Outcomes of the steps below; RuntimeProblem names each. */
typedef enum {
    RUNTIME_OK = 0,
    RUNTIME_NO_PAYLOAD,   /* the file ends in no payload trailer */
    RUNTIME_NOT_PORTABLE, /* no runtime trailer in front of the container */
    RUNTIME_TRUNCATED,    /* lengths reach outside the file */
    RUNTIME_DAMAGED,      /* the section's bytes do not match its hash */
    RUNTIME_BAD_HEADER,   /* magic, version, counts or label out of range */
    RUNTIME_BAD_ENTRY,    /* a path, mode or size out of range, or a name twice */
    RUNTIME_NO_PLAYER,    /* no executable "projector" entry */
    RUNTIME_BAD_DATA,     /* an entry's stream does not inflate to its size */
    RUNTIME_READ_FAILED,  /* the file could not be read */
    RUNTIME_OUT_OF_MEMORY,
    RUNTIME_WRITE_FAILED, /* the sink refused the bytes */
} RuntimeStatus;

const char* RuntimeProblem(RuntimeStatus status);

/* Finds the runtime trailer in front of the payload container. */
RuntimeStatus RuntimeLocate(const RuntimeSource* source, RuntimeLocation* location);

/* Hashes the section and compares the digest with the trailer's. */
RuntimeStatus RuntimeVerifyHash(const RuntimeSource* source, const RuntimeLocation* location);

/* Reads and checks the section's header and entry list (not the entries' data). */
RuntimeStatus RuntimeParse(const RuntimeSource* source, const RuntimeLocation* location, Runtime* runtime);
void RuntimeFree(Runtime* runtime);

/* Receives unpacked bytes; returns 0 when it took them all. */
typedef int (*RuntimeSinkFunction)(void* context, const uint8_t* data, size_t size);

/* Inflates one entry into the sink; RUNTIME_BAD_DATA unless the stream ends exactly
 * at its stored length and gives exactly the entry's size. */
RuntimeStatus RuntimeInflate(const RuntimeSource* source, const RuntimeEntry* entry, RuntimeSinkFunction sink,
                             void* sinkContext);

/* True for a path as described above. */
int RuntimePathIsPlain(const char* path, size_t length);

#ifdef __cplusplus
}
#endif

#endif
