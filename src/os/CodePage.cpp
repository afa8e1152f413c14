/*
 * Turns a pair of code page numbers, one Windows and one DOS, into lookup tables built with ICU,
 * then converts, upper-cases and displays text with them. The constructor checks both pages,
 * decodes their bytes to Unicode and derives the other tables from those two, so its steps depend
 * on their order. Code page text then goes through a table byte by byte, while UTF-8 text goes
 * character by character. A character's DOS byte is worked out on first meeting and kept in a
 * cache that const methods fill without a lock, so a Charset belongs to one thread at a time.
 */
#include "CodePage.h"

#include "LocaleText.h"
#include "Messages.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/utf8.h>

namespace kbl {

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// The one table a page number names, whichever of the pair it serves as.
std::string ConverterName(int page) {
    // The windows- name is tested by opening it, but the ibm- name is returned untested. A number
    // ICU does not know therefore shows only when the caller opens the result, which is where
    // CodePageProblem reports it.
    const std::string windows = "windows-" + std::to_string(page);
    UErrorCode status = U_ZERO_ERROR;
    const Converter c(ucnv_open(windows.c_str(), &status));
    return U_SUCCESS(status) && c ? windows : "ibm-" + std::to_string(page);
}

// For a code page without a CodePageProblem.
Converter OpenConverter(int page, bool fallback) {
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(ConverterName(page).c_str(), &status));
    ucnv_setFallback(c.get(), fallback ? 1 : 0);
    // Report unmappable characters instead of substituting, so the caller decides.
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // With ICU's default callback an undefined byte would come back as a substitution character,
    // and Decode would take it for a defined one.
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return c;
}

// Mappings the page's published vendor table has and ICU's lacks.
struct Completion {
    int page;
    std::uint8_t byte;
    char32_t ch;
};
// Decode and EncodeOne both look here before asking ICU, so an entry works in both directions: in
// 852 the byte 0xAA gives U+00AC and U+00AC gives 0xAA.
constexpr Completion kCompletions[] = {
    {852, 0xAA, 0x00AC}, // the not sign
};

std::optional<char32_t> CompletedCharacter(int page, std::uint8_t byte) {
    for (const Completion& c : kCompletions) {
        if (c.page == page && c.byte == byte) {
            return c.ch;
        }
    }
    return std::nullopt;
}

std::optional<std::uint8_t> CompletedByte(int page, char32_t ch) {
    for (const Completion& c : kCompletions) {
        if (c.page == page && c.ch == ch) {
            return c.byte;
        }
    }
    return std::nullopt;
}

// The character a byte stands for, or 0 when the code page leaves it undefined.
char32_t Decode(UConverter* c, int page, std::uint8_t byte) {
    // Byte 0 also leaves here as 0, the value that marks an undefined byte, so code that must tell
    // the two apart has to look at the byte as well.
    if (byte < 0x80) {
        return byte; // ASCII is ASCII: keeps ICU's 0x1A/0x7F swap of the IBM pages out
    }
    if (const auto completed = CompletedCharacter(page, byte)) {
        return *completed;
    }
    ucnv_reset(c);
    UChar out[4];
    UErrorCode status = U_ZERO_ERROR;
    const char in = static_cast<char>(byte);
    const int32_t n = ucnv_toUChars(c, out, 4, &in, 1, &status);
    // A byte that yields more than one UTF-16 unit counts as undefined too, since the tables hold
    // one character for a byte.
    if (U_FAILURE(status) || n != 1) {
        return 0;
    }
    return out[0];
}

