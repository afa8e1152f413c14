#include "AreaListing.h"

#include "Csv.h"
#include "DisplayWidth.h"
#include "OptionLists.h"
#include "ShortText.h"

#include <nlohmann/json.hpp>

namespace kbl {

namespace {

using Json = nlohmann::ordered_json;

std::string TableRow(const std::string& index, const std::string& tag, const std::string& group,
                     const std::string& dest, const std::string& desc) {
    return PadToWidth(index, 6, Align::Right) + "  " + PadToWidth(tag, 40) + "  " +
           PadToWidth(group, 5, Align::Right) + "  " + PadToWidth(dest, 30) + "  " + desc + "\n";
}

// "convert-all" as a JSON key: "convert_all".
std::string KeyOf(std::string_view cliName) {
    std::string key(cliName);
    for (char& c : key) {
        c = c == '-' ? '_' : c;
    }
    return key;
}

bool YesNoOf(const AreaRecord& r, const YesNoOption& option) {
    const std::uint16_t word =
        r.GetU16(option.word == FlagWord::Flags ? record::kFlags : record::kFlags2);
    return (word & option.bit) != 0;
}

// The fields in the order the document shows them. The keys are distinct by construction, so
// they are appended as they are, without the search for an existing key that operator[] makes
// for each.
Json AreaObject(std::int64_t index, const AreaRecord& r, const Charset& charset) {
    auto text = [&](record::StringField field) { return charset.TextFromOem(r.GetString(field)); };
    Json area = Json::object();
    auto& fields = static_cast<std::vector<std::pair<const std::string, Json>>&>(
        area.get_ref<Json::object_t&>());
    fields.reserve(14 + YesNoOptions().size());
    auto add = [&fields](std::string key, Json value) {
        fields.emplace_back(std::move(key), std::move(value));
    };
    add("index", index);
    add("tag", text(record::kTag));
    add("group", r.GetU8(record::kGroup));
    add("destination", text(record::kDest));
    add("description", text(record::kDesc));
    add("keep", r.GetU8(record::kKeep));
    add("convert", r.GetU8(record::kConvert));
    add("use_aka", static_cast<std::int8_t>(r.GetU8(record::kUseAka)));
    add("long_desc", r.GetU8(record::kLongDesc));
    add("banner", text(record::kBanner));
    add("template", text(record::kTemplate));
    add("max_days", r.GetU16(record::kMaxDays));
    add("max_size", r.GetU16(record::kMaxSize));
    add("max_file", r.GetU16(record::kMaxFile));
    for (const YesNoOption& option : YesNoOptions()) {
        add(KeyOf(option.cliName), YesNoOf(r, option));
    }
    return area;
}

} // namespace

std::string AreaListing::Head() const {
    switch (form_) {
    case OutputForm::Table:
        return TableRow("Index", "Tag", "Group", "Destination", "Description");
    case OutputForm::Csv:
        return CsvRecord({"index", "tag", "group", "destination", "description"});
    case OutputForm::Json:
        return "{\"areas\": [";
    }
    return {};
}

std::string AreaListing::Row(std::int64_t index, const AreaRecord& r) {
    const bool first = std::exchange(first_, false);
    const std::string group = IntToText(r.GetU8(record::kGroup));
    switch (form_) {
    case OutputForm::Table:
        return TableRow(IntToText(index), charset_.DisplayFromOem(r.Tag()), group,
                        charset_.DisplayFromOem(r.GetString(record::kDest)),
                        charset_.DisplayFromOem(r.GetString(record::kDesc)));
    case OutputForm::Csv:
        return CsvRecord({IntToText(index), charset_.TextFromOem(r.Tag()), group,
                          charset_.TextFromOem(r.GetString(record::kDest)),
                          charset_.TextFromOem(r.GetString(record::kDesc))});
    case OutputForm::Json:
        // One area a line: the document stays readable and grep finds an area whole.
        return (first ? "\n" : ",\n") +
               AreaObject(index, r, charset_).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return {};
}

std::string AreaListing::Tail() const {
    return form_ != OutputForm::Json ? std::string() : first_ ? "]}\n" : "\n]}\n";
}

} // namespace kbl
