/*
 * Keeps the rows and warnings of a previewed list and turns them into text on request. Rows come
 * in through Keep, which hands them to a RowSpool or to memory, and EndRows has to follow the last
 * one. ForEachRow visits the file's rows before those in memory, which is list order because a
 * spool that fails once gets no further rows. The text accessors cut slices from text_, or from
 * the visited row's own texts while it comes from the file. Warnings stay in memory as codes and
 * figures, and Explain rebuilds from them the facts that WarningText puts into a sentence.
 */
#include "PreviewResult.h"

#include "AreaLine.h"
#include "FileSystem.h"
#include "ImportFileReader.h"
#include "OptionLists.h"
#include "PreviewTexts.h"
#include "RecordBuilder.h"
#include "ShortText.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace kbl {

namespace {

std::size_t Index(WarningField field) {
    return static_cast<std::size_t>(field);
}

// How many characters the field keeps.
std::size_t Keeps(WarningField field) {
    switch (field) {
    case WarningField::Tag:
        return record::kTag.capacity;
    case WarningField::Desc:
        return record::kDesc.capacity;
    case WarningField::Dest:
        return record::kDest.capacity;
    case WarningField::Group:
        // The group is cut as text on the line, before it becomes a byte, so its limit is not a
        // record capacity.
        return kLineGroupMax;
    case WarningField::Template:
        return record::kTemplate.capacity;
    case WarningField::Banner:
        return record::kBanner.capacity;
    default:
        return 0;
    }
}

} // namespace

// The rows in a temporary file, each as its PreviewRow followed by its texts, written in
// blocks. The file is this process's own and read back by it alone, so a row goes in as its
// bytes.
class RowSpool {
public:
    explicit RowSpool(std::unique_ptr<File> file) : file_(std::move(file)) {
        // The buffer is below kBlock before each Add, so this leaves room for one more row with
        // its four texts without growing.
        buffer_.reserve(kBlock + sizeof(PreviewRow) + 4 * kShortTextMax);
    }

    // False when the file took no more: the rows it has not taken are then `left`, and the
    // spool takes no more rows.
    bool Add(const PreviewRow& row, std::initializer_list<std::string_view> texts,
             std::vector<PreviewRow>& left, std::string& leftTexts) {
        // The sizes inside the row are the only thing that marks where its texts end, so they must
        // match the texts appended after it.
        buffer_.append(reinterpret_cast<const char*>(&row), sizeof row);
        for (const std::string_view text : texts) {
            buffer_.append(text);
        }
        ++buffered_;
        return buffer_.size() < kBlock || Flush(left, leftTexts);
    }

    // Writes the whole buffer, going on after a short write. On failure all the buffered rows move
    // to the caller's vectors in order, so none is lost and none is in both places.
    bool Flush(std::vector<PreviewRow>& left, std::string& leftTexts) {
        std::size_t written = 0;
        while (written < buffer_.size()) {
            const std::ptrdiff_t n =
                file_->Write(buffer_.data() + written, buffer_.size() - written);
            if (n <= 0) {
                // What went out of this block is past the rows the file holds whole: unread.
                Visit(buffer_, buffered_, [&](PreviewRow row, std::string_view texts) {
                    // Visit gives text as 0; in memory the row needs its offset in the shared
                    // store, taken before its texts are appended.
                    row.text = leftTexts.size();
                    leftTexts.append(texts);
                    left.push_back(row);
                });
                buffer_.clear();
                buffered_ = 0;
                return false;
            }
            written += static_cast<std::size_t>(n);
        }
        // Counted only once the whole block is out, so that Read never runs into a block that was
        // written in part.
        rowsInFile_ += buffered_;
        buffer_.clear();
        buffered_ = 0;
        return true;
    }

    std::size_t rows() const { return rowsInFile_; }

