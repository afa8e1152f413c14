/*
 * Builds a temporary host directory with a generated database and import list, and runs the
 * import, check and preview passes over it. The constructor makes the directory, writes the list
 * once and leaves the database to Reset(). The pass methods open the directory and list anew
 * through Open(), so no pass inherits another's read position. An import appends to the database,
 * so callers need Reset() before each one that is to start from the same records. The destructor
 * deletes the whole directory.
 */
#include "BenchHost.h"

#include "CheckPass.h"
#include "OptionLists.h"
#include "RecordFormat.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace kbl::bench {

namespace {

// Errors become exceptions, so a failing pass ends the measurement instead of yielding a time.
// Questions get yes whatever default the caller offers, so nothing waits for a person.
class Silent : public MessageBoxes {
public:
    void Error(const std::string& text, const std::string& = {}) override {
        throw std::runtime_error(text);
    }
    void Information(const std::string&, const std::string& = {}) override {}
    bool Question(const std::string&, const std::string& = {},
                  DefaultAnswer = DefaultAnswer::Yes) override {
        return true;
    }
    void Remark(const std::string&) override {}
    void ProgramError(const std::string& text, const std::string& = {}) override {
        throw std::runtime_error(text);
    }
};

class NoProgress : public ProgressDisplay {
public:
    void Open() override {}
    void SetHeadline(const std::string&) override {}
    void SetLine(const std::string&) override {}
    void SetBarVisible(bool) override {}
    void SetBarPosition(int) override {}
    void Repaint() override {}
    void Show() override {}
    void Close() override {}
};

// mkdtemp replaces the X's in place, so pattern holds the real name afterwards. Paths are built by
// plain concatenation, which is why the trailing slash is needed.
std::string MakeDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kbl-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp");
    }
    return pattern + "/";
}

// Called while host_ is being initialised: it stores the path in dir_ and hands the same path to
// host_. This works because dir_ is declared before host_ and is already constructed by then.
std::string MakeDirOnce(std::string& dir) {
    return dir = MakeDir();
}

} // namespace

BenchHost::BenchHost(std::int64_t existing, std::int64_t lines, Lines kind)
    : existing_(existing), lines_(lines), kind_(kind), host_(resolver_, MakeDirOnce(dir_)) {
    db_ = dir_ + "FAREAS.KBN";
    list_ = dir_ + "areas.txt";
    std::FILE* list = std::fopen(list_.c_str(), "wb");
    for (std::int64_t i = 0; i < lines; ++i) {
        // Even lines are blank and odd ones fall through to the last branch, so half the list
        // names existing areas.
        if (kind == Lines::BlankOrExisting && i % 2 == 0) {
            std::fputs("   \r\n", list);
        } else if (kind == Lines::EchoListNew) {
            std::fprintf(list, "FILEECHO_%06lld_ARCHIVE  New area %lld\r\n", (long long)i,
                         (long long)i);
        } else if (kind == Lines::AllNew) {
            std::fprintf(list, "NEW%lld;New area %lld;C:\\FILES\\NEW%lld;1\r\n", (long long)i,
                         (long long)i, (long long)i);
        } else {
            const long long tag = existing > 0 ? i % existing : 0;
            std::fprintf(list, "OLD%lld;Old area;C:\\FILES\\OLD%lld;1\r\n", tag, tag);
        }
    }
    std::fclose(list);
    Reset();
}

BenchHost::~BenchHost() {
    std::filesystem::remove_all(dir_);
}

void BenchHost::Reset() {
    // An undo file left by an earlier journalled import must not meet the next one. Removing a
    // file that is not there is no error.
    std::filesystem::remove(dir_ + "KBLUNDO.DAT");
    std::FILE* db = std::fopen(db_.c_str(), "wb");
    std::vector<std::uint8_t> record(record::kSize, 0);
    for (std::int64_t i = 0; i < existing_; ++i) {
        const std::string tag = "OLD" + std::to_string(i);
        // A length byte, then the characters. The buffer is not cleared between records, which
        // works because tags never get shorter as i rises: OLD10 covers all of OLD9.
        record[0] = static_cast<std::uint8_t>(tag.size());
        std::copy(tag.begin(), tag.end(), record.begin() + 1);
        std::fwrite(record.data(), 1, record.size(), db);
    }
    std::fclose(db);
}

