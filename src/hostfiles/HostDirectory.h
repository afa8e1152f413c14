#pragma once

// The host directory and the files the host's programs coordinate through there: the busy
// flag that keeps them apart and the area index the host rebuilds after a change.

#include "platform/MessageBoxes.h"
#include "platform/PathResolver.h"

#include <optional>
#include <string>
#include <string_view>

namespace kbl {

inline constexpr std::string_view kBusyFileName = "KOBRAN.BSY";
inline constexpr std::string_view kAreaFileName = "FAREAS.KBN";
inline constexpr std::string_view kIndexFileName = "FAREAS.IDX";
inline constexpr std::string_view kBusyFileContent = "Written by KOBLDR\r\n";

// True when the path names an existing directory; 'C:\KOBRAN\' and 'C:\KOBRAN' answer alike,
// and a drive alone ('C:') stands for its root.
[[nodiscard]] bool HostDirectoryExists(const PathResolver& resolver, std::string_view path);

class HostDirectory {
public:
    // hostPath is the setting as given, ending in a separator when not empty.
    HostDirectory(const PathResolver& resolver, std::string hostPath)
        : resolver_(resolver), hostPath_(std::move(hostPath)) {}

    const std::string& hostPath() const { return hostPath_; }
    [[nodiscard]] bool Exists() const { return HostDirectoryExists(resolver_, hostPath_); }

    // The host file of that name: the existing entry it matches, else nothing.
    std::optional<std::string> Find(std::string_view fileName) const;
    // Where to create it: the matching entry if there is one, else the name as spelt.
    std::optional<std::string> CreateTarget(std::string_view fileName) const;

    FileSystem& fs() const { return resolver_.fs(); }
    const PathResolver& resolver() const { return resolver_; }

private:
    const PathResolver& resolver_;
    std::string hostPath_;
};

// The busy flag of one run. Release deletes exactly the file Acquire created.
class BusyFlag {
public:
    BusyFlag(const HostDirectory& host, MessageBoxes& boxes) : host_(host), boxes_(boxes) {}
    ~BusyFlag();
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

    // False (after its message) when the flag exists or cannot be written.
    [[nodiscard]] bool Acquire();
    void Release();

private:
    const HostDirectory& host_;
    MessageBoxes& boxes_;
    std::optional<std::string> created_;
};

void RemoveAreaIndex(const HostDirectory& host, MessageBoxes& boxes);

} // namespace kbl
