/*
 * Finds, checks and unpacks the runtime section that a portable projector carries ahead of its
 * payload container. Every read goes through the caller's RuntimeSource by absolute file offset.
 * The functions chain through their outputs: RuntimeLocate fills the location that
 * RuntimeVerifyHash and RuntimeParse take, and RuntimeParse records for each entry the dataOffset
 * and dataLength that RuntimeInflate reads. Each length taken from the file is compared with the
 * bytes that follow it before it is used or allocated.
 */
#include "launcher/runtime_format.h"

#include <stdlib.h>
#include <string.h>
#include <zlib.h>

/* Longer sections and streams are read in pieces of at most 64 KiB, so memory use stays fixed
   whatever lengths the file announces. */
enum { kHashChunk = 1 << 16, kInflateChunk = 1 << 16 };

/* Fields are assembled byte by byte, so the result does not depend on the host's byte order; Le64
   joins two 32-bit halves, low half first. */
static uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
static uint32_t Le32(const uint8_t* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
static uint64_t Le64(const uint8_t* p) { return (uint64_t)Le32(p) | (uint64_t)Le32(p + 4) << 32; }

const char* RuntimeProblem(RuntimeStatus status) {
    switch (status) {
    case RUNTIME_OK: return "no problem";
    case RUNTIME_NO_PAYLOAD: return "it carries no payload";
    case RUNTIME_NOT_PORTABLE: return "it carries no runtime (it is not a portable projector)";
    case RUNTIME_TRUNCATED: return "its runtime is truncated";
    case RUNTIME_DAMAGED: return "its runtime is damaged (its content does not match its hash)";
    case RUNTIME_BAD_HEADER: return "its runtime has a damaged header";
    case RUNTIME_BAD_ENTRY: return "its runtime lists a damaged entry";
    case RUNTIME_NO_PLAYER: return "its runtime holds no player program";
    case RUNTIME_BAD_DATA: return "a file of its runtime does not unpack to its announced size";
    case RUNTIME_READ_FAILED: return "it cannot be read";
    case RUNTIME_OUT_OF_MEMORY: return "there is not enough memory";
    case RUNTIME_WRITE_FAILED: return "an unpacked file could not be written";
    }
    return "unknown problem";
}

/* Works backwards from the end of the file. For a 1000-byte file with L = 600, the container
   starts at 1000 - 8 - 600 = 392, the trailer spans bytes 344 to 391, and a section of R bytes
   starts at 344 - R, so R may be at most 344. */
RuntimeStatus RuntimeLocate(const RuntimeSource* source, RuntimeLocation* location) {
    uint8_t tail[RUNTIME_PAYLOAD_TRAILER_SIZE];
    if (source->fileSize < sizeof tail) return RUNTIME_NO_PAYLOAD;
    if (source->read(source->context, source->fileSize - sizeof tail, tail, sizeof tail) != 0)
        return RUNTIME_READ_FAILED;
    if (Le32(tail + 4) != RUNTIME_PAYLOAD_SIGNATURE) return RUNTIME_NO_PAYLOAD;
    /* L is read as signed, so a stored value of 2^31 or more turns negative and is refused along
       with zero. */
    int32_t payloadLength = (int32_t)Le32(tail);
    if (payloadLength <= 0 || (uint64_t)payloadLength > source->fileSize - sizeof tail)
        return RUNTIME_NO_PAYLOAD;
    uint64_t containerOffset = source->fileSize - sizeof tail - (uint64_t)payloadLength;

    uint8_t trailer[RUNTIME_TRAILER_SIZE];
    if (containerOffset < sizeof trailer) return RUNTIME_NOT_PORTABLE;
    if (source->read(source->context, containerOffset - sizeof trailer, trailer, sizeof trailer) != 0)
        return RUNTIME_READ_FAILED;
    /* The trailer holds the hash at byte 0, R at byte 32 and the magic at byte 40. A file with a
       payload but no such trailer is NOT_PORTABLE, not NO_PAYLOAD. */
    if (memcmp(trailer + 40, RUNTIME_TRAILER_MAGIC, 8) != 0) return RUNTIME_NOT_PORTABLE;
    uint64_t sectionLength = Le64(trailer + 32);
    /* containerOffset is at least 48 here, so the subtraction cannot wrap; a larger R would put
       the section's start before byte 0. */
    if (sectionLength > containerOffset - sizeof trailer) return RUNTIME_TRUNCATED;
    location->containerOffset = containerOffset;
    location->sectionLength = sectionLength;
    location->sectionOffset = containerOffset - sizeof trailer - sectionLength;
    memcpy(location->hash, trailer, SHA256_DIGEST_SIZE);
    return RUNTIME_OK;
}

/* A 150000-byte section is hashed as 65536, 65536 and 18928 bytes. The buffer is freed before
   returning, whether the loop ended early or not. */
RuntimeStatus RuntimeVerifyHash(const RuntimeSource* source, const RuntimeLocation* location) {
    uint8_t* chunk = malloc(kHashChunk);
    if (!chunk) return RUNTIME_OUT_OF_MEMORY;
    Sha256 hash;
    Sha256Start(&hash);
    RuntimeStatus status = RUNTIME_OK;
    for (uint64_t done = 0; done < location->sectionLength;) {
        size_t take = location->sectionLength - done < kHashChunk ? (size_t)(location->sectionLength - done)
                                                                  : kHashChunk;
        if (source->read(source->context, location->sectionOffset + done, chunk, take) != 0) {
            status = RUNTIME_READ_FAILED;
            break;
        }
        Sha256Add(&hash, chunk, take);
        done += take;
    }
    free(chunk);
    if (status != RUNTIME_OK) return status;
    uint8_t digest[SHA256_DIGEST_SIZE];
    Sha256Finish(&hash, digest);
    return memcmp(digest, location->hash, sizeof digest) == 0 ? RUNTIME_OK : RUNTIME_DAMAGED;
}

/* i runs up to length inclusive, so the end of the string closes the last part just as a '/' does.
   A zero-length part catches a leading, trailing or doubled slash. Each part adds one to depth, so
   "plugins/platforms/libx.so" has depth 3 and a path of five parts fails. */
int RuntimePathIsPlain(const char* path, size_t length) {
    if (length == 0 || length > RUNTIME_MAX_PATH) return 0;
    size_t start = 0;
    int depth = 0;
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && path[i] != '/') {
            char c = path[i];
            int allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '_' || c == '+' || c == '-';
            if (!allowed) return 0;
            continue;
        }
        size_t part = i - start;
        if (part == 0) return 0;
        if (part == 1 && path[start] == '.') return 0;
        if (part == 2 && path[start] == '.' && path[start + 1] == '.') return 0;
        if (++depth > RUNTIME_MAX_DEPTH) return 0;
        start = i + 1;
    }
    return 1;
}

