/*
 * Splits a destination text once into literal, tag and DOS-name pieces, and joins them again for
 * each area. When a DOS name is asked for, Make tries candidates in a fixed order and tests each,
 * as it would finally be stored, against the path keys in use and, if a callback was given, the
 * disk. The chosen destination joins those keys, so the next call sees it. Destinations that
 * already exist must therefore be added before the first Make, since a name once given out is not
 * checked again.
 */
#include "DestinationMaker.h"

#include "PathResolver.h"
#include "ShortText.h"

#include <algorithm>

namespace kbl {

namespace {

constexpr std::string_view kDosNameSpecials = "!#$%&'()-@^_{}~";
constexpr std::string_view kEmptyBase = "AREA";
constexpr char kTail = '~';

// Dots, spaces and path separators fail this test, so a base is one component without an
// extension.
bool KeptInDosName(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
           kDosNameSpecials.find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

bool HasDosNamePlaceholder(std::string_view destText) {
    return destText.find(kDosNamePlaceholder) != std::string_view::npos;
}

bool HasDestPlaceholder(std::string_view destText) {
    return destText.find(kTagPlaceholder) != std::string_view::npos ||
           HasDosNamePlaceholder(destText);
}

std::string StoredDest(std::string_view text) {
    // The cut comes first: a text of 59 characters gets its backslash as the 60th, while one of 60
    // or more ends without it.
    std::string dest = CutTo(text, record::kDest.capacity);
    EndWithBackslash(dest);
    return dest;
}

void EndWithBackslash(std::string& dest) {
    // An empty destination becomes a lone backslash.
    if ((dest.empty() || dest.back() != '\\') && dest.size() < record::kDest.capacity) {
        dest.push_back('\\');
    }
}

std::string DosNameBase(std::string_view storedTag, const Charset& charset) {
    // Upper-casing has to come before the filter, which would drop lower-case letters.
    std::string base = charset.Upper(storedTag, TextSet::Dos);
    std::erase_if(base, [](char c) { return !KeptInDosName(static_cast<unsigned char>(c)); });
    return base.empty() ? std::string(kEmptyBase) : base;
}

// For COMPUTER, attempt 0 gives COMPUTER, 1 gives COMPUT~1, 9 gives COMPUT~9 and 10 gives
// COMPU~10. A base longer than 8 has no attempt for itself, so its attempt 0 is already ~1.
std::optional<std::string> DosNameCandidate(std::string_view base, std::uint32_t attempt) {
    if (base.size() <= kDosNameMax) {
        if (attempt == 0) {
            return std::string(base);
        }
        --attempt;
    }
    // Numbers of d digits after the tilde leave 8 - 1 - d characters of the base.
    std::uint32_t first = 1;
    // At most 7 digits: then nothing of the base is kept, and first ends at 10,000,000, well
    // within 32 bits.
    for (std::size_t digits = 1; digits < kDosNameMax; ++digits) {
        const std::uint32_t count = first * 9; // 1..9, 10..99, 100..999, ...
        if (attempt < count) {
            const std::size_t keep = kDosNameMax - 1 - digits;
            return std::string(base.substr(0, std::min(keep, base.size()))) + kTail +
                   std::to_string(first + attempt);
        }
        // What is left counts from the first number of the next width.
        attempt -= count;
        first *= 10;
    }
    return std::nullopt;
}

std::string DosPathKey(std::string_view path, const Charset& charset) {
    std::string key;
    if (!path.empty() && IsPathSeparator(path.front())) {
        key += '\\';
    }
    std::size_t start = 0;
    // The index runs one past the end so that a last component without a separator is closed too.
    // 'C:\files\\pcutil\' becomes 'C:\FILES\PCUTIL'.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsPathSeparator(path[i])) {
            if (i > start) {
                if (!key.empty() && key.back() != '\\') {
                    key += '\\';
                }
                key.append(path.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return charset.Upper(key, TextSet::Dos);
}

void UsedDirectories::AddDestination(std::string_view dest) {
    const std::string key = DosPathKey(dest, charset_);
    // Every directory on the way is in use: the path up to each separator, and the whole.
    for (std::size_t i = 1; i <= key.size(); ++i) {
        // Starting at 1 keeps a leading backslash from adding an empty path. 'C:\FILES\PCUTIL'
        // adds its first 2, 8 and 15 characters.
        if (i == key.size() || key[i] == '\\') {
            paths_.Insert(std::string_view(key).substr(0, i));
        }
    }
}

bool UsedDirectories::Contains(std::string_view parent, std::string_view name) const {
    std::string path(parent);
    if (!path.empty() && !IsPathSeparator(path.back())) {
        path += '\\';
    }
    path += name;
    key_ = DosPathKey(path, charset_);
    return paths_.Contains(key_);
}

DestinationMaker::DestinationMaker(std::string_view destText, const Charset& charset, OnDisk onDisk)
    : charset_(charset), onDisk_(std::move(onDisk)), used_(charset) {
    std::string literal;
    auto flush = [&] {
        if (!literal.empty()) {
            pieces_.push_back({Piece::Kind::Text, std::move(literal)});
            // A moved-from string has no promised value, so it is emptied before more text is
            // gathered.
            literal.clear();
        }
    };
    for (std::size_t i = 0; i < destText.size();) {
        const std::string_view rest = destText.substr(i);
        if (rest.starts_with(kTagPlaceholder)) {
            flush();
            pieces_.push_back({Piece::Kind::Tag, {}});
            i += kTagPlaceholder.size();
        } else if (rest.starts_with(kDosNamePlaceholder)) {
            flush();
            pieces_.push_back({Piece::Kind::DosName, {}});
            dosName_ = true;
            i += kDosNamePlaceholder.size();
        } else {
            // A percent sign that starts no placeholder stays as ordinary text.
            literal += destText[i++];
        }
    }
    flush();
}

// The text was split beforehand, so a tag that itself contains a placeholder is put in as it is
// and not replaced again.
std::string DestinationMaker::Expand(std::string_view tag, std::string_view dosName,
                                     std::size_t* dosNameAt) const {
    std::string out;
    bool first = true;
    for (const Piece& piece : pieces_) {
        switch (piece.kind) {
        case Piece::Kind::Text:
            out += piece.text;
            break;
        case Piece::Kind::Tag:
            out += tag;
            break;
        case Piece::Kind::DosName:
            // Only the first place is reported, counted in the uncut text; later ones repeat the
            // same name.
            if (first && dosNameAt != nullptr) {
                *dosNameAt = out.size();
            }
            first = false;
            out += dosName;
            break;
        }
    }
    return out;
}

// Whether the directory the candidate makes is in use: the one component of the destination,
// as it will be stored, in which the first %DOSNAME% stands.
bool DestinationMaker::Taken(std::string_view tag, std::string_view candidate) const {
    std::size_t at = 0;
    // Storing changes only the end of the text, so the offset found while expanding still fits the
    // stored form.
    const std::string stored = StoredDest(Expand(tag, candidate, &at));
    if (at >= stored.size()) {
        return false; // cut off by the field's length: no directory of its own
    }
    std::size_t start = at;
    // Text next to the placeholder belongs to the name: for 'C:\FILES\X%DOSNAME%\' and candidate
    // AB the name looked up is XAB, under 'C:\FILES\'.
    while (start > 0 && !IsPathSeparator(stored[start - 1])) {
        --start;
    }
    std::size_t end = std::min(at + candidate.size(), stored.size());
    while (end < stored.size() && !IsPathSeparator(stored[end])) {
        ++end;
    }
    const std::string_view parent = std::string_view(stored).substr(0, start);
    const std::string_view name = std::string_view(stored).substr(start, end - start);
    // The disk is asked only when the keys in memory have no match. An empty callback must be
    // skipped, as calling it would throw.
    return used_.Contains(parent, name) || (onDisk_ && onDisk_(parent, name));
}

// The candidates in DosNameCandidate's order, each family resumed where it was left.
std::string DestinationMaker::MakeDosName(std::string_view tag) {
    std::string base = DosNameBase(tag, charset_);
    if (base.size() <= kDosNameMax && !Taken(tag, base)) {
        return base;
    }
    // The byte 1 marks where the name goes, so tags share a counter only when the rest of their
    // destination is the same.
    const std::string around = Expand(tag, "\x01", nullptr);
    std::uint32_t first = 1;
    for (std::size_t digits = 1; digits < kDosNameMax; ++digits, first *= 10) {
        const std::string prefix(
            std::string_view(base).substr(0, std::min(kDosNameMax - 1 - digits, base.size())));
        std::string family = around;
        family += '\0';
        family += prefix;
        // A short base has the same prefix at several widths, so the digit count keeps their
        // counters apart.
        family += static_cast<char>('0' + digits);
        std::uint32_t& next = nextNumber_[family];
        // The counter is a reference into the map, so the loop's progress outlasts the call. A
        // used-up width stays at first * 10 and is passed over at once next time.
        for (next = std::max(next, first); next < first * 10; ++next) {
            std::string candidate = prefix + kTail + std::to_string(next);
            if (!Taken(tag, candidate)) {
                ++next;
                return candidate;
            }
        }
    }
    // Ten million names under one parent: past that, the first is as good as any.
    return *DosNameCandidate(base, 0);
}

std::string DestinationMaker::Make(std::string_view storedTag) {
    const std::string name = dosName_ ? MakeDosName(storedTag) : std::string();
    std::string dest = Expand(storedTag, name, nullptr);
    // The stored form is recorded because Taken compares stored forms; the caller gets the uncut
    // text.
    used_.AddDestination(StoredDest(dest));
    return dest;
}

} // namespace kbl
