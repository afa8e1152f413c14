#include "ContentHash.h"

#include <cinttypes>
#include <cstdio>
#include <new>
#include <vector>
#include <xxhash.h>
#if defined(__x86_64__) || defined(__i386__)
// The library picks SSE2, AVX2 or AVX-512 for the machine it runs on, instead of the SSE2 it
// was built for.
#include <xxh_x86dispatch.h>
#endif

namespace kbl {

namespace {

std::optional<std::uint64_t> HexHalf(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char c : digits) {
        int nibble = 0;
        if (c >= '0' && c <= '9') {
            nibble = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            nibble = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint64_t>(nibble);
    }
    return value;
}

} // namespace

std::string Hash128::Hex() const {
    char text[33];
    std::snprintf(text, sizeof text, "%016" PRIx64 "%016" PRIx64, high, low);
    return text;
}

std::optional<Hash128> Hash128::FromHex(std::string_view text) {
    if (text.size() != 32) {
        return std::nullopt;
    }
    const auto high = HexHalf(text.substr(0, 16));
    const auto low = HexHalf(text.substr(16));
    if (!high || !low) {
        return std::nullopt;
    }
    return Hash128{*high, *low};
}

ContentHash::ContentHash() : state_(XXH3_createState()) {
    if (state_ == nullptr) {
        throw std::bad_alloc();
    }
    Reset();
}

ContentHash::~ContentHash() {
    XXH3_freeState(state_);
}

void ContentHash::Add(const void* data, std::size_t size) {
    (void)XXH3_128bits_update(state_, data, size); // fails only for a null state
}

Hash128 ContentHash::Digest() const {
    const XXH128_hash_t digest = XXH3_128bits_digest(state_);
    return {digest.high64, digest.low64};
}

void ContentHash::Reset() {
    (void)XXH3_128bits_reset(state_);
}

void ContentHash::CopyFrom(const ContentHash& other) {
    XXH3_copyState(state_, other.state_);
}

std::ptrdiff_t HashingReader::Read(void* buffer, std::size_t size) {
    const std::ptrdiff_t n = file_.Read(buffer, size);
    ended_ = n == 0 && size > 0;
    if (n > 0) {
        hash_.Add(buffer, static_cast<std::size_t>(n));
        read_ += static_cast<std::uint64_t>(n);
    }
    return n;
}

bool HashingReader::Seek(std::uint64_t offset) {
    if (!file_.Seek(offset)) {
        return false;
    }
    if (offset == 0) {
        hash_.Reset();
        read_ = 0;
        ended_ = false;
        spoilt_ = false;
    } else {
        spoilt_ = true;
    }
    return true;
}

std::optional<HashingReader::Whole> HashingReader::Finish() {
    std::vector<char> buffer(std::size_t{64} * 1024);
    while (!ended_) {
        const std::ptrdiff_t n = Read(buffer.data(), buffer.size());
        if (n < 0) {
            return std::nullopt;
        }
    }
    const auto size = file_.Size();
    if (spoilt_ || !size || *size != read_) {
        return std::nullopt; // it grew or shrank while it was read
    }
    return Whole{read_, hash_.Digest()};
}

} // namespace kbl
