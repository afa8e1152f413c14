/* The floor of an import whose tags all exist: read the area database, put its tags into a hash
 * set, look every tag of a semicolon list up. Usage: floor_lookup DATABASE LIST
 * Prints how many of the list's tags were found. */

#include <ctype.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kRecordSize = 2535, kTagMax = 40 };

/* One slot of the hash table; length 0 marks it free, so zeroed memory is an empty table. */
typedef struct {
    char text[kTagMax + 1];
    unsigned char length;
} Tag;

static Tag* slots;
static size_t mask;

/* The cast keeps bytes above 127 from being sign-extended, and the multiplication wraps modulo
   2^64 by the rules for unsigned types. */
static uint64_t Hash(const char* text, size_t length) {
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < length; ++i) {
        hash = (hash ^ (unsigned char)text[i]) * 1099511628211ull;
    }
    return hash;
}

/* Linear probing: answers the slot holding this text or the first free one on its path, and the
   caller tells them apart by length. It ends because main keeps at least half the slots free. */
static Tag* Slot(const char* text, size_t length) {
    size_t at = Hash(text, length) & mask;
    while (slots[at].length != 0 &&
           (slots[at].length != length || memcmp(slots[at].text, text, length) != 0)) {
        at = (at + 1) & mask;
    }
    return &slots[at];
}

static char* ReadWhole(const char* name, size_t* size) {
    const int fd = open(name, O_RDONLY);
    struct stat about;
    if (fd < 0 || fstat(fd, &about) != 0) {
        return NULL;
    }
    /* The extra byte keeps an empty file from asking for 0 bytes, for which malloc may return
       NULL, the sign of failure here. */
    char* data = malloc((size_t)about.st_size + 1);
    size_t done = 0;
    ssize_t got;
    while (data != NULL && (got = read(fd, data + done, (size_t)about.st_size - done)) > 0) {
        done += (size_t)got;
    }
    close(fd);
    *size = done;
    return data;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: floor_lookup DATABASE LIST\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat about;
    size_t listSize = 0;
    char* list = ReadWhole(argv[2], &listSize);
    if (fd < 0 || fstat(fd, &about) != 0 || list == NULL) {
        perror("read");
        return 1;
    }
    const size_t records = (size_t)about.st_size / kRecordSize;
    size_t capacity = 16;
    /* A power of two lets mask stand in for a modulo; 1000 records ask for 2000 slots and get
       2048. */
    while (capacity < records * 2) {
        capacity *= 2;
    }
    slots = calloc(capacity, sizeof(Tag));
    mask = capacity - 1;
    enum { kBatch = 400 }; /* records a read, about 1 MiB */
    unsigned char* batch = malloc((size_t)kBatch * kRecordSize);
    for (size_t done = 0; done < records;) {
        const size_t now = records - done < kBatch ? records - done : kBatch;
        if (read(fd, batch, now * kRecordSize) != (ssize_t)(now * kRecordSize)) {
            perror("read");
            return 1;
        }
        for (size_t i = 0; i < now; ++i) {
            const unsigned char* record = batch + i * kRecordSize;
            /* A length byte above 40 is cut, as tag has room for no more. */
            const size_t length = record[0] > kTagMax ? kTagMax : record[0];
            char tag[kTagMax];
            for (size_t k = 0; k < length; ++k) {
                tag[k] = (char)toupper(record[1 + k]);
            }
            if (length != 0) {
                /* A tag stored twice finds its own slot again, so it takes up one slot. */
                Tag* slot = Slot(tag, length);
                memcpy(slot->text, tag, length);
                slot->length = (unsigned char)length;
            }
        }
        done += now;
    }
    long long found = 0;
    for (size_t at = 0; at < listSize;) {
        const char* end = memchr(list + at, '\n', listSize - at);
        /* A last line without a newline ends at listSize. */
        const size_t lineEnd = end ? (size_t)(end - list) : listSize;
        char tag[kTagMax];
        size_t length = 0;
        /* Spaces are dropped and letters upper-cased, the latter as for the table: "ab c;Text"
           looks up "ABC". */
        for (size_t k = at; k < lineEnd && list[k] != ';' && length < kTagMax; ++k) {
            if (list[k] != ' ') {
                tag[length++] = (char)toupper((unsigned char)list[k]);
            }
        }
        /* Adds 0 or 1 for a line, so a tag listed twice counts twice. */
        found += length != 0 && Slot(tag, length)->length != 0;
        at = lineEnd + 1;
    }
    printf("%lld\n", found);
    return 0;
}
