#pragma once

// The data checker's shared state: the data folder, the parsed
// configuration files, what is known about the media files, and the defect
// and warning lines found so far ("<file>: <key>: <what>"; a warning's what
// ends in ", <default> used").

#include "game/level/data_rules.h"

#include <boost/property_tree/ptree.hpp>

#include <map>
#include <string>
#include <vector>

namespace check {

using boost::property_tree::ptree;

// A texture file: whether it loads, and its size when it does.
struct ImageSize {
    vo::FileState state = vo::FileState::missing;
    unsigned width = 0, height = 0;

    bool ok() const { return state == vo::FileState::loads; }
};

class Checker {
public:
    explicit Checker(std::string data_dir);

    // Checks the configuration file as the given tree instead of the file in
    // the folder (a changed copy of it), for the checks run from now on.
    void use_config(std::string const& file, ptree tree);
    // Forgets the findings so far (the media files stay looked at).
    void clear_findings() { found_ = vo::DataFindings(); }
    // Forgets what was found of one media file (its path relative to the
    // data folder) and of the fonts, which may use it: the next check looks
    // at it again.
    void forget_file(std::string const& path);

    std::string const& dir() const { return dir_; }
    std::string folder(std::string const& name) const { return dir_ + "/" + name + "/"; }

    void add(std::string const& file, std::string const& key, std::string const& what);
    void warn(std::string const& file, std::string const& key, std::string const& what);
    // A warning already in the form "<file>: <key>: <what>".
    void warn_line(std::string const& line);
    void add(vo::DataFindings const& findings);
    // A file the game loads at key: not there, or not decoding, a defect.
    void file(vo::FileState state, std::string const& file, std::string const& key, const char* kind,
              std::string const& name);
    std::vector<std::string> const& defects() const { return found_.defects; }
    std::vector<std::string> const& warnings() const { return found_.warnings; }

    // The tree of a configuration file, or null when it is missing or does
    // not parse (reported once).
    ptree const* config(std::string const& file);

    // Media files, each decoded once: a picture with SFML's image reader, a
    // sound or music file with its sound-file reader, every sample read (no
    // display or audio device needed); a bitmap font as the match loads it,
    // its INFO file read and its texture decoded.
    ImageSize texture(std::string const& name);
    vo::FileState sound(std::string const& name);
    vo::FileState music(std::string const& name);
    vo::FileState font(std::string const& name);
    // A TrueType font as FreeType reads it: every glyph the game draws
    // rendered.
    vo::FileState truetype(std::string const& name);
    vo::DataFiles files();

    // An image node (texture, srcFrame, ...) of file at key: the texture
    // exists, the source frame reads, lies inside the texture and, on an
    // atlas texture, is one of the atlas's regions.
    void image(ptree const& node, std::string const& file, std::string const& key);
    // A frame in pixels of texture that must lie inside it and match the
    // atlas when the texture is one.
    void texture_frame(ptree const& frame, std::string const& texture, std::string const& file, std::string const& key);

private:
    std::string dir_;
    vo::DataFindings found_;
    std::map<std::string, ptree> configs_;
    std::map<std::string, bool> broken_configs_;
    std::map<std::string, ImageSize> textures_;
    std::map<std::string, vo::FileState> sounds_;
    std::map<std::string, vo::FileState> music_;
    std::map<std::string, vo::FileState> fonts_;
    std::map<std::string, vo::FileState> truetype_fonts_;
    // atlas texture -> its regions (left, top, right, bottom)
    std::map<std::string, std::vector<std::vector<float>>> atlases_;
    bool atlases_read_ = false;
};

// Every part of the check below but the engine's readers.
void CheckFiles(Checker& c);
// The whole check: CheckFiles, then (with an X display and no defect found)
// the engine's readers.
void CheckDataFolder(Checker& c);

// The parts of the check, one per group of files.
void CheckMenuConfig(Checker& c);
void CheckWidgetStyles(Checker& c);
void CheckIngameStyles(Checker& c);
void CheckCharacters(Checker& c);
void CheckMusic(Checker& c);
void CheckDebugConfig(Checker& c);
void CheckGameConfig(Checker& c);
void CheckWeaponsAndItems(Checker& c);
void CheckFonts(Checker& c);
// The files the code names for a match, and the readers' defaults it names
// (the menus' files are checked with menu_config.info).
void CheckNamedFiles(Checker& c);
void CheckShaders(Checker& c);
// Loads the files through the engine's own readers (textures, style maps,
// characters, the bitmap font). Needs an X display for the textures.
void CheckWithEngineReaders(Checker& c);

// Every style group of tree: kinds, colour names and images.
void CheckStyleGroups(Checker& c, ptree const& groups, std::string const& file, std::string const& prefix);

}  // namespace check
