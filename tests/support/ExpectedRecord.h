#pragma once

// Expected record bytes for tests, written from the host's record layout by hand (offsets as
// literal numbers), so a wrong offset or width in the production code cannot hide in both.

#include <cstdint>
#include <string>
#include <vector>

namespace kbl::test {

struct ExpectedRecord {
    std::string tag, templ, desc, dest, banner;
    std::uint8_t group = 0, keep = 0, convert = 0, longDesc = 0;
    std::int8_t useAka = -1;
    std::uint16_t flags = 0x0110, flags2 = 0, maxSize = 0, maxFile = 0, maxDays = 0;

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> b(2535, 0);
        auto str = [&b](std::size_t at, const std::string& s) {
            b[at] = static_cast<std::uint8_t>(s.size());
            for (std::size_t i = 0; i < s.size(); ++i) {
                b[at + 1 + i] = static_cast<std::uint8_t>(s[i]);
            }
        };
        auto u16 = [&b](std::size_t at, std::uint16_t v) {
            b[at] = static_cast<std::uint8_t>(v & 0xFF);
            b[at + 1] = static_cast<std::uint8_t>(v >> 8);
        };
        str(0, tag);
        str(41, templ);
        str(54, desc);
        b[110] = group;
        u16(111, flags);
        b[113] = keep;
        b[114] = convert;
        str(116, dest);
        b[185] = static_cast<std::uint8_t>(useAka);
        b[186] = longDesc;
        str(187, banner);
        u16(211, flags2);
        u16(213, maxSize);
        u16(215, maxFile);
        u16(217, maxDays);
        return b;
    }
};

// A record holding only a tag, as an existing area in a database fixture.
inline std::vector<std::uint8_t> TagOnlyRecord(const std::string& tag) {
    std::vector<std::uint8_t> b(2535, 0);
    b[0] = static_cast<std::uint8_t>(tag.size());
    for (std::size_t i = 0; i < tag.size(); ++i) {
        b[1 + i] = static_cast<std::uint8_t>(tag[i]);
    }
    return b;
}

inline std::vector<std::uint8_t> Database(const std::vector<std::string>& tags) {
    std::vector<std::uint8_t> all;
    for (const auto& tag : tags) {
        const auto r = TagOnlyRecord(tag);
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}

} // namespace kbl::test
