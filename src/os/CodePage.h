#pragma once

// The character-set services of the host's world: the Windows (ANSI) and DOS (OEM) code pages
// in force, ANSI-to-OEM conversion and upper-casing in either set. Tables are built once from
// ICU's converters, so each conversion is a byte lookup afterwards.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kbl {

// Which character set a text is in; decides which code page's case rules apply to it, how it
// is trimmed and how it reaches the DOS set. Utf8 is Unicode text: what a window or a command
// line gives, and lists saved as UTF-8.
enum class TextSet { Dos, Windows, Utf8 };

struct CodePagePair {
    int ansi = 1252;
    int oem = 437;
    bool operator==(const CodePagePair&) const = default;
};

class CodePageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why ICU's code page of that number cannot serve: it is unknown, uses more than one byte for
// a character, or does not keep ASCII in the bytes 0x20 to 0x7E (EBCDIC). Nothing when it can.
// A page number names one table whichever of the pair it serves as: ICU's "windows-N" where
// there is one (so 1252 has its euro sign as a DOS page too), else "ibm-N".
std::optional<std::string> CodePageProblem(int page);

// What became of a text's characters on their way into the DOS set: how many got a stand-in
// (a base letter, a compatible character or '?'), the first of them and the byte stored for it.
struct Replacement {
    // U+DC00 + b stands for a byte b that the Windows page leaves undefined.
    char32_t first = 0;
    std::uint8_t storedAs = 0;
    int count = 0;

    void Note(char32_t ch, std::uint8_t stored) {
        if (count++ == 0) {
            first = ch;
            storedAs = stored;
        }
    }
    void Clear() { *this = {}; }
};

// The character that stands for a byte a Windows page leaves undefined, in a Replacement.
inline constexpr char32_t kUndefinedByteBase = 0xDC00;

class Charset {
public:
    // Throws CodePageError when one of the two code pages has a CodePageProblem.
    explicit Charset(CodePagePair pages);

    CodePagePair pages() const { return pages_; }

    // Same length out as in: every byte maps to exactly one byte. With `replaced`, it is told
    // of each character that got a stand-in.
    std::string ToOem(std::string_view ansi) const;
    void ToOemInto(std::string_view ansi, std::string& out, Replacement* replaced = nullptr) const;
    // UTF-8 text into the DOS set, a byte for each character by the same chain as ToOem (its
    // own byte, its base letter's, that of its one-character compatibility form, '?'); a
    // malformed byte becomes '?' too. Every character the Windows page holds comes out as its
    // byte would through ToOem.
    void OemFromUtf8Into(std::string_view utf8, std::string& out,
                         Replacement* replaced = nullptr) const;
    // ToOem of one byte.
    char OemByte(char ansi) const { return static_cast<char>(ansiToOem_[Index(ansi)]); }
    // True when the OEM code page has no byte for the Windows character, so that ToOem stores
    // a stand-in for it: its base letter, a compatible character or '?'.
    bool ReplacedInOem(char ansi) const { return ansiReplaced_[Index(ansi)]; }
    // Upper-cased by the rules of the text's set. UTF-8 text goes character by character by
    // the simple one-to-one case mapping, a character taking its capital unless the DOS page
    // holds the character but not the capital (so "ß" stays "ß", and a UTF-8 list gives the
    // tags a DOS list gives).
    std::string Upper(std::string_view text, TextSet set) const;
    // The same into a buffer the caller keeps, for hot loops; out may not be text for UTF-8.
    void UpperInto(std::string_view text, TextSet set, std::string& out) const;
    // A window's UTF-8 text upper-cased as the Windows page upper-cases it: a character that
    // page holds becomes what its byte becomes there; any other as UTF-8 text does.
    std::string UpperWindowText(std::string_view utf8) const;

    // Between the locale's UTF-8 and the ANSI code page, for front ends. A character without a
    // byte in the target code page becomes '?'.
    std::string AnsiFromUtf8(std::string_view utf8) const;
    std::string Utf8FromAnsi(std::string_view ansi) const;
    // A UTF-8 text as a window text holds it, still in UTF-8: a character without a byte in
    // the ANSI code page becomes '?'.
    std::string AsWindowText(std::string_view utf8) const {
        return Utf8FromAnsi(AnsiFromUtf8(utf8));
    }
    // An OEM text in UTF-8, character for character, as a file name is to be spelt; nothing
    // when a byte stands for no character of the code page.
    std::optional<std::string> Utf8FromOem(std::string_view oem) const;
    // An OEM text of the host's files as a terminal is to show it, in UTF-8: control bytes as
    // the IBM PC's glyphs where the code page has them (0x15 is the section sign of 437), and
    // any byte that would not show (NUL, an undefined byte) as a visible escape such as \x00.
    std::string DisplayFromOem(std::string_view oem) const;
    // A Windows character the same way: itself, or an escape when it would not show.
    std::string DisplayFromAnsi(char ansi) const;
    // A character the same way: itself, or U+XXXX when it would not show (\xNN for an
    // undefined Windows byte, as a Replacement names it).
    static std::string DisplayFromUnicode(char32_t ch);
    // An OEM text as the characters it holds, in UTF-8, for output that programs read: control
    // bytes as the control characters of the same number (so the text encodes back to the very
    // bytes), and a byte the code page leaves undefined as U+FFFD.
    std::string TextFromOem(std::string_view oem) const;
    // The OEM byte that holds a character: the code page's own, or the byte a PC shows as that
    // glyph (0x01 for U+263A in 437). Nothing when the DOS set has no such character.
    std::optional<std::uint8_t> OemByteOf(char32_t ch) const;

private:
    using Table = std::array<std::uint8_t, 256>;
    using Unicode = std::array<char32_t, 256>; // 0 = byte has no character

    struct OemMapping {
        std::uint8_t byte = '?';
        bool replaced = true; // the byte does not show the character itself
    };
    // The DOS byte for a character, by ToOem's chain; learnt once per character.
    OemMapping OemFor(char32_t ch) const;
    // The byte of the Windows page for a character, if it has one.
    std::optional<std::uint8_t> AnsiByteOf(char32_t ch) const;
    char32_t UpperByDosRules(char32_t ch) const;

    // Each byte of s through the table, into out (which s may be).
    static void MapInto(std::string_view s, const Table& table, std::string& out);
    static std::size_t Index(char c) { return static_cast<std::uint8_t>(c); }

    CodePagePair pages_;
    Table ansiToOem_{};
    std::array<bool, 256> ansiReplaced_{};
    Table upperAnsi_{};
    Table upperOem_{};
    Unicode ansiUnicode_{};
    Unicode oemUnicode_{};
    std::array<std::string, 256> oemDisplay_;
    std::array<std::string, 256> oemText_;
    bool pcGlyphs_ = false;
    // Characters met in UTF-8 text so far; the program has one thread, and a character costs
    // ICU's converter once.
    mutable std::unordered_map<char32_t, OemMapping> unicodeToOem_;
};

// The pair a Windows system of that locale would use (C and en_US: 1252/437, ...).
CodePagePair DefaultCodePagesForLocale(std::string_view localeName);

} // namespace kbl
