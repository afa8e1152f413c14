#pragma once

// The directories of the areas a run appends: collected while the records go out, made (or,
// in a dry run, planned) once the records are synced, so that the host can file into every
// new area. A destination that cannot be made is no error of the run: it is listed after the
// summary, with the reason.

#include "CodePage.h"
#include "DirectoryCreator.h"
#include "TagIndex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

struct DirectoriesReport {
    std::int64_t created = 0;    // directories made (or that would be)
    std::int64_t notCreated = 0; // destinations that could not be made
    std::string headline;        // "Directories created: K, not created: J"
    // A line per destination not created (and, in a dry run, per directory that would be
    // made), UTF-8, one after another without a final line end.
    std::string lines;
    // The directories really made, as this system's paths, in the order made.
    std::vector<std::string> madeOnDisk;

    // The headline and the lines, as the summary's informative text.
    std::string Detail() const { return lines.empty() ? headline : headline + "\n" + lines; }
};

class NewDirectories {
public:
    NewDirectories(DirectoryCreator& creator, const Charset& charset)
        : creator_(creator), charset_(charset) {}

    // The destination of the append with that ordinal (from 0), as stored.
    void Add(std::string_view dest, std::uint64_t ordinal);

    // The directories Finish would make for the first `written` appends, as this system's
    // paths: what the journal names before they are made. Finish then makes them from this
    // walk, without walking the destinations again.
    std::vector<std::string> Planned(std::uint64_t written);
    // Makes the directories of the first `written` appends, or plans them in a dry run.
    DirectoriesReport Finish(std::uint64_t written, bool dryRun);

private:
    struct Entry {
        std::string dest;
        std::uint64_t ordinal; // of the first append with that destination
        std::optional<DirPlan> plan;
    };
    DirectoryCreator& creator_;
    const Charset& charset_;
    std::vector<Entry> entries_;
    TagIndex seen_; // destinations by their DOS form (a stored one is at most 60 bytes)
};

} // namespace kbl