/* Reads the section front to back, never past its end. */
typedef struct {
    const RuntimeSource* source;
    uint64_t at;
    uint64_t end;
} SectionCursor;

/* Compares the request with the bytes left rather than adding it to at, so nothing can wrap, and
   the cursor moves only after a successful read. */
static RuntimeStatus Take(SectionCursor* cursor, void* buffer, size_t size) {
    if (size > cursor->end - cursor->at) return RUNTIME_TRUNCATED;
    if (cursor->source->read(cursor->source->context, cursor->at, buffer, size) != 0)
        return RUNTIME_READ_FAILED;
    cursor->at += size;
    return RUNTIME_OK;
}

/* Reads a 16-bit path length, the path, then 20 bytes holding mode, size and stored length. The
   stored data is stepped over, not read. A path of up to 255 bytes leaves room for the NUL in
   path. */
static RuntimeStatus ParseEntry(SectionCursor* cursor, RuntimeEntry* entry) {
    uint8_t length[2];
    RuntimeStatus status = Take(cursor, length, sizeof length);
    if (status != RUNTIME_OK) return status;
    size_t pathLength = Le16(length);
    if (pathLength == 0 || pathLength > RUNTIME_MAX_PATH) return RUNTIME_BAD_ENTRY;
    if ((status = Take(cursor, entry->path, pathLength)) != RUNTIME_OK) return status;
    entry->path[pathLength] = '\0';
    if (!RuntimePathIsPlain(entry->path, pathLength)) return RUNTIME_BAD_ENTRY;

    uint8_t fields[20];
    if ((status = Take(cursor, fields, sizeof fields)) != RUNTIME_OK) return status;
    entry->mode = Le32(fields);
    entry->size = Le64(fields + 4);
    entry->dataLength = Le64(fields + 12);
    if ((entry->mode != 0644 && entry->mode != 0755) || entry->size > RUNTIME_MAX_ENTRY_SIZE)
        return RUNTIME_BAD_ENTRY;
    /* Only the stored length is checked against the section here; size is capped above and
       enforced while inflating. */
    if (entry->dataLength > cursor->end - cursor->at) return RUNTIME_TRUNCATED;
    entry->dataOffset = cursor->at;
    cursor->at += entry->dataLength;
    return RUNTIME_OK;
}

