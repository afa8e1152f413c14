#pragma once

// Makes the directories the host's destinations name ('C:\FILES\PCUTIL\') on this system's
// disk, as mkdir -p would, with the same mapping as file names: a drive letter through the
// drive table, a path without one under the host directory, '\' and '/' both separators, and
// each component matched by its DOS form, so 'FILES' finds 'files'. New directories are spelt
// as the destination spells them.
//
// Destinations come from outside input, so creation keeps to its place: a . or .. component,
// a path from the root without a drive, or a name no file name can hold is refused before
// anything is touched, and every component is opened with O_NOFOLLOW from the descriptor of
// the one before, starting at the drive's (or the host) directory, so a symbolic link in the
// way stops creation instead of leading it elsewhere. The directories a run walks into that
// were there are held for its later destinations, so each is opened and looked at once per
// run, and one replaced meanwhile does not move them. Nor does a destination become the host
// directory itself or a directory named as one of the host's files there (FAREAS.IDX).

#include "CodePage.h"
#include "DirProblem.h"
#include "DirectoryForms.h"
#include "PathResolver.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kbl {

// Where Plan left a destination, so that Create can go on from there instead of walking it
// again. Only the creator that planned it can carry it out.
struct DirPlan {
    static constexpr std::uint32_t kWalk = UINT32_MAX;        // walk it anew
    static constexpr std::uint32_t kNothing = UINT32_MAX - 1; // all there: nothing to make
    std::uint32_t start = kWalk; // the directory its first missing component goes into
    std::uint32_t from = 0;      // that component, counted from 0
    // The first component this destination planned itself; those from `from` up to it were
    // planned by earlier destinations.
    std::uint32_t own = 0;
};

struct DirOutcome {
    DirProblem problem = DirProblem::None;
    // The destination up to the component the problem concerns, as given.
    std::string at;
    char drive = 0;                // the destination's drive letter, upper case; 0 for none
    int error = 0;                 // errno, for CannotCreate
    std::vector<std::string> made; // directories made (or that would be), as given: "C:\FILES\X"
    // The directories really made, as this system's paths ("/srv/dos/c/FILES/X").
    std::vector<std::string> madeOnDisk;
    // Planned: the directories Create would make, as this system's paths.
    std::vector<std::string> plannedOnDisk;
    DirPlan plan; // Planned: for Create

    bool ok() const { return problem == DirProblem::None; }
};

class DirectoryCreator {
public:
    // hostDirectory: the host directory, for destinations without a drive: its name, and a
    // descriptor on it that the creator takes over (walks start there, so a host directory
    // renamed or replaced meanwhile cannot move them); an empty name and -1 when there is none.
    DirectoryCreator(DriveMap drives, std::string hostDirectory, int hostDescriptor,
                     const Charset& charset);
    ~DirectoryCreator();
    DirectoryCreator(const DirectoryCreator&) = delete;
    DirectoryCreator& operator=(const DirectoryCreator&) = delete;

    // Creates what is missing of the destination's directories, mode 0777 less the umask.
    DirOutcome Create(std::string_view dest);
    // The same for a destination this creator planned, going on from where the plan left it:
    // from the directory its first missing component goes into, which the creator holds, so
    // the walk there is not made again and cannot be led elsewhere meanwhile.
    DirOutcome Create(std::string_view dest, const DirPlan& plan);
    // What Create would do, making nothing; directories planned by earlier calls count as
    // made, so each is planned once.
    DirOutcome Plan(std::string_view dest);
    // Makes the directories made so far durable: each one's parent synced once, so that a
    // power cut cannot lose them while the records naming them stay. The destructor does it
    // too.
    void SyncMade();
    // Whether the directory the DOS path names exists and holds an entry of that name, matched
    // by its DOS form; false when the directory cannot be reached the safe way. Each directory
    // is looked at once, as it is then, so asking about many names costs no more reading.
    bool Holds(std::string_view directory, std::string_view name);

private:
    struct Part {
        std::string name; // as a file name: UTF-8
        std::size_t end;  // where the component ends in the destination
        std::uint32_t index;
    };
    struct Target {
        DirOutcome outcome;
        // The drive's or the host directory: the path the creator keeps.
        const std::string* place = nullptr;
        bool inHost = false;
        std::vector<Part> parts;
    };
    class Fd;
    // A directory that plans go on from: held by the creator, with its walk's key and path.
    struct Start {
        int fd;
        std::string key;
        std::string onDisk;
        std::uint32_t listing;
    };

