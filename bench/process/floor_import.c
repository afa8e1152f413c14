/* The physical floor of an import: read the area database once, append N records behind it in
 * writes of 1 MiB, sync. Usage: floor_import DATABASE N */

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kRecordSize = 2535, kChunk = 1 << 20 };

/* write may take fewer bytes than asked, so the loop goes on from where it stopped; a result of 0
   counts as failure, or the loop could spin forever. */
static int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written <= 0) {
            return -1;
        }
        data += written;
        size -= (size_t)written;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: floor_import DATABASE N\n");
        return 2;
    }
    const long long records = atoll(argv[2]);
    const int fd = open(argv[1], O_RDWR);
    char* buffer = malloc(kChunk);
    if (fd < 0 || buffer == NULL) {
        perror(argv[1]);
        return 1;
    }
    ssize_t got;
    while ((got = read(fd, buffer, kChunk)) > 0) {
    }
    if (got < 0 || lseek(fd, 0, SEEK_END) < 0) {
        perror("read");
        return 1;
    }
    /* Only whole records go into a write: 1048576 / 2535 gives 413, so 1000 records go out as 413,
       413 and 174. */
    const size_t perChunk = kChunk / kRecordSize;
    long long left = records;
    long long number = 0;
    while (left > 0) {
        const size_t now = left < (long long)perChunk ? (size_t)left : perChunk;
        /* The buffer still holds database bytes or the previous chunk's records. */
        memset(buffer, 0, now * kRecordSize);
        for (size_t i = 0; i < now; ++i) {
            char* record = buffer + i * kRecordSize;
            /* Byte 0 is the tag's length, which snprintf returns: number 12 gives "NEW12" and 5. */
            record[0] = (char)snprintf(record + 1, 40, "NEW%lld", number++);
        }
        if (WriteAll(fd, buffer, now * kRecordSize) != 0) {
            perror("write");
            return 1;
        }
        left -= (long long)now;
    }
    /* Without this the run could end with the records still only in the page cache. */
    if (fsync(fd) != 0) {
        perror("fsync");
        return 1;
    }
    free(buffer);
    return close(fd) == 0 ? 0 : 1;
}
