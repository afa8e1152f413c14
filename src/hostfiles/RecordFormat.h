#pragma once

// Byte layout of the host's 2535-byte area record. Numbers are little-endian; a string[n]
// field is one length byte followed by n character bytes (n + 1 bytes in all). Every byte not
// named here belongs to a host field this program writes as zero.

#include <cstddef>
#include <cstdint>

namespace kbl::record {

inline constexpr std::size_t kSize = 2535;

struct StringField {
    std::size_t offset;
    std::size_t capacity; // n of string[n]
};

inline constexpr StringField kTag{0, 40};
inline constexpr StringField kTemplate{41, 12};
inline constexpr StringField kDesc{54, 55};
inline constexpr std::size_t kGroup = 110; // u8
// Decimal digits of the largest group number (255): what a group field may hold.
inline constexpr std::size_t kGroupDigits = 3;
inline constexpr std::size_t kFlags = 111;   // u16
inline constexpr std::size_t kKeep = 113;    // u8
inline constexpr std::size_t kConvert = 114; // u8
inline constexpr StringField kDest{116, 60};
inline constexpr std::size_t kUseAka = 185;   // s8, -1 = match
inline constexpr std::size_t kLongDesc = 186; // u8
inline constexpr StringField kBanner{187, 8};
inline constexpr std::size_t kFlags2 = 211;  // u16
inline constexpr std::size_t kMaxSize = 213; // u16
inline constexpr std::size_t kMaxFile = 215; // u16
inline constexpr std::size_t kMaxDays = 217; // u16

// Flags bits.
inline constexpr std::uint16_t kAnnounce = 0x0001;
inline constexpr std::uint16_t kAllowReplace = 0x0002;
inline constexpr std::uint16_t kConvertAll = 0x0004;
inline constexpr std::uint16_t kPassThru = 0x0008;
inline constexpr std::uint16_t kDupeCheck = 0x0010;
inline constexpr std::uint16_t kAddFileID = 0x0020;
inline constexpr std::uint16_t kVisible = 0x0040;
inline constexpr std::uint16_t kTinySB = 0x0080;
inline constexpr std::uint16_t kSecurity = 0x0100;
inline constexpr std::uint16_t kNoTouch = 0x0200;
inline constexpr std::uint16_t kSendOriginal = 0x0400;
inline constexpr std::uint16_t kAddPicSpecs = 0x0800;
inline constexpr std::uint16_t kVirusScan = 0x1000;
inline constexpr std::uint16_t kUpdateMagic = 0x2000;
inline constexpr std::uint16_t kTouchAV = 0x8000;

// Flags2 bits.
inline constexpr std::uint16_t kConvertInc = 0x0004;
inline constexpr std::uint16_t kCompUnknown = 0x0008;

} // namespace kbl::record
