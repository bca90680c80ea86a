/* SHA-256 (FIPS 180-4): names the runtime of a portable projector by its content. */
#ifndef PROJECTOR_LAUNCHER_SHA256_H
#define PROJECTOR_LAUNCHER_SHA256_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { SHA256_DIGEST_SIZE = 32 };

typedef struct {
    uint32_t state[8];
    uint64_t length; /* bytes hashed so far */
    uint8_t block[64];
    size_t used; /* bytes waiting in block */
} Sha256;

void Sha256Start(Sha256* hash);
void Sha256Add(Sha256* hash, const void* data, size_t size);
void Sha256Finish(Sha256* hash, uint8_t digest[SHA256_DIGEST_SIZE]);

/* The digest as 64 lower-case hexadecimal digits and a terminating NUL. */
void Sha256Hex(const uint8_t digest[SHA256_DIGEST_SIZE], char hex[2 * SHA256_DIGEST_SIZE + 1]);

#ifdef __cplusplus
}
#endif

#endif
