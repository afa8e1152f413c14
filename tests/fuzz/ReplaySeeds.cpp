// Runs a fuzz target's checks over its seed files, so they hold on every test run and not only
// while fuzzing. Each argument is a seed file; an exception from the target fails the run.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        if (!in.eof() && !in) {
            std::fprintf(stderr, "%s: cannot read\n", argv[i]);
            ++failed;
            continue;
        }
        try {
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            std::printf("%s: ok\n", argv[i]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", argv[i], e.what());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