// The single byte that stands for the character, if there is one.
int EncodeOne(UConverter* c, int page, char32_t ch) {
    // The result is an int so that -1 can mean "no byte" beside the values 0 to 255.
    if (ch < 0x80) {
        return static_cast<int>(ch);
    }
    if (const auto completed = CompletedByte(page, ch)) {
        return *completed;
    }
    ucnv_reset(c);
    UChar in[2];
    int32_t len = 0;
    UBool error = false;
    // Characters above U+FFFF take two UTF-16 units, hence the array of two; the macro sets the
    // error flag for values beyond U+10FFFF.
    U16_APPEND(in, len, 2, ch, error);
    if (error) {
        return -1;
    }
    char out[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(c, out, sizeof out, in, len, &status);
    if (U_FAILURE(status) || n != 1) {
        return -1; // unmappable, dropped (soft hyphen) or several bytes
    }
    // Without the cast to an unsigned byte, 0x80 and above would turn negative where char is
    // signed, and callers would read them as "no byte".
    return static_cast<std::uint8_t>(out[0]);
}

// The first character of ch's decomposition by the normalizer, and whether it is the only one;
// nothing when ch does not decompose. Raw: one step of the mapping, not the full one.
struct Decomposed {
    char32_t first = 0;
    bool single = false;
};

// The normalizer is passed as its ICU getter, so one function serves both canonical (NFD) and
// compatibility (NFKD) mappings.
Decomposed Decompose(const UNormalizer2* (*instance)(UErrorCode*), bool raw, char32_t ch) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = instance(&status);
    if (U_FAILURE(status)) {
        return {};
    }
    UChar decomposition[8];
    const auto c = static_cast<UChar32>(ch);
    const int32_t n = raw ? unorm2_getRawDecomposition(normalizer, c, decomposition, 8, &status)
                          : unorm2_getDecomposition(normalizer, c, decomposition, 8, &status);
    // ICU returns a negative length when there is no mapping, and a mapping longer than the eight
    // units of the buffer sets an overflow error. Both end as "does not decompose".
    if (U_FAILURE(status) || n <= 0) {
        return {};
    }
    UChar32 first = 0;
    int32_t i = 0;
    U16_NEXT(decomposition, i, n, first);
    // U16_NEXT moved i past the first character, by one unit or two, so reaching n means that
    // nothing follows it.
    return {static_cast<char32_t>(first), i == n};
}

// The base letter of a decomposable character (À gives A), or 0.
char32_t BaseLetter(char32_t ch) {
    // A canonical mapping to one character counts as well: the ohm sign U+2126 gives the Greek
    // omega U+03A9, which has no further mapping and is the result.
    const char32_t first = Decompose(unorm2_getNFDInstance, true, ch).first;
    if (first == 0) {
        return 0;
    }
    // A raw decomposition may itself decompose further (Ǻ → Å + ´ → A + ˚ + ´).
    const char32_t deeper = BaseLetter(first);
    // The recursion ends at the character that no longer decomposes, where the call returns 0, and
    // the last character found is handed back up unchanged.
    return deeper != 0 ? deeper : first;
}

// The compatibility decomposition of a character when it is a single other character (the
// micro sign gives the Greek mu), or 0.
char32_t CompatibilityCharacter(char32_t ch) {
    const Decomposed d = Decompose(unorm2_getNFKDInstance, false, ch);
    // Longer expansions are refused, because one byte must stand for one character: the trade mark
    // sign expands to the two letters TM and so gives 0.
    return d.single ? d.first : 0;
}

// The OEM byte for a Windows character: its own, else its base letter's, else that of its
// compatibility form, else '?'.
std::uint8_t OemByteFor(UConverter* oem, int page, char32_t ch) {
    // Zero marks an undefined Windows byte. EncodeOne would map it to byte 0 and so put a NUL into
    // the text.
    if (ch == 0) {
        return '?';
    }
    // The steps run from closest to loosest, and a later one is tried only while no byte has been
    // found. In 437, which has no À, the base letter A supplies 0x41.
    int mapped = EncodeOne(oem, page, ch);
    if (mapped < 0) {
        if (const char32_t base = BaseLetter(ch); base != 0) {
            mapped = EncodeOne(oem, page, base);
        }
    }
    if (mapped < 0) {
        if (const char32_t compatible = CompatibilityCharacter(ch); compatible != 0) {
            mapped = EncodeOne(oem, page, compatible);
        }
    }
    return static_cast<std::uint8_t>(mapped < 0 ? '?' : mapped);
}

