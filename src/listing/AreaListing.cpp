/*
 * Writes area records as text in the form chosen at construction. A caller takes Head, then one
 * Row for each record, then Tail, and the pieces joined in that order make the listing. The one
 * piece of state that changes is first_, cleared by Row: it places the commas between JSON rows
 * and tells Tail whether any row came. Table and JSON rows hand the record's own bytes to
 * OemByteForms, while CSV rows take text already converted by ListingFields.
 */
#include "AreaListing.h"

#include "Csv.h"
#include "DisplayWidth.h"
#include "OptionLists.h"
#include "ShortText.h"

#include <charconv>
#include <utility>

namespace kbl {

namespace {

// The table's columns: index, tag, group, destination, then the description unpadded.
constexpr std::size_t kIndexColumns = 6;
constexpr std::size_t kTagColumns = 40;
constexpr std::size_t kGroupColumns = 5;
constexpr std::size_t kDestColumns = 30;
constexpr std::string_view kGap = "  ";

// Uses the same widths, gaps and alignment as TableRow, so the two must change together. The
// description starts after 6+2+40+2+5+2+30+2 = 89 columns.
std::string HeadRow() {
    return PadToWidth("Index", kIndexColumns, Align::Right) + std::string(kGap) +
           PadToWidth("Tag", kTagColumns) + std::string(kGap) +
           PadToWidth("Group", kGroupColumns, Align::Right) + std::string(kGap) +
           PadToWidth("Destination", kDestColumns) + std::string(kGap) + "Description\n";
}

// The longest 64-bit value takes 20 characters with its sign, so 24 always suffice and the
// to_chars error code needs no test.
void AppendNumber(std::string& out, std::int64_t value) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

void AppendRightAligned(std::string& out, std::int64_t value, std::size_t columns) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    // 42 in 6 columns gets four spaces. A number wider than its column is written whole; without
    // the comparison the unsigned subtraction would wrap to a huge count.
    out.append(length < columns ? columns - length : 0, ' ').append(digits, length);
}

// "convert-all" as a JSON key: "convert_all".
std::string KeyOf(std::string_view cliName) {
    std::string key(cliName);
    for (char& c : key) {
        c = c == '-' ? '_' : c;
    }
    return key;
}

// Reads back the bits that BuildAreaRecord gathers from the same option table.
bool YesNoOf(const AreaRecord& r, const YesNoOption& option) {
    const std::uint16_t word =
        r.GetU16(option.word == FlagWord::Flags ? record::kFlags : record::kFlags2);
    return (word & option.bit) != 0;
}

// ,"convert_all": for each yes/no option, in the order the document shows them.
const std::vector<std::string>& YesNoKeys() {
    // Built once, on the first call, and then shared by all rows. Each key brings its leading
    // comma and its colon, so a row only appends the value.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all;
        for (const YesNoOption& option : YesNoOptions()) {
            all.push_back(",\"" + KeyOf(option.cliName) + "\":");
        }
        return all;
    }();
    return keys;
}

} // namespace

std::array<std::string, 5> ListingFields(std::int64_t index, const AreaRecord& r,
                                         const Charset& charset) {
    return {IntToText(index), charset.TextFromOem(r.Tag()), IntToText(r.GetU8(record::kGroup)),
            charset.TextFromOem(r.GetString(record::kDest)),
            charset.TextFromOem(r.GetString(record::kDesc))};
}

AreaListing::AreaListing(OutputForm form, const Charset& charset)
    : form_(form), charset_(charset), bytes_(charset) {}

std::string AreaListing::Head() const {
    switch (form_) {
    case OutputForm::Table:
        return HeadRow();
    case OutputForm::Csv:
        return CsvRecord({"index", "tag", "group", "destination", "description"});
    case OutputForm::Json:
        return "{\"areas\": [";
    }
    // Reached only by a value outside the enumerators; the head is then empty.
    return {};
}

std::string AreaListing::TableRow(std::int64_t index, const AreaRecord& r) const {
    std::string row;
    // A starting size to spare regrowth, not a limit: longer rows still grow.
    row.reserve(160);
    AppendRightAligned(row, index, kIndexColumns);
    row += kGap;
    bytes_.AppendShown(row, r.Tag(), kTagColumns);
    row += kGap;
    AppendRightAligned(row, r.GetU8(record::kGroup), kGroupColumns);
    row += kGap;
    bytes_.AppendShown(row, r.GetString(record::kDest), kDestColumns);
    row += kGap;
    bytes_.AppendShown(row, r.GetString(record::kDesc), 0);
    row += '\n';
    return row;
}

// The fields in the order the document shows them, one area a line: the document stays
// readable and grep finds an area whole.
std::string AreaListing::JsonRow(std::int64_t index, const AreaRecord& r) const {
    std::string row;
    row.reserve(640);
    // The key is passed with its punctuation: the first call opens the object, and each later one
    // brings the comma that parts it from the field before.
    const auto number = [&](std::string_view key, std::int64_t value) {
        row.append(key);
        AppendNumber(row, value);
    };
    const auto text = [&](std::string_view key, record::StringField field) {
        row.append(key);
        bytes_.AppendJson(row, r.GetString(field));
    };
    number("{\"index\":", index);
    text(",\"tag\":", record::kTag);
    number(",\"group\":", r.GetU8(record::kGroup));
    text(",\"destination\":", record::kDest);
    text(",\"description\":", record::kDesc);
    number(",\"keep\":", r.GetU8(record::kKeep));
    number(",\"convert\":", r.GetU8(record::kConvert));
    // The byte is read as signed, so a stored 255 is shown as -1, the value BuildAreaRecord falls
    // back to.
    number(",\"use_aka\":", static_cast<std::int8_t>(r.GetU8(record::kUseAka)));
    number(",\"long_desc\":", r.GetU8(record::kLongDesc));
    text(",\"banner\":", record::kBanner);
    text(",\"template\":", record::kTemplate);
    number(",\"max_days\":", r.GetU16(record::kMaxDays));
    number(",\"max_size\":", r.GetU16(record::kMaxSize));
    number(",\"max_file\":", r.GetU16(record::kMaxFile));
    const std::vector<std::string>& keys = YesNoKeys();
    // Keys and options are paired by position, which holds because YesNoKeys walks the same table
    // in the same order.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        row += keys[i];
        row += YesNoOf(r, YesNoOptions()[i]) ? "true" : "false";
    }
    row += '}';
    return row;
}

std::string AreaListing::Row(std::int64_t index, const AreaRecord& r) {
    const bool first = std::exchange(first_, false);
    switch (form_) {
    case OutputForm::Table:
        return TableRow(index, r);
    case OutputForm::Csv: {
        const auto fields = ListingFields(index, r, charset_);
        return CsvRecord({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    case OutputForm::Json:
        // The separator goes before a row because Row cannot know whether another follows, and
        // JSON allows no comma after the last one.
        return (first ? "\n" : ",\n") + JsonRow(index, r);
    }
    return {};
}

std::string AreaListing::Tail() const {
    // With no rows the document closes on the same line as {"areas": []}; otherwise the bracket
    // gets a line of its own.
    return form_ != OutputForm::Json ? std::string() : first_ ? "]}\n" : "\n]}\n";
}

} // namespace kbl
