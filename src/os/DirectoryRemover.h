#pragma once

// Removes directories an import made, as undo does: only those that lie inside one of the
// places destinations may lead to (the drives' directories and the host directory, as they are
// set now), each reached from its place one component at a time with O_NOFOLLOW, so that a
// journal edited to name any other directory, or a symbolic link put in the way since, cannot
// make it remove anything elsewhere. A directory goes only when it is empty.

#include <string>
#include <vector>

namespace kbl {

class DirectoryRemover {
public:
    enum class Result { Removed, Kept, Outside };

    // places: this system's paths of the drives' directories and the host directory.
    explicit DirectoryRemover(const std::vector<std::string>& places);

    // Whether the absolute path lies below one of the places.
    bool Inside(const std::string& path) const;
    // Removes the directory when it lies inside, is reached without a link and is empty; Kept
    // when it is not there, not empty, or cannot be reached so.
    Result Remove(const std::string& path) const;

private:
    // The place the path lies below, and the components from there; false when none.
    bool Split(const std::string& path, std::string& place, std::vector<std::string>& parts) const;

    std::vector<std::string> places_; // normalised, without a final '/'
};

} // namespace kbl