// The IBM PC shows the control bytes of its code pages as these glyphs.
constexpr char32_t kPcGlyphs[32] = {0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t kPcGlyphDelete = 0x2302;
constexpr char32_t kReplacement = 0xFFFD;

// On a page outside this list ShownAs leaves control bytes as control characters, which DisplayOf
// then writes as escapes.
bool HasPcGlyphs(int oemPage) {
    constexpr int pages[] = {437, 737, 775, 850, 852, 855, 857, 858,
                             860, 861, 862, 863, 865, 866, 869};
    return std::find(std::begin(pages), std::end(pages), oemPage) != std::end(pages);
}

std::string Utf8Of(char32_t ch) {
    char buffer[4];
    int32_t len = 0;
    UBool error = false;
    // Four bytes hold the longest UTF-8 sequence. Surrogates and values beyond U+10FFFF set the
    // error flag and give an empty string; the explicit length keeps a NUL as a string of one
    // byte.
    U8_APPEND(reinterpret_cast<std::uint8_t*>(buffer), len, 4, static_cast<UChar32>(ch), error);
    return error ? std::string() : std::string(buffer, static_cast<std::size_t>(len));
}

// The high half of the byte comes first, so 0x9D is written as \x9D.
std::string Escape(std::uint8_t byte) {
    constexpr char hex[] = "0123456789ABCDEF";
    return {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
}

// The character a PC shows for an OEM byte.
char32_t ShownAs(std::uint8_t byte, const std::array<char32_t, 256>& oemUnicode, bool pcGlyphs) {
    // Byte 0 has no glyph and falls through to the page's own entry, which is 0 and makes
    // DisplayOf escape it.
    if (pcGlyphs && byte > 0 && byte < 0x20) {
        return kPcGlyphs[byte];
    }
    if (pcGlyphs && byte == 0x7F) {
        return kPcGlyphDelete;
    }
    return oemUnicode[byte];
}

// How a terminal is to show an OEM byte that a PC shows as `shown`: that character, or a
// visible escape for what would otherwise be invisible or act on the terminal.
std::string DisplayOf(std::uint8_t byte, char32_t shown) {
    // Format characters are escaped because they leave no mark: 0xF0 in page 850 is the soft
    // hyphen and is shown as \xF0.
    const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(shown)));
    const bool visible = shown != 0 && category != U_CONTROL_CHAR && category != U_FORMAT_CHAR &&
                         category != U_UNASSIGNED && category != U_SURROGATE;
    return visible ? Utf8Of(shown) : Escape(byte);
}

} // namespace

std::optional<std::string> CodePageProblem(int page) {
    // Windows' number for UTF-8, a multi-byte set: said for what it is.
    if (page == kUtf8CodePage) {
        return CodePageUtf8Text(page);
    }
    UErrorCode status = U_ZERO_ERROR;
    const Converter c(ucnv_open(ConverterName(page).c_str(), &status));
    if (U_FAILURE(status) || !c) {
        return CodePageUnknownText(page);
    }
    const int most = ucnv_getMaxCharSize(c.get());
    if (ucnv_getMinCharSize(c.get()) != 1 || most != 1) {
        return CodePageMultiByteText(page, most);
    }
    // Decode and EncodeOne treat everything below 0x80 as ASCII without asking the converter, so a
    // page that differs here has to be refused. Control bytes and 0x7F are left out, as ICU's IBM
    // pages swap some of them.
    for (int byte = 0x20; byte <= 0x7E; ++byte) {
        ucnv_reset(c.get());
        const char in = static_cast<char>(byte);
        UChar out[4];
        status = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(c.get(), out, 4, &in, 1, &status);
        if (U_FAILURE(status) || n != 1 || out[0] != byte) {
            return CodePageNotAsciiText(page);
        }
    }
    return std::nullopt;
}

