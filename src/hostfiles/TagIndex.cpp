/*
 * Keeps a set of tags, each with a 64-bit number, in an open-addressing table whose slots point
 * into one byte arena. Both inserting calls go through SlotFor, which makes room and probes, and
 * then Place, which fills the slot if it was empty. Slots hold offsets rather than pointers
 * because the arena may move as it grows. The table size is a power of two and at least half the
 * slots stay empty; probing relies on both.
 */
#include "TagIndex.h"

#include <cstring>
#include <stdexcept>

namespace kbl {

namespace {
constexpr std::size_t kMaxTag = 255; // a length byte holds it
}

std::uint32_t TagIndex::Hash(std::string_view tag) {
    // FNV-1a: tags are short, so a simple byte hash is as fast as anything.
    std::uint32_t h = 2166136261u;
    for (char c : tag) {
        h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    // FNV leaves the low bits, which pick the slot, weak for tags that differ at the end.
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

// Takes a number of tags, not of slots: 9 tags need at least 18 slots, so the table gets 32. It
// never shrinks.
void TagIndex::Reserve(std::size_t tags) {
    std::size_t capacity = 16;
    while (capacity < tags * 2) {
        capacity *= 2;
    }
    if (capacity <= slots_.size()) {
        return;
    }
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    for (const Slot& slot : old) {
        if (slot.offset != kEmpty) {
            // The stored hash is enough to place the slot again, without reading the arena;
            // entries are known to be distinct, so no tags are compared.
            std::size_t i = slot.hash & (slots_.size() - 1);
            while (slots_[i].offset != kEmpty) {
                i = (i + 1) & (slots_.size() - 1);
            }
            slots_[i] = slot;
        }
    }
}

void TagIndex::Grow() {
    // Passing the slot count as the tag count doubles the table, 16 slots becoming 32; an empty
    // table starts at 16.
    Reserve(slots_.empty() ? 8 : slots_.size());
}

// Returns the tag's slot or the first empty one on its path. The table must not be empty, as the
// mask would then be meaningless, and the walk ends only because an empty slot exists.
std::size_t TagIndex::Probe(std::string_view tag, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    for (;;) {
        const Slot& slot = slots_[i];
        if (slot.offset == kEmpty) {
            return i;
        }
        // The full hash is compared first, so the arena is read only for a likely match.
        if (slot.hash == hash) {
            const char* stored = arena_.data() + slot.offset;
            const auto length = static_cast<std::uint8_t>(stored[0]);
            if (length == tag.size() && std::memcmp(stored + 1, tag.data(), length) == 0) {
                return i;
            }
        }
        i = (i + 1) & mask;
    }
}

bool TagIndex::Insert(std::string_view tag) {
    return Insert(tag, Hash(tag));
}

void TagIndex::Prefetch(std::uint32_t hash) const {
    if (!slots_.empty()) {
        __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }
}

TagIndex::Slot& TagIndex::SlotFor(std::string_view tag, std::uint32_t hash) {
    if (tag.size() > kMaxTag) {
        throw std::length_error("tag longer than a short text");
    }
    // Growth comes before the probe, since it would invalidate the slot reference handed back.
    // With 16 slots the ninth tag triggers it: 18 > 16. This may grow the table even when the tag
    // turns out to be present.
    if ((size_ + 1) * 2 > slots_.size()) {
        Grow();
    }
    return slots_[Probe(tag, hash)];
}

void TagIndex::Place(Slot& slot, std::string_view tag, std::uint32_t hash, std::uint64_t value) {
    // Keeps offsets within 32 bits and below kEmpty, which marks a free slot. The entry for "PC"
    // takes 1 + 2 + 8 = 11 bytes.
    if (arena_.size() + 1 + tag.size() + sizeof value >= kEmpty) {
        throw std::length_error("tag index full");
    }
    slot.hash = hash;
    slot.offset = static_cast<std::uint32_t>(arena_.size());
    arena_.push_back(static_cast<char>(tag.size()));
    arena_.insert(arena_.end(), tag.begin(), tag.end());
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    arena_.insert(arena_.end(), bytes, bytes + sizeof value);
    ++size_;
}

bool TagIndex::Insert(std::string_view tag, std::uint32_t hash) {
    Slot& slot = SlotFor(tag, hash);
    if (slot.offset != kEmpty) {
        return false;
    }
    Place(slot, tag, hash, 0); // a tag of a set: no number of its own
    return true;
}

std::uint64_t TagIndex::FindOrInsert(std::string_view tag, std::uint64_t value) {
    const std::uint32_t hash = Hash(tag);
    Slot& slot = SlotFor(tag, hash);
    if (slot.offset != kEmpty) {
        const char* stored = arena_.data() + slot.offset;
        std::uint64_t held = 0;
        // Copied out bytewise because the number follows a tag of varying length and may be
        // unaligned.
        std::memcpy(&held, stored + 1 + static_cast<std::uint8_t>(stored[0]), sizeof held);
        return held;
    }
    Place(slot, tag, hash, value);
    return value;
}

bool TagIndex::Contains(std::string_view tag) const {
    if (slots_.empty() || tag.size() > kMaxTag) {
        return false;
    }
    return slots_[Probe(tag, Hash(tag))].offset != kEmpty;
}

void TagIndex::Clear() {
    slots_.clear();
    arena_.clear();
    size_ = 0;
}

} // namespace kbl
