#pragma once

// An allocator for large tables probed at random (a hash table of millions of slots): memory
// from 2 MiB up is mapped on its own, aligned to 2 MiB and offered to the system as huge pages,
// so that a probe costs a cache miss and not a page-table walk as well. Smaller tables, and a
// system without huge pages, get ordinary memory.

#include <cstddef>
#include <new>

namespace kbl {

namespace large_table {
void* Allocate(std::size_t bytes);
void Free(void* memory, std::size_t bytes);
} // namespace large_table

template <typename T> class LargeTableAllocator {
public:
    using value_type = T;

    LargeTableAllocator() = default;
    template <typename U>
    LargeTableAllocator(const LargeTableAllocator<U>& /*other*/) noexcept {} // NOLINT

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(large_table::Allocate(count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) noexcept {
        large_table::Free(memory, count * sizeof(T));
    }

    template <typename U> bool operator==(const LargeTableAllocator<U>& /*other*/) const noexcept {
        return true;
    }
};

} // namespace kbl