    // The rows the file holds, in order; false when it could not be read back whole.
    bool Read(const std::function<void(const PreviewRow&, std::string_view)>& visit) const {
        // Reading moves the position that writing uses too, so rows are read only after the last
        // Flush.
        if (!file_->Seek(0)) {
            return false;
        }
        std::string block;
        std::size_t used = 0;
        // At least n bytes of the file from `used` on in the block.
        const auto have = [&](std::size_t n) {
            // Drops the bytes already used and appends up to another block. With 10 bytes left and
            // a whole row wanted, those 10 move to the front and the file's next bytes follow
            // them. This moves the block's contents, so views into it do not outlive the call.
            while (block.size() - used < n) {
                block.erase(0, used);
                used = 0;
                const std::size_t had = block.size();
                block.resize(had + kBlock);
                const std::ptrdiff_t got = file_->Read(block.data() + had, kBlock);
                // A failed read may return a negative number; clamped to 0, it leaves just the
                // bytes that were there before.
                block.resize(had + static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0)));
                if (got <= 0) {
                    return false;
                }
            }
            return true;
        };
        for (std::size_t row = 0; row < rowsInFile_; ++row) {
            // Two steps, since the size of the texts is known only when the row itself is in the
            // block. The first call may also reset `used`, and the second reads it afterwards.
            if (!have(sizeof(PreviewRow)) || !have(sizeof(PreviewRow) + TextsSize(block, used))) {
                return false;
            }
            used += Visit(std::string_view(block).substr(used), 1, visit);
        }
        return true;
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    // Rows travel as raw bytes through append and memcpy, so PreviewRow must not gain a member
    // such as a string.
    static_assert(std::is_trivially_copyable_v<PreviewRow>);

    // Copied out rather than cast, because a row follows texts of any length and so may stand at
    // an unaligned address.
    static PreviewRow RowAt(std::string_view bytes, std::size_t at) {
        PreviewRow row;
        std::memcpy(&row, bytes.data() + at, sizeof row);
        return row;
    }
    static std::size_t TextsSize(std::string_view bytes, std::size_t at) {
        const PreviewRow row = RowAt(bytes, at);
        return std::size_t{row.tagSize} + row.descSize + row.destSize + row.groupSize;
    }
    // The first `count` rows of the bytes, each with its texts (its `text` then 0); the bytes
    // they take.
    template <typename Visitor>
    static std::size_t Visit(std::string_view bytes, std::size_t count, Visitor&& visit) {
        // Nothing here checks the length: the caller makes sure that `count` whole rows are
        // present.
        std::size_t at = 0;
        for (std::size_t i = 0; i < count; ++i) {
            PreviewRow row = RowAt(bytes, at);
            const std::size_t size = TextsSize(bytes, at);
            row.text = 0;
            visit(row, bytes.substr(at + sizeof row, size));
            at += sizeof row + size;
        }
        return at;
    }

    std::unique_ptr<File> file_;
    std::string buffer_;
    std::size_t buffered_ = 0;   // rows in the buffer
    std::size_t rowsInFile_ = 0; // rows the file holds whole
};

// Blank and comment rows have no filter of their own: they show under All and, if they have
// warnings, under WithWarnings.
bool RowMatches(const PreviewRow& row, PreviewFilter filter) {
    switch (filter) {
    case PreviewFilter::All:
        return true;
    case PreviewFilter::New:
        return row.status == LineStatus::New;
    case PreviewFilter::Existing:
        return row.status == LineStatus::Existing;
    case PreviewFilter::Duplicates:
        return row.status == LineStatus::Duplicate;
    case PreviewFilter::WithWarnings:
        return row.warningCount > 0;
    case PreviewFilter::Bad:
        return row.status == LineStatus::Bad;
    }
    return false;
}

void PreviewResult::SpoolTo(std::unique_ptr<File> file) {
    // Refused once rows are in memory, because ForEachRow visits the file first and would put
    // later rows ahead of them.
    if (file != nullptr && rows.empty()) {
        spool_ = std::make_shared<RowSpool>(std::move(file));
    }
}