Charset::Charset(CodePagePair pages) : pages_(pages) {
    // Both pages are checked before a converter is opened for use, since OpenConverter does not
    // report a failure.
    for (const int page : {pages.ansi, pages.oem}) {
        if (const auto problem = CodePageProblem(page)) {
            throw CodePageError(*problem);
        }
    }
    Converter ansi = OpenConverter(pages.ansi, false);
    Converter oem = OpenConverter(pages.oem, false);
    Converter oemFallback = OpenConverter(pages.oem, true);

    // Everything below is derived from these two tables, so they have to be filled first.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        ansiUnicode_[b] = Decode(ansi.get(), pages.ansi, byte);
        oemUnicode_[b] = Decode(oem.get(), pages.oem, byte);
    }
    for (int b = 0; b < 256; ++b) {
        if (b < 0x80) {
            ansiToOem_[b] = static_cast<std::uint8_t>(b);
            continue;
        }
        ansiToOem_[b] = OemByteFor(oemFallback.get(), pages.oem, ansiUnicode_[b]);
    }
    // Has to be set before the loops below, which pass it to ShownAs.
    pcGlyphs_ = HasPcGlyphs(pages.oem);
    for (int b = 0x80; b < 256; ++b) {
        // A stand-in unless the DOS byte shows the very character: as its own, or as the PC's
        // glyph of a control byte (the section sign of 437 is 0x15).
        const char32_t ch = ansiUnicode_[b];
        // An undefined Windows byte counts as replaced, since it is stored as '?'. The entries
        // below 0x80 keep their initial false, because ASCII maps to itself.
        ansiReplaced_[b] = ch == 0 || ShownAs(ansiToOem_[b], oemUnicode_, pcGlyphs_) != ch;
    }
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        oemDisplay_[b] = DisplayOf(byte, ShownAs(byte, oemUnicode_, pcGlyphs_));
        // Byte 0 and an undefined byte both have 0 in oemUnicode_. The test on b keeps NUL as a
        // real character, and the undefined ones become U+FFFD.
        oemText_[b] = b == 0 ? std::string(1, '\0')
                             : Utf8Of(oemUnicode_[b] != 0 ? oemUnicode_[b] : kReplacement);
    }
    // A byte changes only when its capital has a byte in the same page, and otherwise maps to
    // itself. So ÿ becomes Ÿ in 1252 (0xFF to 0x9F) but stays 0x98 in 437, which has no Ÿ. The
    // converters passed in are the strict ones, so a near match is not taken for the capital.
    auto buildUpper = [](Table& table, const Unicode& chars, UConverter* conv, int page) {
        for (int b = 0; b < 256; ++b) {
            table[b] = static_cast<std::uint8_t>(b);
            const char32_t ch = chars[b];
            if (ch == 0) {
                continue;
            }
            const auto upper = static_cast<char32_t>(u_toupper(static_cast<UChar32>(ch)));
            if (upper == ch) {
                continue;
            }
            if (const int mapped = EncodeOne(conv, page, upper); mapped >= 0) {
                table[b] = static_cast<std::uint8_t>(mapped);
            }
        }
    };
    buildUpper(upperAnsi_, ansiUnicode_, ansi.get(), pages.ansi);
    buildUpper(upperOem_, oemUnicode_, oem.get(), pages.oem);
}

void Charset::MapInto(std::string_view s, const Table& table, std::string& out) {
    out.resize(s.size()); // s may be out itself
    // When s is out itself, the resize changes nothing and the view stays valid, and each byte is
    // read before its place is overwritten.
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char>(table[static_cast<std::uint8_t>(s[i])]);
    }
}

std::string Charset::ToOem(std::string_view ansi) const {
    std::string out;
    ToOemInto(ansi, out);
    return out;
}

void Charset::ToOemInto(std::string_view ansi, std::string& out, Replacement* replaced) const {
    // This pass comes before the conversion because ansi may be the contents of out, whose Windows
    // bytes MapInto overwrites. Notes are added to what the Replacement already holds, so one
    // object can count over several calls.
    if (replaced != nullptr) {
        for (const char c : ansi) {
            if (ansiReplaced_[Index(c)]) {
                const char32_t ch = ansiUnicode_[Index(c)];
                // An undefined byte has no character to name, so it is noted by its number: 0x98
                // becomes U+DC98, which DisplayFromUnicode turns back into \x98.
                replaced->Note(ch != 0 ? ch : kUndefinedByteBase + Index(c), ansiToOem_[Index(c)]);
            }
        }
    }
    MapInto(ansi, ansiToOem_, out);
}

Charset::OemMapping Charset::OemFor(char32_t ch) const {
    if (ch < 0x80) {
        return {static_cast<std::uint8_t>(ch), false};
    }
    if (const auto known = unicodeToOem_.find(ch); known != unicodeToOem_.end()) {
        return known->second;
    }
    const Converter oem = OpenConverter(pages_.oem, true);
    OemMapping mapping;
    mapping.byte = OemByteFor(oem.get(), pages_.oem, ch);
    // Compared by what a PC shows, as in ansiReplaced_, so a character reached through a control
    // byte's glyph is not counted as replaced.
    mapping.replaced = ShownAs(mapping.byte, oemUnicode_, pcGlyphs_) != ch;
    unicodeToOem_.emplace(ch, mapping);
    return mapping;
}