/* One name must not be given twice, nor be a file and a folder at once. */
static int Conflicts(const RuntimeEntry* a, const RuntimeEntry* b) {
    size_t la = strlen(a->path), lb = strlen(b->path);
    if (la == lb) return memcmp(a->path, b->path, la) == 0;
    const RuntimeEntry* shorter = la < lb ? a : b;
    const RuntimeEntry* longer = la < lb ? b : a;
    size_t ls = la < lb ? la : lb;
    /* A prefix conflicts only when the longer path continues with '/': "lib" and "lib/libc.so"
       conflict, "lib" and "libfoo" do not. */
    return memcmp(shorter->path, longer->path, ls) == 0 && longer->path[ls] == '/';
}

/* Reads the 14-byte header, the label and exactly count entries, which must end exactly at the
   section's end. On failure the partial list is freed, so the caller owns entries only after
   RUNTIME_OK. */
RuntimeStatus RuntimeParse(const RuntimeSource* source, const RuntimeLocation* location, Runtime* runtime) {
    memset(runtime, 0, sizeof *runtime);
    SectionCursor cursor = {source, location->sectionOffset,
                            location->sectionOffset + location->sectionLength};
    uint8_t header[14];
    RuntimeStatus status = Take(&cursor, header, sizeof header);
    if (status != RUNTIME_OK) return status == RUNTIME_TRUNCATED ? RUNTIME_BAD_HEADER : status;
    uint32_t count = Le32(header + 8);
    size_t labelLength = Le16(header + 12);
    if (memcmp(header, RUNTIME_SECTION_MAGIC, 4) != 0 || Le32(header + 4) != RUNTIME_FORMAT_VERSION ||
        count == 0 || count > RUNTIME_MAX_ENTRIES || labelLength > RUNTIME_MAX_LABEL)
        return RUNTIME_BAD_HEADER;
    if ((status = Take(&cursor, runtime->label, labelLength)) != RUNTIME_OK) return status;
    runtime->label[labelLength] = '\0';
    /* Bytes of 0x80 and above fail one test or the other, whether char is signed or not. */
    for (size_t i = 0; i < labelLength; ++i)
        if (runtime->label[i] < 0x20 || runtime->label[i] > 0x7e) return RUNTIME_BAD_HEADER;

    runtime->entries = calloc(count, sizeof *runtime->entries);
    if (!runtime->entries) return RUNTIME_OUT_OF_MEMORY;
    int hasPlayer = 0;
    for (uint32_t i = 0; i < count; ++i) {
        RuntimeEntry* entry = &runtime->entries[i];
        if ((status = ParseEntry(&cursor, entry)) != RUNTIME_OK) break;
        runtime->entryCount = i + 1;
        /* Each new entry is compared with every earlier one, about 8.4 million comparisons at the
           cap of 4096 entries. */
        for (uint32_t j = 0; j < i && status == RUNTIME_OK; ++j)
            if (Conflicts(&runtime->entries[j], entry)) status = RUNTIME_BAD_ENTRY;
        if (status != RUNTIME_OK) break;
        runtime->totalSize += entry->size;
        /* Each size is at most 1 GiB and the total is tested after every addition, so it stays far
           below the point where it could wrap. */
        if (runtime->totalSize > RUNTIME_MAX_TOTAL_SIZE) {
            status = RUNTIME_BAD_ENTRY;
            break;
        }
        /* Only an entry named exactly "projector" with mode 0755 counts; one with mode 0644 parses
           but sets nothing. */
        if (strcmp(entry->path, RUNTIME_PLAYER_NAME) == 0 && entry->mode == 0755) hasPlayer = 1;
    }
    if (status == RUNTIME_OK && cursor.at != cursor.end) status = RUNTIME_BAD_HEADER;
    if (status == RUNTIME_OK && !hasPlayer) status = RUNTIME_NO_PLAYER;
    if (status != RUNTIME_OK) RuntimeFree(runtime);
    return status;
}

