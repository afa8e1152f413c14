#pragma once

// What a list's bytes say of their character set, up to the first CTRL-Z (nothing behind it is
// read): whether they start with a UTF-8 byte order mark, and whether they are valid UTF-8
// holding at least one character of more than one byte, the mark aside. Fed as the bytes pass
// by, in pieces of any size.

#include "FileSystem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kbl {

struct ListLooks {
    bool byteOrderMark = false;
    bool utf8 = false; // valid UTF-8 with a multi-byte character
    bool operator==(const ListLooks&) const = default;
};

class ListSniffer {
public:
    void Add(std::string_view bytes);
    ListLooks Result() const;
    void Reset() { *this = {}; }

private:
    void Scan(std::string_view bytes);

    std::string head_;  // the first bytes, up to the mark's length
    std::string carry_; // the start of a character the next piece completes
    std::uint64_t seen_ = 0;
    bool ended_ = false; // a CTRL-Z came
    bool valid_ = true;
    bool multiByte_ = false;
};

// Reads the whole list from its start; nothing when it cannot be read.
std::optional<ListLooks> SniffList(File& file);

// Sniffs what is read through it, from the start of the file on (a seek to the start begins
// again; any other spoils the result).
class SniffingReader final : public ReadingThrough {
public:
    explicit SniffingReader(File& file) : ReadingThrough(file) {}

    // Nothing when the reads were not one run from the start.
    std::optional<ListLooks> Result() const;

    std::ptrdiff_t Read(void* buffer, std::size_t size) override;
    bool Seek(std::uint64_t offset) override;

private:
    ListSniffer sniffer_;
    bool spoilt_ = false;
};

} // namespace kbl
