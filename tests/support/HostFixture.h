#pragma once

// A temporary host directory with everything a run needs: code pages, file-name mapping,
// recording message boxes and progress, and a file system that can be told to fail.

#include "CodePage.h"
#include "HostDirectory.h"
#include "ImportContext.h"
#include "ImportRun.h"
#include "PathResolver.h"
#include "PreviewPass.h"
#include "support/FaultyFileSystem.h"
#include "support/Recorders.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace kbl::test {

// A run of the named import file (an ASCII name: the same in the window and on disk).
inline RunRequest Request(const std::string& name, const std::string& fileType = "DOS ASCII",
                          const ImportOptions& options = ImportOptions::StartValues()) {
    RunRequest request;
    request.importFileAnsi = name;
    request.importFileOnDisk = name;
    request.fileType = fileType;
    request.options = options;
    return request;
}

class HostFixture {
public:
    explicit HostFixture(CodePagePair pages = {1252, 437}, DriveMap drives = {})
        : charset(pages), fs(SystemFileSystem()), resolver(fs, std::move(drives)),
          host(resolver, dir.hostPath()), context{charset, host, boxes, progress, stop} {}

    std::string Path(const std::string& name) const { return dir / name; }
    void WriteDatabase(const std::vector<std::string>& tags);
    std::vector<std::uint8_t> DatabaseBytes() const { return ReadBytes(Path("FAREAS.KBN")); }
    // The record at index i of the database, as bytes.
    std::vector<std::uint8_t> Record(std::size_t i) const;
    std::size_t RecordCount() const { return DatabaseBytes().size() / 2535; }
    // The preview pass over the list `name` of the host directory, handed over as a run opens
    // them. Throws when the fixture itself is not there.
    PreviewPassResult PreviewList(const std::string& name, const std::string& fileType,
                                  const ImportOptions& options, bool keepRows = true);
    PreviewPassResult PreviewList(const std::string& name, const PreviewPassRequest& request);

    TempDir dir;
    Charset charset;
    FaultyFileSystem fs;
    PathResolver resolver;
    HostDirectory host;
    RecordingBoxes boxes;
    RecordingProgress progress;
    ScriptedStop stop;
    ImportContext context;
};

} // namespace kbl::test
