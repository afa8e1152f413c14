// Opening an area database of arbitrary bytes, looking tags up and appending to it.

#include "AreaDatabase.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kbl::Charset charset({1252, 437});
    // The process id keeps fuzz processes running side by side from overwriting each other's file.
    static const std::string name = "kbl-fuzz-" + std::to_string(::getpid()) + ".kbn";
    static const std::string path = "/dev/shm/" + name;
    static const auto directory = kbl::SystemFileSystem().OpenDirectory("/dev/shm");
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    // Only records whose tag fits in 40 bytes are counted, so an overlong tag or a listing that
    // stops early shows up below as a wrong count.
    std::uint64_t listed = 0;
    (void)kbl::ReadAreaRecords(*directory, name, [&listed](const kbl::AreaRecord& r) {
        listed += r.Tag().size() <= 40 ? 1 : 0;
    });
    kbl::AreaDatabase db(charset);
    if (db.Open(*directory, name) == kbl::DbStatus::Ok) {
        // The division drops a partial record at the end: 5170 bytes are 2 records and 100 bytes
        // over.
        if (db.existingRecords() != size / 2535 || listed != db.existingRecords()) {
            throw std::logic_error("record count");
        }
        // The size check comes first because TagOf reads straight from the input, where record 0
        // starts.
        if (size >= 2535 && db.Find(std::string(kbl::TagOf(data))) != kbl::Lookup::Exists) {
            throw std::logic_error("first record's tag not found");
        }
        kbl::AreaRecord record;
        record.SetString(kbl::record::kTag, "FUZZ");
        // Append may only queue the record; Close writes it, so the file is measured after that.
        if (db.Append(record) != kbl::DbStatus::Ok || db.Close() != kbl::DbStatus::Ok) {
            throw std::logic_error("append to a readable database failed");
        }
        if (db.Find("fuzz") != kbl::Lookup::Exists) {
            throw std::logic_error("appended tag not found");
        }
        std::FILE* in = std::fopen(path.c_str(), "rb");
        std::fseek(in, 0, SEEK_END);
        const long after = std::ftell(in);
        std::fclose(in);
        // With 5170 bytes the new record overwrites the 100 left over, giving 3 * 2535 = 7605.
        if (after != static_cast<long>((size / 2535 + 1) * 2535)) {
            throw std::logic_error("append did not land behind the last whole record");
        }
    }
    std::remove(path.c_str());
    return 0;
}
