// Import file reader, field cut, record fill and preview on arbitrary bytes, under each
// character set: what the preview says a new area stores is what its record holds.

#include "AreaLine.h"
#include "ImportFileReader.h"
#include "ImportOptions.h"
#include "ListFormat.h"
#include "ListLines.h"
#include "LocaleText.h"
#include "PreviewBuilder.h"
#include "RecordBuilder.h"
#include "ShortText.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

class BytesFile : public kbl::File {
public:
    BytesFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::ptrdiff_t Read(void* buffer, std::size_t size) override {
        // Odd read sizes put buffer boundaries inside line ends.
        const std::size_t n = std::min({size, size_ - pos_, std::size_t{7}});
        std::memcpy(buffer, data_ + pos_, n);
        pos_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }
    std::ptrdiff_t Write(const void*, std::size_t) override { return -1; }
    bool Seek(std::uint64_t) override { return false; }
    std::optional<std::uint64_t> Size() override { return size_; }
    std::optional<kbl::FileInfo> Info() override { return kbl::FileInfo{kbl::EntryKind::File, {}}; }
    kbl::LockStatus LockExclusive() override { return kbl::LockStatus::Unsupported; }
    bool LockedElsewhere() override { return false; }
    bool Truncate(std::uint64_t) override { return false; }
    bool Sync() override { return false; }
    bool Close() override { return true; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace

namespace {

// The published formats on the same line: an area line has a tag, fields within their sizes
// and no destination or group of its own.
// Characters, in the set's own measure: bytes, or the characters of UTF-8 text.
std::size_t Length(std::string_view text, kbl::TextSet set) {
    return set == kbl::TextSet::Utf8 ? kbl::Utf8Length(text) : text.size();
}

void CheckPublishedFormats(std::string_view line, const kbl::Charset& charset, kbl::TextSet set) {
    kbl::AreaLine area;
    for (kbl::ListFormat format : {kbl::ListFormat::EchoList, kbl::ListFormat::AreaList}) {
        const kbl::ListSyntax& syntax = kbl::SyntaxOf(format);
        if (syntax.classify(line, set) != kbl::LineKind::Area) {
            continue;
        }
        syntax.cut(line, charset, set, area);
        if (area.tag.empty() || Length(area.tag, set) > 40 || Length(area.desc, set) > 55 ||
            !area.dest.empty() || !area.group.empty()) {
            throw std::logic_error("a published line cut out of its shape");
        }
    }
}

void CheckPreviewRow(const kbl::PreviewResult& preview, const kbl::AreaRecord& record) {
    const kbl::PreviewRow& row = preview.rows.back();
    if (row.status != kbl::LineStatus::New || preview.Tag(row) != record.Tag() ||
        preview.Desc(row) != record.GetString(kbl::record::kDesc) ||
        preview.Dest(row) != record.GetString(kbl::record::kDest) ||
        row.group != record.GetU8(kbl::record::kGroup)) {
        throw std::logic_error("the preview and the record differ");
    }
}

} // namespace

// A semicolon line of the list in the set: the record and the preview agree on it.
void CheckAreaLine(std::string_view line, bool lineCut, kbl::TextSet set,
                   const kbl::Charset& charset) {
    static const kbl::ImportOptions options = kbl::ImportOptions::StartValues();
    // An empty database that was never opened: every tag is new.
    const kbl::AreaDatabase none(charset);
    const kbl::AreaLine area = kbl::CutAreaLine(line, charset, set);
    const kbl::AreaRecord record = kbl::BuildAreaRecord(area, options, set, charset);
    if (record.bytes()[0] > 40 || record.GetU8(116) > 60 || record.GetU8(116) == 0) {
        throw std::logic_error("text field over its capacity");
    }
    kbl::PreviewBuilder preview(options, set, charset, none, true);
    preview.AddArea(area, {lineCut});
    CheckPreviewRow(std::move(preview).Finish(), record);
}

// The same bytes as a UTF-8 list: every line valid UTF-8 of at most 255 characters.
void CheckAsUtf8(const std::uint8_t* data, std::size_t size, const kbl::Charset& charset) {
    BytesFile file(data, size);
    kbl::ListLines lines(file, kbl::TextSet::Utf8);
    std::string line;
    while (lines.Read(line) == kbl::ListLines::Next::Line) {
        if (kbl::CharactersOf(line).find(U'\uFFFD') != std::u32string::npos &&
            line.find("\xEF\xBF\xBD") == std::string::npos) {
            throw std::logic_error("a UTF-8 line that is not UTF-8");
        }
        if (kbl::Utf8Length(line) > kbl::ImportFileReader::kMaxLine) {
            throw std::logic_error("a UTF-8 line over its length");
        }
        CheckPublishedFormats(line, charset, kbl::TextSet::Utf8);
        if (!kbl::IsBlank(line) && kbl::CountSemicolons(line) == 3) {
            CheckAreaLine(line, lines.lineCut(), kbl::TextSet::Utf8, charset);
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kbl::Charset charset({1252, 850});
    CheckAsUtf8(data, size, charset);
    BytesFile file(data, size);
    kbl::ImportFileReader reader(file, 16);
    std::string line;
    std::uint64_t lines = 0;
    kbl::ListFormatDetector detector;
    for (;;) {
        const auto next = reader.Read(line);
        if (next == kbl::ImportFileReader::Next::End) {
            if (detector.Result() == kbl::ListFormat::Auto) {
                throw std::logic_error("detection decided nothing");
            }
            break;
        }
        if (next != kbl::ImportFileReader::Next::Line ||
            line.size() > kbl::ImportFileReader::kMaxLine) {
            throw std::logic_error("reader broke its rules");
        }
        if (++lines > size + 1) {
            throw std::logic_error("more lines than bytes");
        }
        detector.Add(line);
        for (kbl::TextSet set : {kbl::TextSet::Dos, kbl::TextSet::Windows}) {
            CheckPublishedFormats(line, charset, set);
        }
        if (kbl::IsBlank(line) || kbl::CountSemicolons(line) != 3) {
            continue;
        }
        for (kbl::TextSet set : {kbl::TextSet::Dos, kbl::TextSet::Windows}) {
            CheckAreaLine(line, reader.lineCut(), set, charset);
        }
    }
    return 0;
}
