#pragma once

// A copy of the game's data folder for tests that break it: the
// configuration files copied (to be edited), every other file linked.

#include "support/engine/media_files.h"

#include <string>

namespace vo_test {

class DataFolderCopy {
public:
    DataFolderCopy();

    std::string const& path() const { return folder_.path(); }
    // path() + "/" + the folder's name + "/"
    std::string folder(std::string const& name) const { return path() + "/" + name + "/"; }

    // Replaces the one place of from in a configuration file by to; false
    // when from is not there exactly once.
    bool edit(std::string const& file, std::string const& from, std::string const& to);
    // Takes a file (path relative to the data folder) away.
    bool remove(std::string const& rel);
    // Puts text in the place of a media file: a file that is there but does
    // not decode.
    bool garble(std::string const& rel);
    // Puts the shipped media file back in the place of one removed or
    // garbled.
    void restore(std::string const& rel);

private:
    TempFolder folder_;
};

}  // namespace vo_test
