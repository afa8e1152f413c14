#pragma once

// Packed lists made at run time with the archive library, so that no binary fixture is kept:
// an archive of files (zip, 7z, tar) or one stream compressed whole (gzip, xz, bzip2).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kbl::test {

enum class Packing { Zip, SevenZip, Tar, Gzip, Xz, Bzip2 };

// `files`: names and contents; a stream compressed whole takes exactly one, and its name is
// not kept.
void WritePacked(const std::string& path, Packing packing,
                 const std::vector<std::pair<std::string, std::string>>& files);

// `bytes` bytes of one letter compressed with gzip: a tiny file that unpacks to far more.
void WriteBombGzip(const std::string& path, std::uint64_t bytes);

} // namespace kbl::test