void Charset::OemFromUtf8Into(std::string_view utf8, std::string& out,
                              Replacement* replaced) const {
    // The output is cleared before the input is read, so utf8 must not be a view of out, unlike in
    // ToOemInto.
    out.clear();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 ch = 0;
        U8_NEXT(bytes, i, length, ch);
        if (ch < 0) {
            // U8_NEXT may have moved past several bytes. Stepping back means that E2 82 followed
            // by A yields three output bytes: two for the bad bytes, each noted as U+FFFD, and the
            // A.
            i = start + 1; // each byte of a malformed sequence on its own
            ch = 0xFFFD;
        }
        const OemMapping mapping = OemFor(static_cast<char32_t>(ch));
        if (mapping.replaced && replaced != nullptr) {
            replaced->Note(static_cast<char32_t>(ch), mapping.byte);
        }
        out.push_back(static_cast<char>(mapping.byte));
    }
}

std::string Charset::Upper(std::string_view text, TextSet set) const {
    std::string out;
    UpperInto(text, set, out);
    return out;
}

char32_t Charset::UpperByDosRules(char32_t ch) const {
    const auto upper = static_cast<char32_t>(u_toupper(static_cast<UChar32>(ch)));
    if (upper == ch) {
        return ch;
    }
    // The two tests are joined before the choice is made. With 437, é becomes É because the page
    // has the capital, ÿ stays because the page has it but not Ÿ, and œ becomes Œ because the page
    // has neither.
    return !OemFor(upper).replaced || OemFor(ch).replaced ? upper : ch;
}

void Charset::UpperInto(std::string_view text, TextSet set, std::string& out) const {
    if (set != TextSet::Utf8) {
        MapInto(text, set == TextSet::Dos ? upperOem_ : upperAnsi_, out);
        return;
    }
    std::string upper; // text may be out
    upper.reserve(text.size());
    for (const char32_t ch : CharactersOf(text)) {
        if (ch < 0x80) {
            upper.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 0x20)
                                                   : static_cast<char>(ch));
        } else {
            upper += Utf8Of(UpperByDosRules(ch));
        }
    }
    out = std::move(upper);
}

// Meant for characters from 0x80 up. Undefined bytes hold 0 in the table, so a search for 0 could
// return one of them.
std::optional<std::uint8_t> Charset::AnsiByteOf(char32_t ch) const {
    for (int b = 0x80; b < 256; ++b) {
        if (ansiUnicode_[b] == ch) {
            return static_cast<std::uint8_t>(b);
        }
    }
    return std::nullopt;
}

std::string Charset::UpperWindowText(std::string_view utf8) const {
    std::string out;
    for (const char32_t ch : CharactersOf(utf8)) {
        if (ch < 0x80) {
            out.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 0x20)
                                                 : static_cast<char>(ch));
        } else if (const auto byte = AnsiByteOf(ch)) {
            // Goes through the Windows page's own capitals, without regard to the DOS page. With
            // 1252 and 437, ÿ becomes Ÿ here, where UpperInto leaves it as it is.
            out += Utf8Of(ansiUnicode_[upperAnsi_[*byte]]);
        } else {
            out += Utf8Of(UpperByDosRules(ch));
        }
    }
    return out;
}

std::string Charset::AnsiFromUtf8(std::string_view utf8) const {
    std::string out;
    out.reserve(utf8.size());
    for (const char32_t ch : CharactersOf(utf8)) {
        char mapped = '?'; // also for a malformed sequence: U+FFFD is in no code page here
        if (ch < 0x80) {
            mapped = static_cast<char>(ch);
        } else {
            // Exact matches only, without the base letter or compatibility steps of the DOS
            // conversion: ő under 1252 becomes '?', not o.
            for (int b = 0x80; b < 256; ++b) {
                if (ansiUnicode_[b] == ch) {
                    mapped = static_cast<char>(b);
                    break;
                }
            }
        }
        out.push_back(mapped);
    }
    return out;
}

std::string Charset::Utf8FromAnsi(std::string_view ansi) const {
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi) {
        char32_t ch = ansiUnicode_[static_cast<std::uint8_t>(c)];
        // The test on c lets a real NUL through as NUL; only an undefined byte becomes '?'.
        if (ch == 0 && c != 0) {
            ch = U'?';
        }
        out += Utf8Of(ch);
    }
    return out;
}

