/*
 * Builds a private copy of the game data folder inside a TempFolder. Directories are recreated,
 * files under the top-level config folder are copied, and every other file is symlinked to the
 * shipped one. edit rewrites a copied config file in place. remove, garble and restore change
 * single entries, given by a path relative to the folder, and restore links the shipped file back.
 */
#include "support/game/data_folder_copy.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vo_test {

namespace fs = std::filesystem;

DataFolderCopy::DataFolderCopy() {
    fs::path const data = QV_GAME_DATA_DIR;
    for (auto const& entry : fs::recursive_directory_iterator(data)) {
        fs::path const rel = fs::relative(entry.path(), data);
        fs::path const to = fs::path(folder_.path()) / rel;
        if (entry.is_directory()) {
            fs::create_directories(to);
        } else if (*rel.begin() == "config") {
            fs::copy_file(entry.path(), to);
        } else {
            fs::create_symlink(entry.path(), to);
        }
    }
}

bool DataFolderCopy::edit(std::string const& file, std::string const& from, std::string const& to) {
    fs::path const p = fs::path(folder_.path()) / "config" / file;
    std::ifstream in(p, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::size_t const at = text.find(from);
    // The second search starts at at + 1, so overlapping repeats also count as more than one: "aa"
    // in "aaa" is refused.
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return false;
    text.replace(at, from.size(), to);
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    return true;
}

bool DataFolderCopy::remove(std::string const& rel) { return fs::remove(fs::path(folder_.path()) / rel); }

bool DataFolderCopy::garble(std::string const& rel) {
    // The entry is removed first so the write creates a real file in place of the symlink, instead
    // of writing through it into the shipped data.
    if (!remove(rel)) return false;
    std::ofstream(fs::path(folder_.path()) / rel, std::ios::binary) << "not a picture, not a sound\n";
    return true;
}

void DataFolderCopy::restore(std::string const& rel) {
    fs::path const to = fs::path(folder_.path()) / rel;
    // fs::remove reports false rather than throwing when nothing is there, so restore works after
    // remove or garble alike.
    fs::remove(to);
    fs::create_symlink(fs::path(QV_GAME_DATA_DIR) / rel, to);
}

}  // namespace vo_test
