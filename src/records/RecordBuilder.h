#pragma once

// Fills a new area record from an import line and the options, field by field in the host
// format's fill order, with the fallbacks for numbers that do not convert. The text fields are
// built by the Fill functions below, which the preview calls too, so what it warns of is what
// the record gets.

#include "AreaLine.h"
#include "AreaRecord.h"
#include "CodePage.h"
#include "FileType.h"
#include "ImportOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kbl {

// One text field as the record gets it. The Fill functions reuse its buffers.
struct TextFill {
    std::string stored;   // the field's bytes
    Replacement replaced; // the characters that got a stand-in on their way into the DOS set
    bool cut = false;     // the text held more than the field keeps
    std::string scratch;  // a buffer the Fill functions work in
};

// The tag as it will be stored: the lookup key too, so a Windows file finds its own areas.
std::string StoredTag(const AreaLine& line, TextSet fileSet, const Charset& charset);

class DestinationMaker;

void FillTag(const AreaLine& line, TextSet fileSet, const Charset& charset, TextFill& fill);
void FillTemplate(const ImportOptions& options, const Charset& charset, TextFill& fill);
void FillDesc(const AreaLine& line, const ImportOptions& options, TextSet fileSet,
              const Charset& charset, TextFill& fill);
// destinations: replaces the placeholders of the Dest text for the area of that stored tag,
// when "Overwrite dest" is checked and the text holds any; may be null otherwise.
void FillDest(const AreaLine& line, const ImportOptions& options, TextSet fileSet,
              const Charset& charset, TextFill& fill, DestinationMaker* destinations = nullptr,
              std::string_view storedTag = {});
void FillBanner(const ImportOptions& options, const Charset& charset, TextFill& fill);

// The text the group number is read from: the window's with "Overwrite group" (made in
// scratch), else the line's.
std::string_view GroupText(const AreaLine& line, const ImportOptions& options,
                           std::string& scratch);
// The group byte and the limit words stored for a number: its low bits, 0 for no number.
std::uint8_t StoredGroup(std::optional<std::int32_t> number);
std::uint16_t StoredLimit(std::optional<std::int32_t> number);

AreaRecord BuildAreaRecord(const AreaLine& line, const ImportOptions& options, TextSet fileSet,
                           const Charset& charset, DestinationMaker* destinations = nullptr);

// Builds the records of one run: every field the options alone decide is filled once, into a
// record each new one starts from; a line fills only what it gives (its tag, and its
// description, destination and group where the options do not overwrite them). The fills of
// the last line stay readable, for what it warns of.
class RecordBuilder {
public:
    // destinations: as for FillDest; may be null.
    RecordBuilder(const ImportOptions& options, TextSet fileSet, const Charset& charset,
                  DestinationMaker* destinations = nullptr);

    // The line's tag as stored: the lookup key, and the first step of Build.
    const TextFill& FillTagOf(const AreaLine& line);
    // The same step for a tag FillTag filled already: takes it (and gives its buffers back).
    const TextFill& TakeTag(TextFill& filled) {
        std::swap(tag_, filled);
        return tag_;
    }
    // The record of the line whose tag FillTagOf filled last.
    const AreaRecord& Build(const AreaLine& line);

    TextSet fileSet() const { return fileSet_; }
    const TextFill& tag() const { return tag_; }
    const TextFill& desc() const { return desc_; }
    const TextFill& dest() const { return dest_; }
    // The text the group number was read from, and that number.
    std::string_view groupText() const { return groupText_; }
    std::optional<std::int32_t> groupNumber() const { return groupNumber_; }

private:
    const ImportOptions& options_;
    TextSet fileSet_;
    const Charset& charset_;
    DestinationMaker* destinations_;
    AreaRecord start_; // the fields the options decide
    AreaRecord record_;
    TextFill tag_;
    TextFill desc_;
    TextFill dest_;
    std::string group_; // the overwriting group text
    std::string_view groupText_;
    std::optional<std::int32_t> groupNumber_;
};

// Whether the options give every area its destination: "Overwrite dest" with a Dest text
// other than nothing or the field's placeholder.
bool GivesDestination(const ImportOptions& options);

// The Dest text through its chain: spaces removed, upper-cased by the window's rules, into the
// DOS set.
std::string DestFromWindow(const ImportOptions& options, const Charset& charset);

} // namespace kbl
