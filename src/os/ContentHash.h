#pragma once

// XXH3-128 of a file's bytes, fed as they pass by anyway (read at open, written as appended),
// so proving later that a file is unchanged costs no extra read now.

#include "FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct XXH3_state_s;

namespace kbl {

struct Hash128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool operator==(const Hash128&) const = default;

    // 32 lower-case hex digits, the high half first (xxHash's canonical order).
    std::string Hex() const;
    // Exactly what Hex writes; nothing for anything else.
    static std::optional<Hash128> FromHex(std::string_view text);
};

class ContentHash {
public:
    ContentHash();
    ~ContentHash();
    ContentHash(const ContentHash&) = delete;
    ContentHash& operator=(const ContentHash&) = delete;

    void Add(const void* data, std::size_t size);
    // Of everything added so far; more may be added after.
    Hash128 Digest() const;
    void Reset();
    // Goes on from where `other` is, whatever was added here.
    void CopyFrom(const ContentHash& other);

private:
    XXH3_state_s* state_;
};

// Hashes what is read through it, from the start of the file on: a pass that reads a file from
// its beginning leaves its hash behind. Any other seek spoils the hash (Finish then answers
// nothing).
class HashingReader final : public ReadingThrough {
public:
    explicit HashingReader(File& file) : ReadingThrough(file) {}

    // Reads what the pass left unread (behind a CTRL-Z) and answers the whole file's size and
    // hash; nothing when that cannot be read or the reads were not one run from the start.
    struct Whole {
        std::uint64_t size = 0;
        Hash128 hash;
    };
    std::optional<Whole> Finish();

    std::ptrdiff_t Read(void* buffer, std::size_t size) override;
    bool Seek(std::uint64_t offset) override;

private:
    ContentHash hash_;
    std::uint64_t read_ = 0;
    bool ended_ = false; // a read found the end
    bool spoilt_ = false;
};

} // namespace kbl
