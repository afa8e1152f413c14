#pragma once

// The set of tags a database holds, kept compact and flat: the tag bytes live one after another
// in blocks of 1 MiB, and an open-addressing table of (hash, offset) pairs finds them. Costs a
// length byte and a slot per tag beyond the tag itself, no allocation per tag, and no copy of
// what is stored when it grows. An index filled through FindOrInsert keeps, with each tag, the
// number its owner gives it (where it was first seen, say); one filled through Insert is a
// plain set and keeps none.

#include "LargeTableAllocator.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kbl {

class TagIndex {
public:
    // The longest tag it keeps: a length byte holds it.
    static constexpr std::size_t kMaxLength = 255;

    void Reserve(std::size_t tags);
    // False when the tag was there already.
    bool Insert(std::string_view tag);
    bool Contains(std::string_view tag) const;
    // The tag's number: `value` when it is new (and now inserted), else the one it was given.
    std::uint64_t FindOrInsert(std::string_view tag, std::uint64_t value);
    // The number the tag was given, if it is there.
    std::optional<std::uint64_t> Find(std::string_view tag) const;

    // For batches: hash first and prefetch the slots, then insert with the hash.
    static std::uint32_t Hash(std::string_view tag);
    void Prefetch(std::uint32_t hash) const;
    bool Insert(std::string_view tag, std::uint32_t hash);
    std::size_t size() const { return size_; }
    // Empties it and gives its memory back.
    void Clear();

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t offset =
            kEmpty; // block * kBlock + where: a length byte, the bytes, the value
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    // The table is at most this many tenths full: past it, probes lengthen fast. Up to there
    // they mostly stay in the cache line the first one fetched, and the slots are the larger
    // part of the index's memory.
    static constexpr std::size_t kLoadTenths = 8;
    static constexpr std::uint32_t kBlock = 1u << 20;

    const char* Stored(std::uint32_t offset) const {
        return blocks_[offset / kBlock].get() + offset % kBlock;
    }
    std::uint64_t NumberAt(std::uint32_t offset) const;

    std::size_t Home(std::uint32_t hash) const;
    std::size_t Next(std::size_t i) const;
    std::size_t Probe(std::string_view tag, std::uint32_t hash) const;
    // The tag's slot, or the empty one it goes into, with room made for one more tag.
    Slot& SlotFor(std::string_view tag, std::uint32_t hash);
    void Place(Slot& slot, std::string_view tag, std::uint32_t hash, std::uint64_t value);
    void Grow();

    using Slots = std::vector<Slot, LargeTableAllocator<Slot>>;
    Slots slots_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::uint32_t used_ = kBlock; // of the last block: a first tag starts one
    std::size_t size_ = 0;
    bool numbered_ = false; // each tag is followed by its number
};

} // namespace kbl
