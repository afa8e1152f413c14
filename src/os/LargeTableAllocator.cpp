#include "LargeTableAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace kbl::large_table {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// To whole pages only: the part past the last whole huge page stays in ordinary pages, so the
// table costs no more memory than its size.
std::size_t Rounded(std::size_t bytes) {
    static const long asked = ::sysconf(_SC_PAGESIZE);
    static const std::size_t page = asked > 0 ? static_cast<std::size_t>(asked) : 4096;
    return (bytes + page - 1) / page * page;
}

} // namespace

void* Allocate(std::size_t bytes) {
    if (bytes < kHugePage) {
        return ::operator new(bytes);
    }
    // Mapped with a huge page's room to spare, then cut down to a run that starts on one.
    const std::size_t size = Rounded(bytes);
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start =
        reinterpret_cast<std::uintptr_t>(mapped); // NOLINT(performance-no-int-to-ptr)
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) {
        (void)::munmap(mapped, aligned - start);
    }
    const std::uintptr_t end = start + size + kHugePage;
    if (end > aligned + size) {
        (void)::munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size); // NOLINT
    }
    void* table = reinterpret_cast<void*>(aligned); // NOLINT(performance-no-int-to-ptr)
    (void)::madvise(table, size, MADV_HUGEPAGE);    // a hint: without it, ordinary pages
    return table;
}

void Free(void* memory, std::size_t bytes) {
    if (memory == nullptr) {
        return;
    }
    if (bytes < kHugePage) {
        ::operator delete(memory);
        return;
    }
    (void)::munmap(memory, Rounded(bytes));
}

} // namespace kbl::large_table