void PreviewResult::Keep(PreviewRow row, std::initializer_list<std::string_view> texts) {
    if (spool_ != nullptr && !spooling_) {
        // The file took no more: memory takes the rest.
    } else if (spool_ != nullptr) {
        // When Add fails, its Flush has already put this row into `rows` and text_ with the
        // others, so storing it below would double it.
        spooling_ = spool_->Add(row, texts, rows, text_);
        return;
    }
    // The texts must come as tag, description, destination, group: the accessors find each one by
    // adding up the sizes before it.
    row.text = text_.size();
    for (const std::string_view text : texts) {
        text_.append(text);
    }
    rows.push_back(row);
}

void PreviewResult::EndRows() {
    // Without this the rows of the last unfilled block would be missing from both ForEachRow and
    // RowCount.
    if (spool_ != nullptr && spooling_) {
        spooling_ = spool_->Flush(rows, text_);
    }
}

bool PreviewResult::ForEachRow(const std::function<void(const PreviewRow&)>& visit) const {
    bool whole = true;
    if (spool_ != nullptr) {
        // Clears the pointer on every way out, an exception from `visit` included; it would
        // otherwise point at a view that is gone, and the rows in memory would be cut from the
        // wrong text. Visits share this pointer and the file position, so one must end before the
        // next begins.
        struct Visiting {
            const std::string_view*& texts;
            ~Visiting() { texts = nullptr; }
        } visiting{spooledTexts_};
        whole = spool_->Read([&](const PreviewRow& row, std::string_view texts) {
            spooledTexts_ = &texts;
            visit(row);
        });
    }
    // Runs even when the file could not be read back, so a false result can still come with these
    // rows visited.
    for (const PreviewRow& row : rows) {
        visit(row);
    }
    return whole;
}

std::size_t PreviewResult::RowCount() const {
    return (spool_ != nullptr ? spool_->rows() : 0) + rows.size();
}

std::string_view PreviewResult::Tag(const PreviewRow& row) const {
    return Texts().substr(row.text, row.tagSize);
}

std::string_view PreviewResult::Desc(const PreviewRow& row) const {
    return Texts().substr(row.text + row.tagSize, row.descSize);
}

std::string_view PreviewResult::Dest(const PreviewRow& row) const {
    return Texts().substr(row.text + row.tagSize + row.descSize, row.destSize);
}

// With text 100 and sizes 4, 10 and 6, the tag starts at 100, the description at 104, the
// destination at 114 and the group at 120.
std::string_view PreviewResult::GroupText(const PreviewRow& row) const {
    return Texts().substr(row.text + row.tagSize + row.descSize + row.destSize, row.groupSize);
}

// The warnings are never spooled, so this works for a row from the file as well.
std::span<const Warning> PreviewResult::Warnings(const PreviewRow& row) const {
    return std::span<const Warning>(warnings_).subspan(row.firstWarning, row.warningCount);
}

std::string PreviewResult::StatusText(const PreviewRow& row) {
    switch (row.status) {
    case LineStatus::New:
        return std::string(kStatusNew);
    case LineStatus::Existing:
        return std::string(kStatusExisting);
    case LineStatus::Duplicate:
        return DuplicateOfText(row.duplicateOf);
    case LineStatus::Blank:
        return std::string(kStatusBlank);
    case LineStatus::Bad:
        return std::string(kStatusBad);
    case LineStatus::Comment:
        return std::string(kStatusComment);
    }
    return {};
}

// A bad row keeps the line's text where an area keeps its description.
std::string PreviewResult::LineText(const PreviewRow& row, const Charset& charset,
                                    bool glyphs) const {
    if (row.status != LineStatus::Bad) {
        return {};
    }
    const std::string_view text = Desc(row);
    if (fileSet_ != TextSet::Dos) {
        return charset.Utf8FromAnsi(text);
    }
    return glyphs ? charset.DisplayFromOem(text) : charset.TextFromOem(text);
}

// Counts the semicolons in the line's kept text: "a;b" gives "1 semicolon", followed by what was
// expected.
std::string PreviewResult::BadReason(const PreviewRow& row) const {
    if (row.status != LineStatus::Bad) {
        return {};
    }
    if (format == ListFormat::AreaList) {
        return std::string(kBadAreaWithoutTag);
    }
    const std::string_view text = Desc(row);
    return BadSemicolonsText(static_cast<std::int64_t>(std::count(text.begin(), text.end(), ';')));
}

