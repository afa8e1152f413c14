/*
 * Stores tags as length-prefixed records in fixed blocks and finds them by linear probing in a
 * table of hashes and offsets. Both ways of inserting go through SlotFor, which makes room and
 * probes, and then Place, which writes the record and fills the slot. Lookups probe the same way
 * but never change the table. Single tags are not removed, so an empty slot reliably ends a
 * search. The first FindOrInsert on an empty index fixes the record layout until Clear.
 */
#include "TagIndex.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kbl {

namespace {
constexpr std::size_t kMaxTag = TagIndex::kMaxLength;
}

std::uint32_t TagIndex::Hash(std::string_view tag) {
    // FNV-1a: tags are short, so a simple byte hash is as fast as anything.
    std::uint32_t h = 2166136261u;
    for (char c : tag) {
        // The cast keeps the hash the same whether plain char is signed or not.
        h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    // FNV leaves the low bits, which pick the slot, weak for tags that differ at the end.
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

// Scales the hash to the table size: with 20 slots, 0x80000000 lands in slot 10. The product fits
// in 64 bits.
std::size_t TagIndex::Home(std::uint32_t hash) const {
    // The hash's high bits pick the slot, so the table may be of any size.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * slots_.size()) >> 32);
}

std::size_t TagIndex::Next(std::size_t i) const {
    return i + 1 == slots_.size() ? 0 : i + 1;
}

void TagIndex::Reserve(std::size_t tags) {
    // Rounding the division down is made up for by the extra 10: 100 tags give 12 * 10 + 10 = 130
    // slots, which hold 104 at the load limit.
    const std::size_t capacity = std::max<std::size_t>(16, tags / kLoadTenths * 10 + 10);
    if (capacity <= slots_.size()) {
        return;
    }
    // Checked before the old table is moved out, so this throw leaves the index as it was.
    if (capacity > std::size_t{UINT32_MAX}) {
        throw std::length_error("tag index full");
    }
    Slots old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    for (const Slot& slot : old) {
        if (slot.offset != kEmpty) {
            // The kept hash is enough to place an entry again. Its tag is neither read nor moved,
            // and no comparison is needed because the entries are already distinct.
            std::size_t i = Home(slot.hash);
            while (slots_[i].offset != kEmpty) {
                i = Next(i);
            }
            slots_[i] = slot;
        }
    }
}

void TagIndex::Grow() {
    Reserve(std::max<std::size_t>(8, size_ * 2));
}

// Needs a table that is not empty and has a free slot, or the loop would not end; the load limit
// in SlotFor keeps one free.
std::size_t TagIndex::Probe(std::string_view tag, std::uint32_t hash) const {
    std::size_t i = Home(hash);
    for (;;) {
        const Slot& slot = slots_[i];
        if (slot.offset == kEmpty) {
            return i;
        }
        if (slot.hash == hash) {
            const char* stored = Stored(slot.offset);
            // Read as unsigned, since a length of 200 would be negative in a signed char.
            const auto length = static_cast<std::uint8_t>(stored[0]);
            if (length == tag.size() && std::memcmp(stored + 1, tag.data(), length) == 0) {
                return i;
            }
        }
        i = Next(i);
    }
}

bool TagIndex::Insert(std::string_view tag) {
    return Insert(tag, Hash(tag));
}

void TagIndex::Prefetch(std::uint32_t hash) const {
    if (!slots_.empty()) {
        __builtin_prefetch(&slots_[Home(hash)]);
    }
}

TagIndex::Slot& TagIndex::SlotFor(std::string_view tag, std::uint32_t hash) {
    if (tag.size() > kMaxTag) {
        throw std::length_error("tag longer than a short text");
    }
    // Growth must come before the probe, because it replaces the slots and would leave the
    // returned reference dangling. A tag already present can therefore trigger it too.
    if ((size_ + 1) * 10 > slots_.size() * kLoadTenths) {
        Grow();
    }
    return slots_[Probe(tag, hash)];
}

// Expects the empty slot SlotFor returned. The steps that can throw come before the slot and the
// counts are written, so a failure leaves no half-made entry.
void TagIndex::Place(Slot& slot, std::string_view tag, std::uint32_t hash, std::uint64_t value) {
    const std::size_t bytes = 1 + tag.size() + (numbered_ ? sizeof value : 0);
    // A record never straddles two blocks; what is left of the old block stays unused. The longest
    // record, 1 + 255 + 8 bytes, easily fits a new one.
    if (used_ + bytes > kBlock) {
        // This allows 4095 blocks, which keeps every real offset below kEmpty.
        if (blocks_.size() >= kEmpty / kBlock) {
            throw std::length_error("tag index full");
        }
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    at[0] = static_cast<char>(tag.size());
    std::memcpy(at + 1, tag.data(), tag.size());
    if (numbered_) {
        std::memcpy(at + 1 + tag.size(), &value, sizeof value);
    }
    slot.hash = hash;
    slot.offset = static_cast<std::uint32_t>((blocks_.size() - 1) * kBlock + used_);
    used_ += static_cast<std::uint32_t>(bytes);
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
    if (!numbered_) {
        // Records of a plain set have no number behind the tag, so NumberAt would read into
        // whatever follows them.
        if (size_ != 0) {
            throw std::logic_error("a set of tags keeps no numbers");
        }
        numbered_ = true;
    }
    const std::uint32_t hash = Hash(tag);
    Slot& slot = SlotFor(tag, hash);
    if (slot.offset != kEmpty) {
        return NumberAt(slot.offset);
    }
    Place(slot, tag, hash, value);
    return value;
}

std::uint64_t TagIndex::NumberAt(std::uint32_t offset) const {
    const char* stored = Stored(offset);
    std::uint64_t held = 0;
    // Copied bytewise because the number follows a tag of any length and may be unaligned.
    std::memcpy(&held, stored + 1 + static_cast<std::uint8_t>(stored[0]), sizeof held);
    return held;
}

std::optional<std::uint64_t> TagIndex::Find(std::string_view tag) const {
    if (!numbered_ || slots_.empty() || tag.size() > kMaxTag) {
        return std::nullopt;
    }
    const Slot& slot = slots_[Probe(tag, Hash(tag))];
    if (slot.offset == kEmpty) {
        return std::nullopt;
    }
    return NumberAt(slot.offset);
}

bool TagIndex::Contains(std::string_view tag) const {
    if (slots_.empty() || tag.size() > kMaxTag) {
        return false;
    }
    return slots_[Probe(tag, Hash(tag))].offset != kEmpty;
}

void TagIndex::Clear() {
    // Swapping with a temporary frees the table, where clear() would keep its capacity.
    Slots().swap(slots_); // its memory too

    blocks_.clear();
    used_ = kBlock;
    size_ = 0;
    numbered_ = false;
}

} // namespace kbl