std::optional<std::string> Charset::Utf8FromOem(std::string_view oem) const {
    std::string out;
    out.reserve(oem.size());
    for (char c : oem) {
        const auto byte = static_cast<std::uint8_t>(c);
        // One undefined byte discards the whole result, so a caller gets either the complete text
        // or nothing. NUL is a character and passes.
        if (oemUnicode_[byte] == 0 && byte != 0) {
            return std::nullopt;
        }
        out += oemText_[byte]; // the character's UTF-8, made once per page
    }
    return out;
}

std::string Charset::DisplayFromOem(std::string_view oem) const {
    std::string out;
    out.reserve(oem.size());
    for (char c : oem) {
        out += oemDisplay_[static_cast<std::uint8_t>(c)];
    }
    return out;
}

std::string Charset::DisplayFromAnsi(char ansi) const {
    const auto byte = static_cast<std::uint8_t>(ansi);
    // PC glyphs do not apply to Windows text, so the byte 0x15 is shown as \x15 and not as the
    // section sign.
    return DisplayOf(byte, ansiUnicode_[byte]);
}

std::string Charset::DisplayFromUnicode(char32_t ch) {
    // Tested before the category, because these values are surrogates and would otherwise be
    // written as U+DC98 rather than \x98. The range starts at 0x80 since lower bytes are ASCII and
    // always defined.
    if (ch >= kUndefinedByteBase + 0x80 && ch <= kUndefinedByteBase + 0xFF) {
        return Escape(static_cast<std::uint8_t>(ch - kUndefinedByteBase));
    }
    const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(ch)));
    const bool visible = ch != 0 && category != U_CONTROL_CHAR && category != U_FORMAT_CHAR &&
                         category != U_UNASSIGNED && category != U_SURROGATE;
    if (visible) {
        return Utf8Of(ch);
    }
    // Room for U+, the eight hex digits a 32-bit value can need, and the closing NUL.
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
    return text;
}

std::string Charset::TextFromOem(std::string_view oem) const {
    std::string out;
    out.reserve(oem.size());
    for (char c : oem) {
        out += oemText_[static_cast<std::uint8_t>(c)];
    }
    return out;
}

std::optional<std::uint8_t> Charset::OemByteOf(char32_t ch) const {
    if (ch < 0x80) {
        return static_cast<std::uint8_t>(ch);
    }
    // The page's own bytes go before the glyphs of control bytes: the section sign is 0xF5 in 850,
    // while in 437 the search goes on to the glyphs and finds 0x15.
    for (int b = 0x80; b < 256; ++b) {
        if (oemUnicode_[b] == ch) {
            return static_cast<std::uint8_t>(b);
        }
    }
    // Starts at 1 because NUL has no glyph, and runs to 0x7F to reach the glyph of the delete
    // byte. Printable ASCII in between cannot match, as ch is at least 0x80 here.
    for (int b = 1; b < 0x80 && pcGlyphs_; ++b) {
        if (ShownAs(static_cast<std::uint8_t>(b), oemUnicode_, true) == ch) {
            return static_cast<std::uint8_t>(b);
        }
    }
    return std::nullopt;
}

CodePagePair DefaultCodePagesForLocale(std::string_view localeName) {
    // For de_DE.UTF-8 the language is "de" and the full name "de_DE". Without a separator the
    // search gives npos and substr keeps the whole name.
    const std::string_view language = localeName.substr(0, localeName.find_first_of("_.@"));
    const std::string_view full = localeName.substr(0, localeName.find_first_of(".@"));
    // en_US has to be caught before the language list, where "en" leads to 850: en_GB gets 1252
    // and 850, en_US gets 1252 and 437.
    if (localeName.empty() || language == "C" || language == "POSIX" || full == "en_US") {
        return {1252, 437};
    }
    auto in = [language](std::initializer_list<std::string_view> list) {
        for (auto item : list) {
            if (item == language) {
                return true;
            }
        }
        return false;
    };
    if (in({"en", "de", "fr", "it", "es", "nl", "pt", "da", "sv", "nb", "nn", "no", "fi", "is",
            "fo"})) {
        return {1252, 850};
    }
    if (in({"ru", "uk", "be", "bg"})) {
        return {1251, 866};
    }
    if (in({"pl", "cs", "sk", "hu", "hr", "sl", "ro"})) {
        return {1250, 852};
    }
    // A language in none of the lists gets the same pair as C and en_US.
    return {1252, 437};
}

} // namespace kbl
