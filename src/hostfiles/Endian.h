#pragma once

// Explicit little-endian access to record bytes, independent of the machine's byte order.

#include <cstddef>
#include <cstdint>

namespace kbl::endian {

inline void PutU16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline std::uint16_t GetU16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

} // namespace kbl::endian
