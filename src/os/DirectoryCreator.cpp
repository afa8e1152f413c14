#include "DirectoryCreator.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kbl {

namespace {

constexpr int kOpenComponent = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t kNewDirectoryMode = 0777; // less the umask, as mkdir -p makes them

bool IsControl(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

// Why the entry could not be opened as a directory without following a link.
DirProblem Blocked(int dirFd, const std::string& entry, int openError, int& error) {
    struct stat st {};
    if (::fstatat(dirFd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            return DirProblem::SymbolicLink;
        }
        if (!S_ISDIR(st.st_mode)) {
            return DirProblem::NotADirectory;
        }
    }
    error = openError;
    return DirProblem::CannotCreate;
}

// The path walked so far, one component longer.
void AppendComponent(std::string& onDisk, const std::string& name) {
    if (onDisk.empty() || onDisk.back() != '/') {
        onDisk += '/';
    }
    onDisk += name;
}

enum class MadeNow { Yes, WasThere, Failed };

// Makes the directory `entry` in the one open as `parent`; a failure other than finding it
// there already is said in `out`, for the destination up to `at`.
MadeNow MakeDirectory(int parent, const std::string& entry, std::string_view at, DirOutcome& out) {
    if (::mkdirat(parent, entry.c_str(), kNewDirectoryMode) == 0) {
        return MadeNow::Yes;
    }
    if (errno == EEXIST) {
        return MadeNow::WasThere;
    }
    out.problem = DirProblem::CannotCreate;
    out.error = errno;
    out.at = std::string(at);
    return MadeNow::Failed;
}

// After an open of `entry` in `parent` failed: why, said in `out`.
void CannotEnter(int parent, const std::string& entry, std::string_view at, DirOutcome& out) {
    const int openError = errno;
    out.problem = Blocked(parent, entry, openError, out.error);
    out.at = std::string(at);
}

// The names the host and KBL keep in the host directory, as DOS forms: the area files
// (FAREAS.*), the busy flag and the one being made, and the undo journal with its companions.
// A directory of such a name would stand where those files must go.
bool IsHostFileName(std::string_view form) {
    constexpr std::string_view kWholeNames[] = {"KOBRAN.BSY"};
    constexpr std::string_view kStems[] = {"FAREAS", "KBLUNDO", "KBLBSY"};
    for (std::string_view name : kWholeNames) {
        if (form == name) {
            return true;
        }
    }
    const std::string_view stem = form.substr(0, form.find('.'));
    for (std::string_view name : kStems) {
        if (stem == name) {
            return true;
        }
    }
    return false;
}

} // namespace

// A descriptor of a walk's own, closed when it lets go of it.
class DirectoryCreator::Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(-1); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void Reset(int fd) {
        if (fd_ >= 0) {
            (void)::close(fd_); // a directory read from: nothing to lose
        }
        fd_ = fd;
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

DirectoryCreator::DirectoryCreator(DriveMap drives, std::string hostDirectory, int hostDescriptor,
                                   const Charset& charset)
    : drives_(std::move(drives)), hostDirectory_(std::move(hostDirectory)),
      hostDescriptor_(hostDescriptor), charset_(charset) {
    struct stat st {};
    if (hostDescriptor_ >= 0 && ::fstat(hostDescriptor_, &st) == 0) {
        hostIdentity_ = {st.st_dev, st.st_ino};
    }
}

bool DirectoryCreator::IsHostDirectory(int fd) const {
    struct stat st {};
    return hostIdentity_ && ::fstat(fd, &st) == 0 &&
           std::pair(st.st_dev, st.st_ino) == *hostIdentity_;
}

DirectoryCreator::~DirectoryCreator() {
    SyncMade();
    if (hostDescriptor_ >= 0) {
        (void)::close(hostDescriptor_); // a directory read from: nothing to lose
    }
    for (const auto& [drive, fd] : driveDescriptors_) {
        if (fd >= 0) {
            (void)::close(fd); // the same
        }
    }
    for (const auto& [key, fd] : held_) {
        (void)::close(fd); // the same
    }
    for (const auto& [key, fd] : madeHeld_) {
        (void)::close(fd); // the same
    }
}

// A drive's directory is opened once, at its first destination, like the host directory: the
// run's destinations on one drive all start from that one directory.
int DirectoryCreator::PlaceOf(const Target& target) {
    if (target.inHost) {
        return hostDescriptor_;
    }
    auto [it, added] = driveDescriptors_.try_emplace(target.outcome.drive, -1);
    if (added) {
        it->second = ::open(target.place->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    return it->second;
}

int DirectoryCreator::OpenPlace(const Target& target) {
    const int place = PlaceOf(target);
    return place >= 0 ? ::fcntl(place, F_DUPFD_CLOEXEC, 0) : -1;
}

// Directories that were there before a walk are held for the walks after it: destinations
// side by side cost no open, no look and no close of their common parents, and a parent
// replaced under the run is not walked into anew. Past kHeldDirectories a walk holds what it
// opens alone.
int DirectoryCreator::Enter(int parent, const std::string& key, const std::string& entry, bool hold,
                            Fd& owned) {
    if (hold) {
        const auto held = held_.find(key);
        if (held != held_.end()) {
            owned.Reset(-1);
            return held->second;
        }
    }
    const int next = ::openat(parent, entry.c_str(), kOpenComponent);
    if (next < 0) {
        return -1;
    }
    if (hold && held_.size() < kHeldDirectories) {
        held_.emplace(key, next);
        owned.Reset(-1);
    } else {
        owned.Reset(next);
    }
    return next;
}

DirectoryCreator::Target DirectoryCreator::Parse(std::string_view dest) const {
    Target target;
    DirOutcome& out = target.outcome;
    std::size_t start = 0;
    if (HasDriveLetter(dest)) {
        out.drive = static_cast<char>(dest[0] >= 'a' ? dest[0] - 32 : dest[0]);
        const auto drive = drives_.find(out.drive);
        if (drive == drives_.end()) {
            out.problem = DirProblem::DriveNotMapped;
            out.at = dest.substr(0, 2);
            return target;
        }
        target.place = &drive->second;
        start = 2;
    } else if (!dest.empty() && IsPathSeparator(dest.front())) {
        out.problem = DirProblem::LeavesPlace;
        return target;
    } else if (hostDirectory_.empty() || hostDescriptor_ < 0) {
        out.problem = DirProblem::NoHostDirectory;
        return target;
    } else {
        target.place = &hostDirectory_;
        target.inHost = true;
    }
    for (std::size_t i = start; i <= dest.size(); ++i) {
        if (i < dest.size() && !IsPathSeparator(dest[i])) {
            continue;
        }
        const std::string_view component = dest.substr(start, i - start);
        start = i + 1;
        if (component.empty()) {
            continue;
        }
        auto fail = [&](DirProblem problem) {
            out.problem = problem;
            out.at = dest.substr(0, i);
            target.parts.clear();
            return target;
        };
        if (component == "." || component == "..") {
            return fail(DirProblem::DotComponent);
        }
        auto name = charset_.Utf8FromOem(component);
        if (!name || std::any_of(component.begin(), component.end(), IsControl)) {
            return fail(DirProblem::InvalidName);
        }
        target.parts.push_back(
            {std::move(*name), i, static_cast<std::uint32_t>(target.parts.size())});
    }
    return target;
}

std::uint32_t DirectoryCreator::Listing(int fd, const std::string& key) {
    const auto [it, added] = listings_.try_emplace(key, numbers_);
    if (added) {
        ++numbers_;
        for (const auto& name : ListDirectoryAt(fd)) {
            forms_.Add(it->second, PathResolver::DosForm(name), name); // the first of a form wins
        }
    }
    return it->second;
}

bool DirectoryCreator::IsOutdated(std::uint32_t listing) const {
    return listing < outdated_.size() && outdated_[listing];
}

void DirectoryCreator::Outdate(std::uint32_t listing) {
    if (outdated_.size() <= listing) {
        outdated_.resize(listing + 1);
    }
    outdated_[listing] = true;
}

void DirectoryCreator::Reread(int fd, std::uint32_t listing) {
    for (const auto& name : ListDirectoryAt(fd)) {
        forms_.Add(listing, PathResolver::DosForm(name), name); // those known keep their entry
    }
    outdated_[listing] = false;
}

std::optional<std::string> DirectoryCreator::Match(int fd, const std::string& key,
                                                   const std::string& name,
                                                   std::uint32_t& listing) {
    // A directory read before answers from its listing (told of what this creator made, or
    // read again after plans made directories in it); only an entry of the very name beside
    // another spelling of its form is looked for.
    const auto cached = listings_.find(key);
    if (cached != listings_.end()) {
        listing = cached->second;
        const std::string form = PathResolver::DosForm(name);
        auto found = forms_.Find(listing, form);
        if (!found && IsOutdated(listing)) {
            Reread(fd, listing);
            found = forms_.Find(listing, form);
        }
        if (!found || *found == name) {
            return found;
        }
    }
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return name; // an entry of the very name comes first
    }
    listing = Listing(fd, key);
    return forms_.Find(listing, PathResolver::DosForm(name));
}

void DirectoryCreator::NoteMadeIn(int parent, const std::string& key) {
    if (toSync_.count(key) != 0) {
        return;
    }
    if (toSync_.size() >= kDirectoriesHeldForSync) {
        SyncMade();
    }
    const int copy = ::fcntl(parent, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        (void)::fsync(parent);
        return;
    }
    toSync_.emplace(key, copy);
}

void DirectoryCreator::SyncMade() {
    for (const auto& [key, fd] : toSync_) {
        (void)::fsync(fd); // a directory that cannot be synced still holds what was made
        (void)::close(fd);
    }
    toSync_.clear();
}

bool DirectoryCreator::IsHeld(const std::string& key, const std::string& name) {
    heldKey_.assign(key);
    heldKey_ += '/';
    heldKey_ += name;
    return held_.contains(heldKey_);
}

// A plan goes on from a directory the creator keeps open for the run: the drive's or the host
// directory, or one it holds. From one it opened for the walk alone, the plan walks anew.
std::uint32_t DirectoryCreator::StartOf(int fd, const std::string& key, const std::string& onDisk,
                                        std::uint32_t listing) {
    const auto [it, added] =
        startOfListing_.try_emplace(listing, static_cast<std::uint32_t>(starts_.size()));
    if (added) {
        starts_.push_back({fd, key, onDisk, listing});
    }
    return it->second;
}

std::uint32_t DirectoryCreator::PlannedNumber(const std::string& key) {
    const auto [it, added] = plannedParents_.try_emplace(key, numbers_);
    if (added) {
        ++numbers_;
    }
    return it->second;
}

DirOutcome DirectoryCreator::Run(std::string_view dest, bool make) {
    DirOutcome out = Walk(dest, make);
    if (!out.ok()) {
        out.plan.start = DirPlan::kWalk; // walked again, to say the same
    }
    return out;
}

DirOutcome DirectoryCreator::Walk(std::string_view dest, bool make) {
    Target target = Parse(dest);
    DirOutcome out = std::move(target.outcome);
    if (!out.ok()) {
        return out;
    }
    int fd = PlaceOf(target);
    if (fd < 0) {
        out.problem = DirProblem::PlaceMissing;
        return out;
    }
    Fd owned; // the directory walked into when the creator does not hold it
    // Keys for the listings: the place, then the entries as found, so that two spellings of one
    // directory share a listing.
    std::string& key = walkKey_; // scratch, as the other keys
    key.assign(*target.place);
    std::string& onDisk = walkOnDisk_; // the path walked so far, as the entries are spelt
    onDisk.assign(*target.place);
    bool missing = false;
    std::uint32_t listing = 0; // of the directory the first missing component goes in
    out.plan.start = DirPlan::kNothing;
    // Whatever way the destination goes (a drive mapped onto the host directory or above it),
    // it must not become the host directory or take the name of one of its files.
    auto hostFile = [&](std::string at) {
        out.problem = DirProblem::HostFile;
        out.at = std::move(at);
        return out;
    };
    for (const Part& part : target.parts) {
        const std::string_view at = dest.substr(0, part.end);
        std::string entry = part.name;
        if (!missing && IsHostFileName(PathResolver::DosForm(part.name)) && IsHostDirectory(fd)) {
            return hostFile(std::string(at));
        }
        bool firstMissing = false;
        if (!missing && !IsHeld(key, part.name)) { // held: found so before
            if (auto found = Match(fd, key, part.name, listing)) {
                entry = std::move(*found);
            } else {
                missing = firstMissing = true;
            }
        }
        if (firstMissing && !make) {
            const bool keptOpen = fd != owned.get();
            out.plan.start = keptOpen ? StartOf(fd, key, onDisk, listing) : DirPlan::kWalk;
            out.plan.from = Index(part);
            out.plan.own = static_cast<std::uint32_t>(target.parts.size());
        }
        // What a planned component goes in: the listed directory, or one planned itself.
        const std::uint32_t plannedIn =
            missing && !firstMissing && !make ? PlannedNumber(key) : listing;
        parentKey_.assign(key); // kept from one destination to the next: no allocation each time
        const std::string& parentKey = parentKey_;
        const std::string form = missing ? PathResolver::DosForm(entry) : std::string();
        key += '/';
        key += missing ? form : entry;
        const bool plannedBefore = missing && !make && !planned_.Add(plannedIn, form, entry);
        if (plannedBefore) {
            entry = *planned_.Find(plannedIn, form); // spelt as the first to plan it spelt it
        }
        AppendComponent(onDisk, entry);
        if (missing && !make) {
            if (!plannedBefore) {
                out.plan.own = std::min(out.plan.own, Index(part));
                out.made.emplace_back(at);
                out.plannedOnDisk.push_back(onDisk);
            }
            continue;
        }
        if (missing) {
            const MadeNow made = MakeDirectory(fd, entry, at, out);
            if (made == MadeNow::Failed) {
                return out;
            }
            if (made == MadeNow::Yes) {
                NoteMadeIn(fd, parentKey);
                out.made.emplace_back(at);
                out.madeOnDisk.push_back(onDisk);
                forms_.Add(Listing(fd, parentKey), form, entry);
                if (&part == &target.parts.back()) {
                    break; // just made: nothing to descend into
                }
            }
        }
        const int next = Enter(fd, key, entry, !missing, owned);
        if (next < 0) {
            CannotEnter(fd, entry, at, out);
            return out;
        }
        fd = next;
    }
    if (!missing && IsHostDirectory(fd)) {
        return hostFile(std::string(dest));
    }
    return out;
}

DirOutcome DirectoryCreator::Create(std::string_view dest) {
    return Run(dest, true);
}

DirOutcome DirectoryCreator::Plan(std::string_view dest) {
    return Run(dest, false);
}

DirOutcome DirectoryCreator::Create(std::string_view dest, const DirPlan& plan) {
    if (plan.start == DirPlan::kNothing) {
        return {};
    }
    if (plan.start >= starts_.size()) {
        return Create(dest);
    }
    return Carry(dest, plan);
}

// Made directories the plans after go through are held, as those found are by walks, so that
// a hundred destinations under one new directory make it once and open it once.
int DirectoryCreator::EnterMade(int parent, const std::string& key, const std::string& entry,
                                Fd& owned) {
    const int next = ::openat(parent, entry.c_str(), kOpenComponent);
    if (next >= 0 && madeHeld_.size() < kHeldDirectories && madeHeld_.emplace(key, next).second) {
        owned.Reset(-1);
    } else if (next >= 0) {
        owned.Reset(next);
    }
    return next;
}

DirOutcome DirectoryCreator::Carry(std::string_view dest, const DirPlan& plan) {
    Target target = Parse(dest);
    DirOutcome out = std::move(target.outcome);
    const Start& start = starts_[plan.start];
    int fd = start.fd;
    std::optional<std::uint32_t> listing = start.listing; // of the directory made in
    std::uint32_t plannedIn = start.listing;
    std::string& key = carryKey_;
    key.assign(start.key);
    // The key a walk reads the directory's listing under: the entries as they are spelt.
    std::string& listKey = carryListKey_;
    listKey.assign(start.key);
    std::string& onDisk = carryOnDisk_;
    onDisk.assign(start.onDisk);
    Fd owned;
    // Entered a directory: its listing, if a walk or Holds read it, is read again when next
    // asked, since this may make directories in it.
    const auto entered = [&](int next, const std::string& name) {
        fd = next;
        listKey += '/';
        listKey += name;
        const auto read = listings_.find(listKey);
        listing = read != listings_.end() ? std::optional(read->second) : std::nullopt;
    };
    for (std::size_t i = plan.from; i < target.parts.size(); ++i) {
        const Part& part = target.parts[i];
        const bool last = i + 1 == target.parts.size();
        const std::string_view at = dest.substr(0, part.end);
        const std::string form = PathResolver::DosForm(part.name);
        // One an earlier destination planned is made as that one spelt it, as a walk after it
        // would have found it.
        const std::string name =
            i < plan.own ? planned_.Find(plannedIn, form).value_or(part.name) : part.name;
        parentKey_.assign(key);
        key += '/';
        key += form;
        if (i < plan.own) {
            const auto parent = plannedParents_.find(key);
            plannedIn = parent != plannedParents_.end() ? parent->second : plannedIn;
        }
        AppendComponent(onDisk, name);
        if (const auto made = madeHeld_.find(key); made != madeHeld_.end()) {
            if (last) {
                break; // made for an earlier destination
            }
            owned.Reset(-1);
            entered(made->second, name);
            continue;
        }
        const MadeNow made = MakeDirectory(fd, name, at, out);
        if (made == MadeNow::Failed) {
            return out;
        }
        if (made == MadeNow::Yes) {
            NoteMadeIn(fd, parentKey_);
            out.made.emplace_back(at);
            out.madeOnDisk.push_back(onDisk);
            if (listing) {
                Outdate(*listing); // read again if a walk comes by: cheaper than a note each
            }
            if (last) {
                break; // just made: nothing to descend into
            }
        }
        const int next = EnterMade(fd, key, name, owned);
        if (next < 0) {
            CannotEnter(fd, name, at, out);
            return out;
        }
        entered(next, name);
    }
    return out;
}

std::optional<std::uint32_t> DirectoryCreator::Reach(std::string_view directory) {
    const Target target = Parse(directory);
    if (!target.outcome.ok()) {
        return std::nullopt;
    }
    Fd fd(OpenPlace(target));
    std::string key = *target.place;
    for (const Part& part : target.parts) {
        std::uint32_t listing = 0;
        const auto entry = fd.ok() ? Match(fd.get(), key, part.name, listing) : std::nullopt;
        if (!entry) {
            return std::nullopt;
        }
        fd.Reset(::openat(fd.get(), entry->c_str(), kOpenComponent));
        key += '/';
        key += *entry;
    }
    if (!fd.ok()) {
        return std::nullopt;
    }
    const std::uint32_t listing = Listing(fd.get(), key);
    if (IsOutdated(listing)) {
        Reread(fd.get(), listing);
    }
    return listing;
}

bool DirectoryCreator::Holds(std::string_view directory, std::string_view name) {
    const auto entryName = charset_.Utf8FromOem(name);
    if (!entryName) {
        return false;
    }
    auto reached = reached_.find(directory);
    if (reached == reached_.end()) {
        reached = reached_.emplace(std::string(directory), Reach(directory)).first;
    } else if (reached->second && IsOutdated(*reached->second)) {
        reached->second = Reach(directory);
    }
    return reached->second && forms_.Contains(*reached->second, PathResolver::DosForm(*entryName));
}

} // namespace kbl
