/*
 * Reads and writes fields inside one fixed-size record, where a text is a length byte followed by
 * its characters and a 16-bit number is little-endian. Offsets are used unchecked, so they must
 * lie inside the record.
 */
#include "AreaRecord.h"

#include "Endian.h"

#include <algorithm>
#include <cstring>

namespace kbl {

// Copies a full record::kSize bytes, so the caller must have that many readable.
AreaRecord AreaRecord::FromBytes(const std::uint8_t* bytes) {
    AreaRecord r;
    std::memcpy(r.bytes_.data(), bytes, record::kSize);
    return r;
}

void AreaRecord::SetString(record::StringField field, std::string_view text) {
    const std::size_t length = std::min(text.size(), field.capacity);
    // The length must fit one byte, so a capacity may not exceed 255. Bytes of a longer earlier
    // text stay behind the new one.
    bytes_[field.offset] = static_cast<std::uint8_t>(length);
    std::memcpy(bytes_.data() + field.offset + 1, text.data(), length);
}

void AreaRecord::SetStringZeroed(record::StringField field, std::string_view text) {
    SetString(field, text);
    const std::size_t length = std::min(text.size(), field.capacity);
    // With capacity 8, a 3-character text leaves 5 bytes to clear.
    std::memset(bytes_.data() + field.offset + 1 + length, 0, field.capacity - length);
}

std::string AreaRecord::GetString(record::StringField field) const {
    // A stored length above the capacity comes from a foreign writer; never read past the field.
    const std::size_t length = std::min<std::size_t>(bytes_[field.offset], field.capacity);
    return std::string(reinterpret_cast<const char*>(bytes_.data() + field.offset + 1), length);
}

void AreaRecord::SetU8(std::size_t offset, std::int64_t value) {
    // -1 is stored as 255, 256 as 0.
    bytes_[offset] = static_cast<std::uint8_t>(value & 0xFF);
}

void AreaRecord::SetU16(std::size_t offset, std::int64_t value) {
    endian::PutU16(bytes_.data() + offset, static_cast<std::uint16_t>(value & 0xFFFF));
}

std::uint16_t AreaRecord::GetU16(std::size_t offset) const {
    return endian::GetU16(bytes_.data() + offset);
}

std::string_view StringOf(const std::uint8_t* recordBytes, record::StringField field) {
    const std::uint8_t* at = recordBytes + field.offset;
    const std::size_t length = std::min<std::size_t>(at[0], field.capacity);
    // The view points into recordBytes and is valid only while those bytes stay in place.
    return {reinterpret_cast<const char*>(at + 1), length};
}

} // namespace kbl
