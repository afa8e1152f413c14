#include "CodePage.h"

#include "LocaleText.h"
#include "PublishedCodePages.h"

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

// Unicode text reaches the DOS page directly; every character the Windows page holds comes out
// as its byte does through ToOem, upper-cased or not, and is said to be replaced just as often.
TEST(CodePage, UnicodeTextMeetsToOemOnTheWindowsPage) {
    for (const auto pair : kPairs) {
        SCOPED_TRACE(pair.ansi * 1000 + pair.oem);
        const Charset cs(pair);
        for (int b = 0x80; b < 256; ++b) {
            const std::string utf8 = cs.Utf8FromAnsi(Byte(b));
            if (utf8 == "?") {
                continue; // a byte the page leaves undefined
            }
            SCOPED_TRACE(b);
            std::string oem;
            Replacement replaced;
            cs.OemFromUtf8Into(utf8, oem, &replaced);
            EXPECT_EQ(oem, cs.ToOem(Byte(b)));
            EXPECT_EQ(replaced.count == 1, cs.ReplacedInOem(static_cast<char>(b)));
            cs.OemFromUtf8Into(cs.UpperWindowText(utf8), oem);
            EXPECT_EQ(oem, cs.ToOem(cs.Upper(Byte(b), TextSet::Windows)));
        }
    }
}

TEST(CodePage, UnicodeTextGetsItsStandIns) {
    const Charset cs({1252, 437});
    struct Case {
        std::string utf8;
        std::string oem;
        int replaced;
        char32_t first;
    };
    const Case cases[] = {
        {"K\xC3\xA4se", "K\x84se", 0, 0},
        {"\xCE\xA9", "\xEA", 0, 0},                // omega: in 437, not in 1252
        {"\xC2\xA7", "\x15", 0, 0},                // section sign: the PC's glyph
        {"\xE2\x82\xAC\xC3\x80", "?A", 2, 0x20AC}, // euro sign, A grave
        {"\xE4\xB8\xAD", "?", 1, 0x4E2D},          // CJK
        {"\xFF", "?", 1, 0xFFFD},                  // a malformed byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string oem;
        Replacement replaced;
        cs.OemFromUtf8Into(c.utf8, oem, &replaced);
        EXPECT_EQ(oem, c.oem);
        EXPECT_EQ(replaced.count, c.replaced);
        EXPECT_EQ(replaced.first, c.first);
    }
}

// UTF-8 lists are upper-cased by the simple case mapping, but a character the DOS page holds
// keeps its case where the DOS page lacks its capital, so they give the tags DOS lists give.
TEST(CodePage, Utf8UpperCasingAgreesWithTheDosPage) {
    const Charset cs({1252, 437});
    EXPECT_EQ(cs.Upper("stra\xC3\x9F"
                       "e \xC3\xA4 \xCF\x89 \xCE\xB1 \xD0\xB4",
                       TextSet::Utf8),
              "STRA\xC3\x9F"
              "E \xC3\x84 \xCE\xA9 \xCE\xB1 \xD0\x94");
    // ß stays, ä to Ä, ω to Ω (in 437), α stays (437 has α but no Α), д to Д (in neither)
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
        {857, "\xD5", "\xEF\xBF\xBD"},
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
        int page;
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {437, std::nullopt},
        {850, std::nullopt},
        {852, std::nullopt},
        {866, std::nullopt},
        {860, std::nullopt}, // ICU knows it only as an IBM page
        {1250, std::nullopt},
        {1251, std::nullopt},
        {1252, std::nullopt},
        {9999, "code page 9999 is unknown"},
        {1208, "code page 1208 uses up to 3 bytes per character"}, // UTF-8
        {1200, "code page 1200 uses up to 2 bytes per character"}, // UTF-16
        {932, "code page 932 uses up to 2 bytes per character"},
        {65001, "code page 65001 is UTF-8, a multi-byte set"},
        {37, "code page 37 does not keep ASCII in the bytes 0x20 to 0x7E"},
        {500, "code page 500 does not keep ASCII in the bytes 0x20 to 0x7E"},
        {1047, "code page 1047 does not keep ASCII in the bytes 0x20 to 0x7E"},
        {864, std::nullopt}, // ICU's variant keeps the ASCII percent sign at 0x25
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(CodePageProblem(c.page), c.problem);
    }
    EXPECT_THROW(Charset({9999, 437}), CodePageError);
    EXPECT_THROW(Charset({1252, 1208}), CodePageError);
}

// The character a page gives a byte, in the DOS role and in the Windows role; 0 for none.
char32_t AsOem(const Charset& cs, int byte) {
    const std::u32string text = CharactersOf(cs.TextFromOem(Byte(byte)));
    return text.size() == 1 && text[0] != 0xFFFD ? text[0] : 0;
}
char32_t AsAnsi(const Charset& cs, int byte) {
    const std::u32string text = CharactersOf(cs.Utf8FromAnsi(Byte(byte)));
    return text.size() == 1 && text[0] != U'?' ? text[0] : 0;
}