std::string PreviewResult::Describe(const Warning& w, const PreviewRow* row,
                                    const Charset& charset) const {
    return std::string(WarningCodeName(w.code)) + ": " + Explain(w, row, charset);
}

std::string PreviewResult::Explain(const Warning& w, const PreviewRow* row,
                                   const Charset& charset) const {
    // Record texts are DOS text; a group as the list gives it is in the list's set, and the
    // window's number fields are UTF-8.
    std::string_view text;
    TextSet set = TextSet::Dos;
    // Without a row the warning is about an option value, whose text was set by SetRunText.
    if (row == nullptr) {
        text = RunText(w.field);
        const bool stored = w.field == WarningField::Template || w.field == WarningField::Banner ||
                            w.field == WarningField::Desc || w.field == WarningField::Dest;
        set = stored ? TextSet::Dos : TextSet::Utf8;
    } else if (w.field == WarningField::Group) {
        text = GroupText(*row);
        set = fileSet_;
    } else {
        text = w.field == WarningField::Tag    ? Tag(*row)
               : w.field == WarningField::Desc ? Desc(*row)
                                               : Dest(*row);
    }
    if (w.code == WarningCode::DestNotDos) {
        // For this code `to` is a length, not an end: from 3 and to 11 take "MY LONG DIR" out of
        // "C:\MY LONG DIR\".
        text = text.substr(w.from, w.to);
    }
    WarningFacts facts;
    facts.field = w.field;
    // A cut line is limited by the reader, not by the capacity of a field.
    facts.keeps = w.code == WarningCode::LineCut ? ImportFileReader::kMaxLine : Keeps(w.field);
    facts.text = set == TextSet::Dos       ? charset.DisplayFromOem(text)
                 : set == TextSet::Windows ? charset.Utf8FromAnsi(text)
                                           : std::string(text);
    facts.given = w.number;
    // Here `number` is the character, `to` the byte stored for it and `from` how many were
    // replaced, so `given` is set again from `from`.
    if (w.code == WarningCode::CharReplaced) {
        facts.character = Charset::DisplayFromUnicode(static_cast<char32_t>(w.number));
        facts.storedAs = charset.DisplayFromOem(std::string(1, static_cast<char>(w.to)));
        facts.given = w.from;
    } else if (w.code == WarningCode::GroupWrapped) {
        // The warning carries only the number given, so the stored one is worked out again from
        // the text.
        facts.stored = StoredGroup(TextToInt(text));
    } else if (w.code == WarningCode::LimitWrapped) {
        facts.stored = StoredLimit(TextToInt(text));
    } else if (w.code == WarningCode::GroupPlaceholder) {
        facts.text = std::string(kGroupOutOfImportFile);
    } else if (w.code == WarningCode::DescPlaceholder || w.code == WarningCode::DestPlaceholder) {
        // The text so far is what gets stored, so it has to move to storedAs before the
        // placeholder's name replaces it.
        facts.storedAs = facts.text;
        facts.text = std::string(kOutOfImportFile);
    }
    return WarningText(w.code, facts);
}

std::int64_t PreviewResult::WarningsUpTo(std::int64_t line) const {
    const auto after =
        std::upper_bound(warnedLines_.begin(), warnedLines_.end(), line,
                         [](std::int64_t l, const WarnedLine& warned) { return l < warned.line; });
    const std::int64_t ofLines =
        after == warnedLines_.begin() ? 0 : std::prev(after)->warningsSoFar;
    return static_cast<std::int64_t>(runWarnings.size()) + ofLines;
}

std::string_view PreviewResult::RunText(WarningField field) const {
    return runTexts_[Index(field)];
}

// Must be set for each field that a run warning names, or the warning quotes an empty text.
void PreviewResult::SetRunText(WarningField field, std::string_view text) {
    runTexts_[Index(field)].assign(text);
}

} // namespace kbl
