#pragma once

// Destinations made from the tag. The Dest text may hold %TAG% (the area's tag as stored) and
// %DOSNAME% (a DOS directory name made from the tag, unique under its parent directory), so
// that one text gives every area of a published list a directory of its own.

#include "CodePage.h"
#include "RecordFormat.h"
#include "TagIndex.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kbl {

inline constexpr std::string_view kTagPlaceholder = "%TAG%";
inline constexpr std::string_view kDosNamePlaceholder = "%DOSNAME%";
// How long a DOS directory name may be; one without an extension is all %DOSNAME% makes.
inline constexpr std::size_t kDosNameMax = 8;

// True when the text (as the Dest chain leaves it: upper-cased) holds a placeholder.
bool HasDestPlaceholder(std::string_view destText);
bool HasDosNamePlaceholder(std::string_view destText);

// What %DOSNAME% starts from: the stored tag upper-cased by the DOS rules, keeping only A-Z,
// 0-9, the characters !#$%&'()-@^_{}~ and the bytes 0x80-0xFF; "AREA" when nothing is left.
std::string DosNameBase(std::string_view storedTag, const Charset& charset);

// The names tried for a base, in order: the base itself when it has at most 8 characters,
// then its first 6 characters and ~1 to ~9, its first 5 and ~10 to ~99, and so on. `attempt`
// counts from 0; nothing when the attempts are used up.
std::optional<std::string> DosNameCandidate(std::string_view base, std::uint32_t attempt);

// The directories destinations use, each under its parent: 'C:\FILES\PCUTIL\' uses FILES
// under C: and PCUTIL under C:\FILES. Names compare as DOS does, without regard to case or
// to which separator was written.
class UsedDirectories {
public:
    explicit UsedDirectories(const Charset& charset) : charset_(charset) {}
    void AddDestination(std::string_view dest);
    bool Contains(std::string_view parent, std::string_view name) const;

private:
    const Charset& charset_;
    TagIndex paths_;
    mutable std::string key_;
};

// The DOS form of a path as UsedDirectories keys it: upper-cased, '\' between components,
// no empty components; a leading '\' kept for a path from the root.
std::string DosPathKey(std::string_view path, const Charset& charset);

// A destination as the record stores it: cut to 60 characters, then given a final '\\' when
// there is room for one.
std::string StoredDest(std::string_view dest);
// Of a destination no longer than its field: a final backslash where there is room for it.
void EndWithBackslash(std::string& dest);

class DestinationMaker {
public:
    // Whether the parent directory (a DOS path, as stored) holds an entry of that name on the
    // disk; may be empty when the disk is not looked at.
    using OnDisk = std::function<bool(std::string_view parent, std::string_view name)>;

    // destText: the Dest text after its chain (spaces removed, upper-cased, ToOem).
    DestinationMaker(std::string_view destText, const Charset& charset, OnDisk onDisk = {});

    // A destination of the database, whose directory names are taken.
    void AddExisting(std::string_view dest) { used_.AddDestination(dest); }
    // Whether %DOSNAME% is in the text, so that the database's destinations matter.
    bool makesDosNames() const { return dosName_; }

    // The destination for an area of that stored tag, placeholders replaced (not yet cut to
    // 60 characters or given its final '\'). Its directories are taken from now on.
    std::string Make(std::string_view storedTag);

private:
    struct Piece {
        enum class Kind { Text, Tag, DosName } kind;
        std::string text; // for Kind::Text
    };
    std::string Expand(std::string_view tag, std::string_view dosName,
                       std::size_t* dosNameAt) const;
    bool Taken(std::string_view tag, std::string_view candidate) const;
    std::string MakeDosName(std::string_view tag);

    std::vector<Piece> pieces_;
    bool dosName_ = false;
    const Charset& charset_;
    OnDisk onDisk_;
    UsedDirectories used_;
    // Per family of names (the destination around the name, the base's first characters and
    // the number of digits): the first number not yet found taken. Names only ever become
    // taken during a run, so a list of tags that share their first characters costs a look
    // or two per area, not one per name already given.
    std::unordered_map<std::string, std::uint32_t> nextNumber_;
};

} // namespace kbl