std::string Utf8(char32_t ch) {
    std::string out;
    for (const char32_t c : std::u32string(1, ch)) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Every byte of the upper half of every page served, against the vendors' published tables,
// in both roles: a page number is one table. What is left different is listed here.
TEST(CodePage, TablesAreThePublishedOnesInBothRoles) {
    struct Kept {
        int page;
        int byte;
        char32_t ours;
        const char* why;
    };
    const Kept kept[] = {
        // IBM's tables give the Greek small mu where Microsoft's give the micro sign; a PC shows
        // the same glyph, and either character is stored as 0xE6.
        {437, 0xE6, 0x03BC, "mu"},
        {860, 0xE6, 0x03BC, "mu"},
        {861, 0xE6, 0x03BC, "mu"},
        {862, 0xE6, 0x03BC, "mu"},
        {863, 0xE6, 0x03BC, "mu"},
        {865, 0xE6, 0x03BC, "mu"},
        // Greek: IBM's ano teleia and acute accent for Microsoft's middle dot and tonos, the
        // same marks under other names (the ano teleia is the middle dot canonically).
        {869, 0x88, 0x0387, "ano teleia"},
        {869, 0xEF, 0x00B4, "acute accent"},
        // Arabic: ICU's variant of 864 gives other presentation forms of the same letters
        // (and a zero width space to a byte Microsoft leaves undefined).
        {864, 0x9F, 0x200B, "zero width space"},
        {864, 0xD7, 0xFEC3, "tah, initial form"},
        {864, 0xD8, 0xFEC7, "zah, initial form"},
        {864, 0xF1, 0xFE7C, "shadda, isolated form"},
        // Greek Windows: ICU gives the feminine ordinal to a byte Microsoft leaves undefined.
        {1253, 0xAA, 0x00AA, "feminine ordinal"},
    };
    for (const test::PublishedPage& published : test::kPublishedPages) {
        SCOPED_TRACE(published.page);
        ASSERT_EQ(CodePageProblem(published.page), std::nullopt);
        const Charset cs({published.page, published.page});
        for (int byte = 0x80; byte < 0x100; ++byte) {
            SCOPED_TRACE(byte);
            const char32_t theirs = published.upperHalf[byte - 0x80];
            const char32_t ours = AsOem(cs, byte);
            EXPECT_EQ(AsAnsi(cs, byte), ours);
            const auto listed = std::find_if(std::begin(kept), std::end(kept), [&](const Kept& k) {
                return k.page == published.page && k.byte == byte;
            });
            if (listed != std::end(kept)) {
                EXPECT_EQ(ours, listed->ours) << listed->why;
                continue;
            }
            // Bytes Microsoft's Windows tables leave undefined are ICU's C1 controls of the
            // same number: nothing a list holds as text, and no DOS byte stands for them.
            if (theirs == 0 && published.page >= 1250 && byte < 0xA0) {
                EXPECT_EQ(ours, static_cast<char32_t>(byte));
                continue;
            }
            EXPECT_EQ(ours, theirs);
            if (theirs != 0) {
                std::string stored;
                cs.OemFromUtf8Into(Utf8(theirs), stored);
                EXPECT_EQ(stored, Byte(byte)) << "the character goes back to its byte";
            }
        }
    }
}

TEST(CodePage, TheNotSignOf852IsThere) {
    const Charset cs({1250, 852});
    EXPECT_EQ(cs.ToOem("\xAC"), "\xAA");
    EXPECT_FALSE(cs.ReplacedInOem('\xAC'));
    EXPECT_EQ(cs.TextFromOem("\xAA"), "\xC2\xAC");
    EXPECT_EQ(cs.OemByteOf(U'\u00AC'), 0xAA);
}

// The IBM PC's glyphs of the control bytes, as the published chart of code page 437 draws
// them; NUL draws nothing and shows as an escape.
TEST(CodePage, EveryControlByteShowsAsThePcGlyph) {
    const char32_t chart[32] = {
        0,    U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙',
        U'♂', U'♀', U'♪', U'♫', U'☼', U'►', U'◄', U'↕', U'‼', U'¶', U'§',
        U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    };
    const Charset cs({1252, 437});
    for (int byte = 0; byte < 32; ++byte) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(cs.DisplayFromOem(Byte(byte)),
                  byte == 0 ? std::string("\\x00") : Utf8(chart[byte]));
    }
    EXPECT_EQ(cs.DisplayFromOem("\x7F"), Utf8(U'⌂'));
}

// One page number, one table: as the DOS page, 1252 has its euro sign too.
TEST(CodePage, APageNumberIsOneTableInEitherRole) {
    const Charset cs({1252, 1252});
    EXPECT_EQ(cs.ToOem("\x80"), "\x80");
    EXPECT_EQ(cs.TextFromOem("\x80"), "\xE2\x82\xAC");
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