ImportPassResult BenchHost::RunImportPass(ProgressDisplay* shown) {
    Silent boxes;
    NoProgress none;
    NeverStop stop;
    ImportContext context{charset_, host_, boxes, shown ? *shown : none, stop};
    ImportPassRequest request{lines_, std::string(kFileTypeDos), ImportOptions::StartValues()};
    if (kind_ == Lines::EchoListNew) {
        request.format = ListFormat::EchoList;
        request.options.CB_OverwriteDest = true;
        request.options.E_Dest = "FILES\\%DOSNAME%"; // under the host directory, looked at
        std::filesystem::create_directories(dir_ + "FILES");
    }
    Opened opened = Open();
    return ImportPass(context, opened.files, *opened.list, request);
}

// The host directory and the list, opened as a run opens them.
BenchHost::Opened BenchHost::Open() const {
    auto files = host_.Open();
    auto list = SystemFileSystem().OpenRead(list_);
    if (!files || !list) {
        throw std::runtime_error("bench host");
    }
    return {std::move(*files), std::move(list)};
}

CheckResult BenchHost::RunCheckPass() {
    Silent boxes;
    NoProgress none;
    NeverStop stop;
    ImportContext context{charset_, host_, boxes, none, stop};
    Opened opened = Open();
    return CheckPass(context, *opened.list);
}

PreviewPassResult BenchHost::RunPreviewPass(ProgressDisplay* shown, bool keepRows) {
    Silent boxes;
    NoProgress none;
    NeverStop stop;
    ImportContext context{charset_, host_, boxes, shown ? *shown : none, stop};
    Opened opened = Open();
    return PreviewPass(context, opened.files, *opened.list,
                       {std::string(kFileTypeDos), ImportOptions::StartValues(), keepRows});
}

ImportPassResult BenchHost::RunImportPassWithJournal() {
    Silent boxes;
    NoProgress none;
    NeverStop stop;
    ImportContext context{charset_, host_, boxes, none, stop};
    Opened opened = Open();
    // Reads the list to its end for its size and hash before the import starts, since the journal
    // is given both when it is constructed.
    HashingReader hashed(*opened.list);
    const auto whole = hashed.Finish(); // what the check pass reads anyway, hashed on the way
    if (!whole) {
        throw std::runtime_error("bench list");
    }
    JournalStart facts;
    facts.list = list_;
    facts.listSize = whole->size;
    facts.listHash = whole->hash;
    ImportJournal journal(opened.files, boxes, true, facts);
    ImportPassRequest request{lines_, std::string(kFileTypeDos), ImportOptions::StartValues()};
    // The request holds only a pointer, so the journal has to outlive the pass.
    request.journal = &journal;
    ImportPassResult result = ImportPass(context, opened.files, *opened.list, request);
    return result;
}

void BenchHost::RunFloor(std::int64_t recordsToWrite) {
    const int fd = ::open(db_.c_str(), O_RDWR);
    std::vector<std::uint8_t> buffer(256 * record::kSize);
    // Reading to the end also leaves the file offset there, so the writes below append to the
    // database.
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    std::vector<std::uint8_t> chunk(64 * record::kSize, 0x20);
    std::int64_t left = recordsToWrite;
    while (left > 0) {
        // Whole chunks of 64 records, then the rest: 130 records go out as 64, 64 and 2.
        const std::int64_t n = std::min<std::int64_t>(left, 64);
        if (::write(fd, chunk.data(), static_cast<std::size_t>(n) * record::kSize) < 0) {
            throw std::runtime_error("write");
        }
        left -= n;
    }
    // Lists that add no areas have a floor of reading alone, with no sync to pay for.
    if (recordsToWrite > 0) {
        ::fsync(fd);
    }
    ::close(fd);
}

} // namespace kbl::bench
