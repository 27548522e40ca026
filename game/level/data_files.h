#pragma once

// The media files a data file or the code names, as the load rules see
// them: whether each loads, and the words its finding lines use when it
// does not. The rules (data_rules.h), the list of files the code names
// (named_files.h) and the data checker ask through one DataFiles, so that
// the game decodes each file through its resource managers and the checker
// through its own readers.

#include <functional>
#include <string>

namespace vo {

// What a named data file is to the game: one it loads, none at all, or one
// that is there but does not load (a sound or picture that does not decode).
enum class FileState { loads, missing, does_not_load };

// The state of a named file: a texture relative to the textures folder, a
// sound relative to the sounds folder, a font relative to the fonts folder
// (the match's bitmap font; truetype: a TrueType font). font_texture: the
// texture a bitmap font's description names, empty when it names none or
// does not read.
struct DataFiles {
    std::function<FileState(std::string const&)> texture;
    std::function<FileState(std::string const&)> sound;
    std::function<FileState(std::string const&)> font;
    std::function<FileState(std::string const&)> truetype;
    std::function<std::string(std::string const&)> font_texture;
};

// What is wrong with a named file of the kind ("texture", "sound", "font")
// in the state found: "no <kind> file '<name>'" or "<kind> file '<name>'
// does not decode"; empty for a file that loads.
std::string FileFault(FileState state, std::string const& kind, std::string const& name);

}  // namespace vo
