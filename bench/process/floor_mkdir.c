/* The floor of making an import's directories: one mkdirat a directory, in a parent opened
 * once. Usage: floor_mkdir PARENT FIRST COUNT  (makes PARENT/D000000 ... as the bench's lists
 * name them) */

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: floor_mkdir PARENT FIRST COUNT\n");
        return 2;
    }
    const int parent = open(argv[1], O_RDONLY | O_DIRECTORY);
    if (parent < 0) {
        perror(argv[1]);
        return 1;
    }
    const long long first = atoll(argv[2]);
    const long long count = atoll(argv[3]);
    for (long long i = first; i < first + count; ++i) {
        char name[32];
        snprintf(name, sizeof name, "D%06lld", i);
        if (mkdirat(parent, name, 0777) != 0) {
            perror(name);
            return 1;
        }
    }
    return close(parent) == 0 ? 0 : 1;
}
