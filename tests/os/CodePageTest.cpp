#include "CodePage.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

std::string Byte(int b) {
    return std::string(1, static_cast<char>(b));
}

const CodePagePair kPairs[] = {{1252, 437}, {1252, 850}, {1251, 866}, {1250, 852}};

TEST(CodePage, EveryPairKeepsLengthAndAscii) {
    for (const auto pair : kPairs) {
        SCOPED_TRACE(pair.ansi * 1000 + pair.oem);
        const Charset cs(pair);
        std::string all;
        for (int b = 0; b < 256; ++b) {
            all += Byte(b);
        }
        const std::string oem = cs.ToOem(all);
        ASSERT_EQ(oem.size(), 256u);
        // ASCII stays put, 0x1A and 0x7F included (ICU's IBM tables swap them).
        EXPECT_EQ(oem.substr(0, 128), all.substr(0, 128));
        for (TextSet set : {TextSet::Dos, TextSet::Windows}) {
            EXPECT_EQ(cs.Upper("abc xyz 123", set), "ABC XYZ 123");
            EXPECT_EQ(cs.Upper(all, set).size(), 256u);
        }
    }
}

TEST(CodePage, ToOemMapsByCharacter) {
    struct Case {
        CodePagePair pair;
        int ansi;
        int oem;
        const char* why;
    };
    const Case cases[] = {
        {{1252, 437}, 0xE4, 0x84, "a umlaut"},
        {{1252, 850}, 0xE4, 0x84, "a umlaut"},
        {{1252, 437}, 0xA7, 0x15, "section sign by fallback"},
        {{1252, 437}, 0xC0, 'A', "A grave: base letter"},
        {{1252, 850}, 0xC0, 0xB7, "A grave exists in 850"},
        {{1252, 437}, 0xAD, '?', "soft hyphen, which ICU drops"},
        {{1252, 437}, 0xDC, 0x9A, "U umlaut"},
        {{1251, 866}, 0xC0, 0x80, "Cyrillic A"},
        {{1251, 866}, 0xFF, 0xEF, "Cyrillic ya"},
        {{1250, 852}, 0xB9, 0xA5, "a ogonek"},
        {{1252, 437}, 0x80, '?', "euro sign has no DOS byte"},
        {{1252, 437}, 0xB5, 0xE6, "micro sign by its compatibility form, the Greek mu"},
        {{1252, 850}, 0xB5, 0xE6, "micro sign by its compatibility form, the Greek mu"},
        {{1252, 437}, 0xB2, 0xFD, "superscript two exists in 437"},
        {{1252, 437}, 0xB9, '1', "superscript one by its compatibility form"},
        {{1252, 437}, 0xBE, '?', "three quarters: its compatibility form is three characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Charset cs(c.pair);
        EXPECT_EQ(static_cast<unsigned char>(cs.ToOem(Byte(c.ansi))[0]), c.oem);
    }
}

TEST(CodePage, SaysWhichCharactersDosGetsAStandInFor) {
    struct Case {
        CodePagePair pair;
        int ansi;
        bool replaced;
        const char* why;
    };
    const Case cases[] = {
        {{1252, 437}, 'A', false, "ASCII"},
        {{1252, 437}, 0xE4, false, "a umlaut has its own byte"},
        {{1252, 437}, 0xA7, false, "section sign: 0x15 shows it on a PC"},
        {{1252, 437}, 0xC0, true, "A grave stored as A"},
        {{1252, 850}, 0xC0, false, "A grave exists in 850"},
        {{1252, 437}, 0x80, true, "euro sign stored as ?"},
        {{1252, 437}, 0xB5, true, "micro sign stored as the Greek mu"},
        {{1252, 437}, 0x81, true, "a byte 1252 leaves undefined"},
        {{1252, 437}, 0xAD, true, "soft hyphen"},
        {{1251, 866}, 0xC0, false, "Cyrillic A"},
        {{1250, 852}, 0xB9, false, "a ogonek"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Charset cs(c.pair);
        EXPECT_EQ(cs.ReplacedInOem(static_cast<char>(c.ansi)), c.replaced);
        EXPECT_EQ(cs.OemByte(static_cast<char>(c.ansi)), cs.ToOem(Byte(c.ansi))[0]);
    }
}

TEST(CodePage, UpperUsesTheCaseRulesOfTheTextsOwnSet) {
    struct Case {
        CodePagePair pair;
        TextSet set;
        int in;
        int out;
        const char* why;
    };
    const Case cases[] = {
        {{1252, 437}, TextSet::Windows, 0xFF, 0x9F, "y diaeresis has its capital in 1252"},
        {{1252, 437}, TextSet::Windows, 0xDF, 0xDF, "sharp s stays"},
        {{1252, 437}, TextSet::Windows, 0xE4, 0xC4, "a umlaut"},
        {{1252, 437}, TextSet::Dos, 0x81, 0x9A, "DOS u umlaut"},
        {{1252, 437}, TextSet::Dos, 0x9A, 0x9A, "DOS U umlaut stays"},
        {{1252, 437}, TextSet::Dos, 0x84, 0x8E, "DOS a umlaut"},
        {{1252, 437}, TextSet::Dos, 0x98, 0x98, "y diaeresis: no capital in 437"},
        {{1252, 437}, TextSet::Dos, 0xE1, 0xE1, "DOS sharp s stays"},
        {{1251, 866}, TextSet::Dos, 0xA0, 0x80, "DOS Cyrillic a"},
        {{1251, 866}, TextSet::Windows, 0xE0, 0xC0, "Windows Cyrillic a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Charset cs(c.pair);
        EXPECT_EQ(static_cast<unsigned char>(cs.Upper(Byte(c.in), c.set)[0]), c.out);
    }
}

TEST(CodePage, Utf8ConversionsForFrontEnds) {
    const Charset cs({1252, 437});
    EXPECT_EQ(cs.AnsiFromUtf8("K\xC3\xA4se \xE2\x82\xAC \xE4\xB8\xAD"), "K\xE4se \x80 ?");
    EXPECT_EQ(cs.Utf8FromAnsi("K\xE4se"), "K\xC3\xA4se");
}

TEST(CodePage, OemTextIsShownWithPcGlyphsAndVisibleEscapes) {
    using namespace std::string_literals;
    struct Case {
        int oem;
        std::string stored;
        std::string shown;
    };
    const Case cases[] = {
        {437, "K\x84se", "K\xC3\xA4se"},
        {437, "\x15", "\xC2\xA7"},                                     // section sign
        {437, "\x14", "\xC2\xB6"},                                     // pilcrow
        {437, "\x01\x07\x1B", "\xE2\x98\xBA\xE2\x80\xA2\xE2\x86\x90"}, // smiley bullet arrow
        {437, "\x0A\x0D\x1F", "\xE2\x97\x99\xE2\x99\xAA\xE2\x96\xBC"},
        {437, "\x7F", "\xE2\x8C\x82"}, // house
        {437, "a\0b"s, "a\\x00b"},
        {850, "\x15\x7F", "\xC2\xA7\xE2\x8C\x82"},
        {866, "\x03\x80", "\xE2\x99\xA5\xD0\x90"}, // heart, Cyrillic A
        {852, "\x06", "\xE2\x99\xA0"},
        {874, "\x07\x1B\x7F", "\\x07\\x1B\\x7F"}, // a page without the PC glyphs
        {874, "\x81", "\\x81"},                   // a byte 874 leaves undefined
        {857, "\xD5", "\\xD5"},                   // and one 857 leaves undefined
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oem);
        const Charset cs({1252, c.oem});
        EXPECT_EQ(cs.DisplayFromOem(c.stored), c.shown);
    }
}

// For programs: the characters themselves, never the PC's glyphs, so that encoding the text
// in the code page gives the stored bytes back; only an undefined byte is lost.
TEST(CodePage, OemTextForProgramsCarriesTheCharactersThemselves) {
    using namespace std::string_literals;
    struct Case {
        int oem;
        std::string stored;
        std::string text;
    };
    const Case cases[] = {
        {437, "K\x84se", "K\xC3\xA4se"},
        {437, "\x15\x01", "\x15\x01"},
        {437, "a\0b"s, "a\0b"s},
        {437, "\x1A\x1C\x7F", "\x1A\x1C\x7F"}, // not ICU's swap of the IBM control bytes
        {866, "\x80", "\xD0\x90"},
        {874, "\x81", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oem);
        const Charset cs({1252, c.oem});
        EXPECT_EQ(cs.TextFromOem(c.stored), c.text);
    }
}

// What a pattern typed or pasted from a listing names: the character, or the PC's glyph of a
// control byte where the page has them.
TEST(CodePage, OemByteOfACharacterOrItsGlyph) {
    struct Case {
        int oem;
        char32_t ch;
        std::optional<std::uint8_t> byte;
    };
    const Case cases[] = {
        {437, U'A', 'A'},       {437, U'\u00E4', 0x84},         {437, U'\u263A', 0x01},
        {437, U'\u00A7', 0x15}, {437, U'\u2302', 0x7F},         {437, U'\u20AC', std::nullopt},
        {866, U'\u0410', 0x80}, {874, U'\u263A', std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ch));
        const Charset cs({1252, c.oem});
        EXPECT_EQ(cs.OemByteOf(c.ch), c.byte);
    }
}

TEST(CodePage, OnlySingleByteAsciiCompatiblePagesServe) {
    struct Case {
        CodePageRole role;
        int page;
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {CodePageRole::Oem, 437, std::nullopt},
        {CodePageRole::Oem, 850, std::nullopt},
        {CodePageRole::Oem, 852, std::nullopt},
        {CodePageRole::Oem, 866, std::nullopt},
        {CodePageRole::Ansi, 1250, std::nullopt},
        {CodePageRole::Ansi, 1251, std::nullopt},
        {CodePageRole::Ansi, 1252, std::nullopt},
        {CodePageRole::Oem, 9999, "code page 9999 is unknown"},
        {CodePageRole::Ansi, 9999, "code page 9999 is unknown"},
        {CodePageRole::Oem, 1208, "code page 1208 uses up to 3 bytes per character"}, // UTF-8
        {CodePageRole::Oem, 1200, "code page 1200 uses up to 2 bytes per character"}, // UTF-16
        {CodePageRole::Oem, 932, "code page 932 uses up to 2 bytes per character"},
        {CodePageRole::Ansi, 65001, "code page 65001 uses up to 3 bytes per character"},
        {CodePageRole::Oem, 37, "code page 37 does not keep ASCII in the bytes 0x20 to 0x7E"},
        {CodePageRole::Oem, 500, "code page 500 does not keep ASCII in the bytes 0x20 to 0x7E"},
        {CodePageRole::Oem, 1047, "code page 1047 does not keep ASCII in the bytes 0x20 to 0x7E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(CodePageProblem(c.role, c.page), c.problem);
    }
    EXPECT_THROW(Charset({9999, 437}), CodePageError);
    EXPECT_THROW(Charset({1252, 1208}), CodePageError);
}

TEST(CodePage, DefaultsFollowTheLocale) {
    struct Case {
        const char* locale;
        CodePagePair pair;
    };
    const Case cases[] = {
        {"C", {1252, 437}},           {"C.UTF-8", {1252, 437}},     {"POSIX", {1252, 437}},
        {"en_US.UTF-8", {1252, 437}}, {"en_GB.UTF-8", {1252, 850}}, {"de_DE.UTF-8", {1252, 850}},
        {"sv_SE", {1252, 850}},       {"ru_RU.UTF-8", {1251, 866}}, {"uk_UA", {1251, 866}},
        {"pl_PL.UTF-8", {1250, 852}}, {"cs_CZ", {1250, 852}},       {"", {1252, 437}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(DefaultCodePagesForLocale(c.locale), c.pair);
    }
}

} // namespace
} // namespace kbl