    Target Parse(std::string_view dest) const;
    // Where the component is among its target's.
    static std::uint32_t Index(const Part& part) { return part.index; }
    // The descriptor the creator holds on the target's drive or host directory, or -1.
    int PlaceOf(const Target& target);
    // A new descriptor on the target's drive or host directory, or -1.
    int OpenPlace(const Target& target);
    // The directory `entry` of the one open as `parent`, known as `key`: held by the creator
    // when `hold` (one that was there before), else by `owned`, which lets go of the parent it
    // held; -1 (errno set) when it cannot be opened without following a link.
    int Enter(int parent, const std::string& key, const std::string& entry, bool hold, Fd& owned);
    DirOutcome Run(std::string_view dest, bool make);
    DirOutcome Walk(std::string_view dest, bool make);
    // The number of a planned directory that components are planned in.
    std::uint32_t PlannedNumber(const std::string& key);
    // Carries out a plan whose start is known: the components from its first missing one.
    DirOutcome Carry(std::string_view dest, const DirPlan& plan);
    // The directory `entry`, just made (or found made) in the one open as `parent`, known to
    // the plans as `key`; as Enter.
    int EnterMade(int parent, const std::string& key, const std::string& entry, Fd& owned);
    // The plan's start for a walk that found its first missing component in `fd`.
    std::uint32_t StartOf(int fd, const std::string& key, const std::string& onDisk,
                          std::uint32_t listing);
    // Whether the entry `name` of the directory known as `key` is one the creator holds.
    bool IsHeld(const std::string& key, const std::string& name);
    // The entry of the directory (open as fd, cached as `key`) that the name matches; when
    // none does, `listing` is the number of the directory's listing.
    std::optional<std::string> Match(int fd, const std::string& key, const std::string& name,
                                     std::uint32_t& listing);
    // The number of the directory's listing, read now when it is not yet.
    std::uint32_t Listing(int fd, const std::string& key);
    // Plans carried out made directories in the listed one: its listing is read again before
    // it next answers that a name is missing.
    void Outdate(std::uint32_t listing);
    bool IsOutdated(std::uint32_t listing) const;
    void Reread(int fd, std::uint32_t listing);
    // The number of the listing of the directory the DOS path names, read now when it is not.
    std::optional<std::uint32_t> Reach(std::string_view directory);

    // Whether the descriptor is on the host directory, however it was reached.
    bool IsHostDirectory(int fd) const;
    // A directory was made in the one open as `parent` (its listing's key): held for SyncMade.
    void NoteMadeIn(int parent, const std::string& key);
    // Parents held open for SyncMade at most; more are synced at once.
    static constexpr std::size_t kDirectoriesHeldForSync = 64;

    DriveMap drives_;
    std::string hostDirectory_;
    int hostDescriptor_;
    std::optional<std::pair<dev_t, ino_t>> hostIdentity_;
    std::map<char, int> driveDescriptors_; // each drive's directory, opened at its first use
    const Charset& charset_;
    // Per directory walked (its place and entries as a key): the number of its listing, in
    // which each DOS form leads to the first entry, in byte order, of that form. Kept for the
    // batch, and told of what this creator made; flat, since an import may make a hundred
    // thousand directories in one.
    std::unordered_map<std::string, std::uint32_t> listings_;
    DirectoryForms forms_;
    std::vector<bool> outdated_; // by listing
    // What was planned: by the number of the directory it goes in (a listing's, or one of
    // plannedParents_ for a directory planned itself).
    DirectoryForms planned_;
    std::unordered_map<std::string, std::uint32_t> plannedParents_;
    std::uint32_t numbers_ = 0; // numbers given to listings and planned parents
    std::vector<Start> starts_;
    std::unordered_map<std::uint32_t, std::uint32_t> startOfListing_;
    // Directories made (or found made) while carrying out plans, held for the plans after
    // them that go through them; by their key in the plans.
    std::map<std::string, int> madeHeld_;
    std::map<std::string, int> toSync_; // listing key to a descriptor of its own
    // The directories walked into that were there before, by their listing's key.
    static constexpr std::size_t kHeldDirectories = 128;
    std::unordered_map<std::string, int> held_;
    std::map<std::string, std::optional<std::uint32_t>, std::less<>> reached_; // for Holds
    // Scratch keys and paths of the walks and plans, kept from one destination to the next so
    // that they keep their room.
    std::string parentKey_;
    std::string heldKey_;
    std::string walkKey_;
    std::string walkOnDisk_;
    std::string carryKey_;
    std::string carryListKey_;
    std::string carryOnDisk_;
};

} // namespace kbl
