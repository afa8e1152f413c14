/*
 * Words everything the preview tells the user, from facts that the caller has already worked out.
 * WarningText picks a sentence by code and fills it from WarningFacts, with FieldName, CutText and
 * StoredAsText sharing the wording that several codes have in common. Each code reads only some of
 * the facts, so the caller must fill those its sentence names. The functions keep no state and
 * convert no character sets: texts go in as UTF-8 and come out so.
 */
#include "PreviewTexts.h"

#include "Messages.h"
#include "ShortText.h"

namespace kbl {

namespace {

// The record fields are plain words within a sentence, while the limits are capitalised like the
// window's own labels.
std::string_view FieldName(WarningField field) {
    switch (field) {
    case WarningField::None:
        return "";
    case WarningField::Tag:
        return "tag";
    case WarningField::Desc:
        return "description";
    case WarningField::Dest:
        return "destination";
    case WarningField::Group:
        return "group";
    case WarningField::Template:
        return "template";
    case WarningField::Banner:
        return "banner";
    case WarningField::MaxDays:
        return "Max days";
    case WarningField::MaxSize:
        return "Max size";
    case WarningField::MaxFile:
        return "Max file";
    }
    return "";
}

// The number is the field's limit and the text is what was left after the cut: Desc with keeps 60
// gives "description cut to 60 characters: " and then that text in quotes.
std::string CutText(const WarningFacts& f) {
    return std::string(FieldName(f.field)) + " cut to " +
           IntToText(static_cast<std::int64_t>(f.keeps)) + " characters: " + InQuotes(f.text);
}

// With "group", 300 given and 44 stored this reads "group 300 is stored as 44".
std::string StoredAsText(std::string_view what, const WarningFacts& f) {
    return std::string(what) + " " + IntToText(f.given) + " is stored as " + IntToText(f.stored);
}

} // namespace

// Ties the count to the last code: NoFlag is 22, so there are 23. A code added behind NoFlag must
// take its place here, or the check still passes with the old count.
static_assert(static_cast<int>(WarningCode::NoFlag) + 1 == kWarningCodes);
// The same for the fields; PreviewResult sizes its table of run texts by this count and indexes it
// by field without a check.
static_assert(static_cast<int>(WarningField::MaxFile) + 1 == kWarningFields);

// Looked up by position, so the names must stand in the order of the enum: CharReplaced is 9 and
// takes the tenth name. A name left out at the end compiles and leaves an empty one.
std::string_view WarningCodeName(WarningCode code) {
    static constexpr std::string_view names[kWarningCodes] = {
        "line-cut",          "tag-cut",          "desc-cut",      "dest-cut",   "group-cut",
        "dest-no-backslash", "group-not-number", "group-wrapped", "tag-empty",  "char-replaced",
        "dest-not-dos",      "limit-wrapped",    "template-cut",  "banner-cut", "group-placeholder",
        "utf8-invalid",      "list-bom",         "list-utf8",     "list-empty", "desc-placeholder",
        "dest-placeholder",  "max-not-number",   "no-flag",
    };
    return names[static_cast<int>(code)];
}

std::string WarningText(WarningCode code, const WarningFacts& f) {
    switch (code) {
    // Apart from the other cuts because it names no field and does not quote the text.
    case WarningCode::LineCut:
        return "line longer than " + IntToText(static_cast<std::int64_t>(f.keeps)) +
               " characters; the rest was skipped";
    case WarningCode::TagCut:
    case WarningCode::DescCut:
    case WarningCode::DestCut:
    case WarningCode::GroupCut:
    case WarningCode::TemplateCut:
    case WarningCode::BannerCut:
        return CutText(f);
    // The figure is the field's capacity, so the sentence fits only a destination that fills its
    // field.
    case WarningCode::DestNoBackslash:
        return "destination of " + IntToText(static_cast<std::int64_t>(f.keeps)) +
               " characters stays without a final " + InQuotes("\\");
    case WarningCode::GroupNotNumber:
        return "group " + InQuotes(f.text) + " is not a number; 0 is stored";
    case WarningCode::GroupWrapped:
        return StoredAsText("group", f);
    case WarningCode::TagEmpty:
        return "the area's tag is empty";
    case WarningCode::CharReplaced:
        // `given` includes the character shown: 3 adds "(2 more like it)" and 1 adds nothing.
        return std::string(FieldName(f.field)) + ": " + InQuotes(f.character) +
               " has no DOS character and is stored as " + InQuotes(f.storedAs) +
               (f.given > 1 ? " (" + IntToText(f.given - 1) + " more like it)" : "");
    case WarningCode::DestNotDos:
        return InQuotes(f.text) + " in the destination is not a DOS name";
    case WarningCode::LimitWrapped:
        return StoredAsText(FieldName(f.field), f);
    case WarningCode::GroupPlaceholder:
        return InQuotes("Overwrite group") + " with the text " + InQuotes(f.text) +
               " stores group 0 for every area";
    // Speaks of the line as a whole and uses none of the facts, as do the list codes below.
    case WarningCode::Utf8Invalid:
        return "the line holds bytes that are no UTF-8; each is read as " + InQuotes("?");
    case WarningCode::ListBom:
        return "the list starts with a UTF-8 byte order mark; is it --filetype utf-8?";
    case WarningCode::ListUtf8:
        return "the list looks like UTF-8; is it --filetype utf-8?";
    case WarningCode::ListEmpty:
        return "the list is empty: no line holds an area or a comment";
    case WarningCode::DescPlaceholder:
        return InQuotes("Overwrite desc") + " with the text " + InQuotes(f.text) + " stores " +
               InQuotes(f.storedAs) + " as every area's description";
    case WarningCode::DestPlaceholder:
        return InQuotes("Overwrite dest") + " with the text " + InQuotes(f.text) + " stores " +
               InQuotes(f.storedAs) + " as every area's destination";
    case WarningCode::MaxNotNumber:
        return std::string(FieldName(f.field)) + " " + InQuotes(f.text) +
               " is not a number; 0 is stored";
    case WarningCode::NoFlag:
        return "the host directory cannot be written, so this preview read without KOBRAN.BSY; "
               "a host program may have changed the area database meanwhile";
    }
    // Every code returns above, so only a value outside the enum gets here.
    return {};
}

std::string LimitsNotNumbersText(const std::vector<LimitNotNumber>& limits) {
    std::string said;
    for (std::size_t i = 0; i < limits.size(); ++i) {
        // The separator goes before each item: none before the first, " and " before the last, a
        // comma otherwise. Three limits read as "Max days ..., Max size ... and Max file ...".
        said += i == 0 ? "" : i + 1 == limits.size() ? " and " : ", ";
        said += std::string(FieldName(limits[i].field)) + " " + InQuotes(limits[i].text);
    }
    // Each item adds at least its name and quotes, so this is empty only when there are no limits.
    if (said.empty()) {
        return said;
    }
    return said + (limits.size() == 1 ? " is not a number and is" : " are not numbers and are") +
           " stored as 0 in every new area.";
}

std::string DuplicateOfText(std::int64_t line) {
    return "duplicate of line " + IntToText(line);
}

std::string BadSemicolonsText(std::int64_t semicolons) {
    // Only 1 takes the singular; 0 reads "0 semicolons, not 3".
    return IntToText(semicolons) + (semicolons == 1 ? " semicolon" : " semicolons") +
           ", not 3: tag;description;destination;group";
}

std::string SummaryWarningsText(std::int64_t warnings) {
    return "Warnings: " + IntToText(warnings);
}

} // namespace kbl
