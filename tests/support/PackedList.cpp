/*
 * Writes archives through libarchive. Open chooses the format and filter and opens the output
 * file, Add writes one entry's header and lets a callback supply its data, and an explicit close
 * finishes the archive. Errors become exceptions, and the Writer frees the handle when one is
 * thrown.
 */
#include "support/PackedList.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <functional>
#include <memory>
#include <stdexcept>

namespace kbl::test {

namespace {

struct WriterCloser {
    void operator()(struct archive* a) const { archive_write_free(a); }
};
using Writer = std::unique_ptr<struct archive, WriterCloser>;

// libarchive's codes fall as they get worse: ARCHIVE_WARN is -20 and ARCHIVE_FAILED is -25, so a
// warning passes and a failure throws. The error string may be null, which std::runtime_error
// cannot take.
void Check(struct archive* a, int r) {
    if (r < ARCHIVE_WARN) {
        throw std::runtime_error(archive_error_string(a) ? archive_error_string(a) : "archive");
    }
}

Writer Open(const std::string& path, Packing packing) {
    Writer a(archive_write_new());
    switch (packing) {
    case Packing::Zip:
        Check(a.get(), archive_write_set_format_zip(a.get()));
        break;
    case Packing::SevenZip:
        Check(a.get(), archive_write_set_format_7zip(a.get()));
        break;
    case Packing::Tar:
        Check(a.get(), archive_write_set_format_pax_restricted(a.get()));
        break;
    case Packing::Gzip:
        // The raw format adds no header of its own, so what the filter compresses is the entry's
        // bytes alone.
        Check(a.get(), archive_write_set_format_raw(a.get()));
        Check(a.get(), archive_write_add_filter_gzip(a.get()));
        break;
    case Packing::Xz:
        Check(a.get(), archive_write_set_format_raw(a.get()));
        Check(a.get(), archive_write_add_filter_xz(a.get()));
        break;
    case Packing::Bzip2:
        Check(a.get(), archive_write_set_format_raw(a.get()));
        Check(a.get(), archive_write_add_filter_bzip2(a.get()));
        break;
    }
    // Format and filter must be set by now, because opening builds the output chain from them.
    Check(a.get(), archive_write_open_filename(a.get(), path.c_str()));
    return a;
}

// The size goes into the header ahead of the data, so the callback must write exactly that many
// bytes.
void Add(struct archive* a, const std::string& name, std::uint64_t size,
         const std::function<void(struct archive*)>& data) {
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                   archive_entry_free);
    archive_entry_set_pathname(entry.get(), name.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(size));
    Check(a, archive_write_header(a, entry.get()));
    data(a);
}

} // namespace

void WritePacked(const std::string& path, Packing packing,
                 const std::vector<std::pair<std::string, std::string>>& files) {
    Writer a = Open(path, packing);
    for (const auto& file : files) {
        const std::string& content = file.second;
        // Add runs the callback before it returns, so the captured reference stays valid.
        Add(a.get(), file.first, content.size(), [&content](struct archive* w) {
            if (!content.empty() && archive_write_data(w, content.data(), content.size()) !=
                                        static_cast<la_ssize_t>(content.size())) {
                throw std::runtime_error("archive data");
            }
        });
    }
    // Closing writes what is still buffered and any end records. The deleter would close too, but
    // its result is dropped, so a failure there would go unnoticed.
    Check(a.get(), archive_write_close(a.get()));
}

void WriteBombGzip(const std::string& path, std::uint64_t bytes) {
    Writer a = Open(path, Packing::Gzip);
    Add(a.get(), "zeros", bytes, [bytes](struct archive* w) {
        // One block of 1 MiB is written repeatedly, so memory use does not grow with the size
        // asked for: 2.5 MiB goes out as 1, 1 and 0.5 MiB.
        const std::string block(1 << 20, 'x');
        for (std::uint64_t left = bytes; left > 0;) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
            if (archive_write_data(w, block.data(), n) != static_cast<la_ssize_t>(n)) {
                throw std::runtime_error("archive data");
            }
            left -= n;
        }
    });
    Check(a.get(), archive_write_close(a.get()));
}

} // namespace kbl::test
