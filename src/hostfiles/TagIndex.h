#pragma once

// The set of tags a database holds, kept compact and flat: the tag bytes live one after another
// in one arena, and an open-addressing table of (hash, offset) pairs finds them. Costs a few
// bytes per tag beyond the tag itself and no allocation per tag. Each tag keeps a number its
// owner gives it (where it was first seen, say).

#include <cstdint>
#include <string_view>
#include <vector>

namespace kbl {

class TagIndex {
public:
    void Reserve(std::size_t tags);
    // False when the tag was there already.
    bool Insert(std::string_view tag);
    bool Contains(std::string_view tag) const;
    // The tag's number: `value` when it is new (and now inserted), else the one it was given.
    std::uint64_t FindOrInsert(std::string_view tag, std::uint64_t value);

    // For batches: hash first and prefetch the slots, then insert with the hash.
    static std::uint32_t Hash(std::string_view tag);
    void Prefetch(std::uint32_t hash) const;
    bool Insert(std::string_view tag, std::uint32_t hash);
    std::size_t size() const { return size_; }
    void Clear();

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t offset = kEmpty; // into arena_: a length byte, the bytes, the value
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    std::size_t Probe(std::string_view tag, std::uint32_t hash) const;
    // The tag's slot, or the empty one it goes into, with room made for one more tag.
    Slot& SlotFor(std::string_view tag, std::uint32_t hash);
    void Place(Slot& slot, std::string_view tag, std::uint32_t hash, std::uint64_t value);
    void Grow();

    std::vector<Slot> slots_;
    std::vector<char> arena_;
    std::size_t size_ = 0;
};

} // namespace kbl
