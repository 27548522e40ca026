/*
 * Builds the words of a finding for a named file that is missing or does not decode.
 */
#include "game/level/data_files.h"

namespace vo {

std::string FileFault(FileState state, std::string const& kind, std::string const& name) {
    if (state == FileState::missing) return "no " + kind + " file '" + name + "'";
    if (state == FileState::does_not_load) return kind + " file '" + name + "' does not decode";
    // CheckFile in the load rules takes this empty text as no finding.
    return std::string();
}

}  // namespace vo