void RuntimeFree(Runtime* runtime) {
    free(runtime->entries);
    runtime->entries = NULL;
    runtime->entryCount = 0;
}

/* Reads more input only once zlib has used all it was given. A piece that would carry the output
   past entry->size fails before the sink sees it, so the sink never receives more than size bytes. */
RuntimeStatus RuntimeInflate(const RuntimeSource* source, const RuntimeEntry* entry, RuntimeSinkFunction sink,
                             void* sinkContext) {
    uint8_t* input = malloc(kInflateChunk);
    uint8_t* output = malloc(kInflateChunk);
    z_stream stream;
    memset(&stream, 0, sizeof stream);
    if (!input || !output || inflateInit(&stream) != Z_OK) {
        free(input);
        free(output);
        return RUNTIME_OUT_OF_MEMORY;
    }
    RuntimeStatus status = RUNTIME_OK;
    uint64_t read = 0, written = 0;
    int result = Z_OK;
    while (status == RUNTIME_OK && result != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            /* Every stored byte has been passed on and the stream has still not ended; a stored
               length of 0 fails here on the first pass. */
            if (read == entry->dataLength) {
                status = RUNTIME_BAD_DATA; /* the stream stops before its end */
                break;
            }
            size_t take =
                entry->dataLength - read < kInflateChunk ? (size_t)(entry->dataLength - read) : kInflateChunk;
            if (source->read(source->context, entry->dataOffset + read, input, take) != 0) {
                status = RUNTIME_READ_FAILED;
                break;
            }
            read += take;
            stream.next_in = input;
            stream.avail_in = (uInt)take;
        }
        stream.next_out = output;
        stream.avail_out = kInflateChunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            status = RUNTIME_BAD_DATA;
            break;
        }
        size_t produced = kInflateChunk - stream.avail_out;
        if (produced > entry->size - written) {
            status = RUNTIME_BAD_DATA;
            break;
        }
        written += produced;
        if (produced > 0 && sink(sinkContext, output, produced) != 0) status = RUNTIME_WRITE_FAILED;
    }
    /* The stream must also have used every stored byte, so bytes left after its end are refused. */
    if (status == RUNTIME_OK && (written != entry->size || read != entry->dataLength || stream.avail_in != 0))
        status = RUNTIME_BAD_DATA;
    inflateEnd(&stream);
    free(input);
    free(output);
    return status;
}
