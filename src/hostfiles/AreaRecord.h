#pragma once

#include "RecordFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kbl {

// One host area record as its bytes. Setters keep the low 8 or 16 bits of a value and cut a
// text to its field's capacity, as the host's format requires.
class AreaRecord {
public:
    using Bytes = std::array<std::uint8_t, record::kSize>;

    AreaRecord() { Clear(); }
    static AreaRecord FromBytes(const std::uint8_t* bytes);

    void Clear() { bytes_.fill(0); }

    void SetString(record::StringField field, std::string_view text);
    // The same with the rest of the field zeroed, as in a cleared record: for a record that is
    // filled again and again.
    void SetStringZeroed(record::StringField field, std::string_view text);
    std::string GetString(record::StringField field) const;
    void SetU8(std::size_t offset, std::int64_t value);
    void SetU16(std::size_t offset, std::int64_t value);
    std::uint8_t GetU8(std::size_t offset) const { return bytes_[offset]; }
    std::uint16_t GetU16(std::size_t offset) const;

    std::string Tag() const { return GetString(record::kTag); }

    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// A text field of a record given as raw bytes, without copying the rest.
std::string_view StringOf(const std::uint8_t* recordBytes, record::StringField field);
inline std::string_view TagOf(const std::uint8_t* recordBytes) {
    return StringOf(recordBytes, record::kTag);
}

} // namespace kbl
