/*
 * Judges a list's character set from its bytes as they stream past. Add cuts the stream at CTRL-Z,
 * gathers the first three bytes for the mark and hands the piece to Scan, which leaves an
 * unfinished character in carry_ for the next Add. SniffList reads a file for this purpose alone,
 * while SniffingReader feeds the same sniffer from reads made for another.
 */
#include "ListSniffer.h"

#include <cstring>
#include <unicode/utf8.h>
#include <vector>

namespace kbl {

namespace {
constexpr char kCtrlZ = 0x1A;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
} // namespace

void ListSniffer::Add(std::string_view bytes) {
    if (ended_) {
        return;
    }
    if (const auto z = bytes.find(kCtrlZ); z != std::string_view::npos) {
        bytes = bytes.substr(0, z);
        // Set before Scan runs, so that a character broken off by the CTRL-Z counts as malformed
        // instead of being carried.
        ended_ = true;
    }
    if (head_.size() < kByteOrderMark.size()) {
        head_ += bytes.substr(0, kByteOrderMark.size() - head_.size());
    }
    if (!valid_) {
        return;
    }
    if (carry_.empty()) {
        Scan(bytes);
    } else {
        std::string joined = std::move(carry_);
        // A moved-from string has no certain content, and Scan may fill carry_ again.
        carry_.clear();
        joined += bytes;
        Scan(joined);
    }
}

void ListSniffer::Scan(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        // Lists are mostly ASCII: eight bytes at a time where no byte has its top bit.
        std::uint64_t word = 0;
        // The length test comes first and keeps the copy inside the piece; memcpy because data + i
        // need not be aligned.
        if (i + 8 <= length && (std::memcpy(&word, data + i, 8), (word & kTopBits) == 0)) {
            i += 8;
            seen_ += 8;
            continue;
        }
        if (data[i] < 0x80) {
            ++i;
            ++seen_;
            continue;
        }
        UChar32 ch = 0;
        U8_NEXT(data, i, length, ch);
        // A failure at the very end may be a split character: C3 is carried, and A9 in the next
        // piece completes it. Its bytes are not yet counted in seen_.
        if (ch < 0 && i == length && !ended_) {
            carry_.assign(bytes.substr(static_cast<std::size_t>(start))); // the next piece decides
            return;
        }
        if (ch < 0) {
            valid_ = false;
            return;
        }
        // U+FEFF is the mark only as the very first character; later it counts as any other
        // multi-byte one.
        multiByte_ = multiByte_ || !(seen_ == 0 && ch == 0xFEFF);
        seen_ += static_cast<std::uint64_t>(i - start);
    }
}

ListLooks ListSniffer::Result() const {
    ListLooks looks;
    looks.byteOrderMark = head_ == kByteOrderMark;
    // Bytes still carried at the end are a character that was never completed, so the list is not
    // valid UTF-8.
    looks.utf8 = valid_ && carry_.empty() && multiByte_;
    return looks;
}

std::optional<ListLooks> SniffList(File& file) {
    if (!file.Seek(0)) {
        return std::nullopt;
    }
    ListSniffer sniffer;
    std::vector<char> buffer(std::size_t{64} * 1024);
    for (;;) {
        const std::ptrdiff_t n = file.Read(buffer.data(), buffer.size());
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return sniffer.Result();
        }
        sniffer.Add({buffer.data(), static_cast<std::size_t>(n)});
    }
}

std::optional<ListLooks> SniffingReader::Result() const {
    if (spoilt_) {
        return std::nullopt;
    }
    return sniffer_.Result();
}

std::ptrdiff_t SniffingReader::Read(void* buffer, std::size_t size) {
    const std::ptrdiff_t n = file_.Read(buffer, size);
    if (n > 0) {
        sniffer_.Add({static_cast<const char*>(buffer), static_cast<std::size_t>(n)});
    }
    return n;
}

bool SniffingReader::Seek(std::uint64_t offset) {
    sniffer_.Reset();
    spoilt_ = offset != 0;
    return file_.Seek(offset);
}

} // namespace kbl
