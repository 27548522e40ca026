#include "checker.h"

#include "engine/core/error.h"
#include "engine/core/tree_readers.h"
#include "engine/visuals/freetype_glyphs.h"
#include "game/level/named_files.h"

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Graphics/Image.hpp>

#include "engine/core/info_file.h"
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <fstream>
#include <locale>
#include <vector>

namespace check {

namespace {

// Opening an ifstream and testing it tells only whether the file exists and can be opened for
// reading; no content is read.
bool Readable(std::string const& path) { return static_cast<bool>(std::ifstream(path)); }

// A sound or music file as the audio library loads it: its header read and
// every sample with it.
vo::FileState SoundFileState(std::string const& path) {
    // The readability test comes before the decoder so that an absent file is told apart from one
    // that does not decode.
    if (!Readable(path)) return vo::FileState::missing;
    sf::InputSoundFile file;
    // A file whose header opens but reports zero samples counts as not loading.
    if (!file.openFromFile(path) || file.getSampleCount() == 0) return vo::FileState::does_not_load;
    // Samples are decoded in chunks of 4096, so the whole file is read without a buffer the size
    // of the file.
    std::vector<sf::Int16> samples(4096);
    sf::Uint64 left = file.getSampleCount();
    while (left > 0) {
        // Each call asks for at most what remains; for example, 10000 samples are read as 4096,
        // 4096 and 1808.
        sf::Uint64 const read = file.read(samples.data(), std::min<sf::Uint64>(left, samples.size()));
        // A read that yields nothing before the header's count is reached means the data ends
        // early, so the file does not load; without this test the loop would never end.
        if (read == 0) return vo::FileState::does_not_load;
        left -= read;
    }
    return vo::FileState::loads;
}

}  // namespace

Checker::Checker(std::string data_dir) : dir_(std::move(data_dir)) {}

// Defects and warnings go to separate lists of found_; the key locates the entry inside the file.
void Checker::add(std::string const& file, std::string const& key, std::string const& what) {
    found_.defects.push_back(file + ": " + key + ": " + what);
}

void Checker::warn(std::string const& file, std::string const& key, std::string const& what) {
    found_.warnings.push_back(file + ": " + key + ": " + what);
}

void Checker::warn_line(std::string const& line) { found_.warnings.push_back(line); }

// Merges findings from the game's own rule functions into the same two lists.
void Checker::add(vo::DataFindings const& findings) { found_.append(findings); }

void Checker::file(vo::FileState state, std::string const& file, std::string const& key, const char* kind,
                   std::string const& name) {
    // An empty fault text means there is nothing to report, so only a non-empty text becomes a
    // defect.
    std::string const fault = vo::FileFault(state, kind, name);
    if (!fault.empty()) add(file, key, fault);
}

void Checker::forget_file(std::string const& path) {
    // The path is split at its first slash; for example, "textures/a/b.png" gives folder
    // "textures" and name "a/b.png", and a path with no slash gives an empty name.
    std::size_t const slash = path.find('/');
    std::string const folder = path.substr(0, slash);
    std::string const name = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    if (folder == "textures") textures_.erase(name);
    if (folder == "sounds") sounds_.erase(name);
    if (folder == "music") music_.erase(name);
    // The font results are dropped whatever the path, because a bitmap font's result depends on
    // its atlas texture, which may be the file just changed.
    fonts_.clear();
    truetype_fonts_.clear();
}

void Checker::use_config(std::string const& file, ptree tree) {
    // Clearing the broken mark lets a replacement tree be served for a file whose parse failed
    // earlier.
    broken_configs_.erase(file);
    configs_[file] = std::move(tree);
}

ptree const* Checker::config(std::string const& file) {
    // A cached or replaced tree is found first, so a tree given to use_config takes the place of
    // the file on disk.
    if (auto const it = configs_.find(file); it != configs_.end()) return &it->second;
    // A file that already failed returns null without a second report.
    if (broken_configs_.count(file)) return nullptr;
    std::string const path = folder("config") + file;
    ptree tree;
    try {
        if (!Readable(path)) throw std::runtime_error("missing");
        vo::ReadInfoFile(path, tree);
        // An empty tree counts as a read failure, so callers never get a tree with no entries.
        if (tree.empty()) throw std::runtime_error("holds no entries");
    } catch (std::exception const& e) {
        add(file, "-", std::string("cannot be read: ") + e.what());
        broken_configs_[file] = true;
        return nullptr;
    }
    // The pointer refers into the map; std::map keeps its elements in place when other entries are
    // added, so it stays valid as further files are parsed.
    return &(configs_[file] = std::move(tree));
}

ImageSize Checker::texture(std::string const& name) {
    if (auto const it = textures_.find(name); it != textures_.end()) return it->second;
    ImageSize size;
    std::string const path = folder("textures") + name;
    // An empty name or an unreadable file leaves the default result: missing, 0 x 0.
    if (!name.empty() && Readable(path)) {
        sf::Image image;
        size.state = image.loadFromFile(path) ? vo::FileState::loads : vo::FileState::does_not_load;
        size.width = image.getSize().x;
        size.height = image.getSize().y;
    }
    return textures_[name] = size;
}

vo::FileState Checker::sound(std::string const& name) {
    if (auto const it = sounds_.find(name); it != sounds_.end()) return it->second;
    // The empty name is cached as missing without touching the disk.
    return sounds_[name] = name.empty() ? vo::FileState::missing : SoundFileState(folder("sounds") + name);
}

vo::FileState Checker::music(std::string const& name) {
    if (auto const it = music_.find(name); it != music_.end()) return it->second;
    // Music goes through the same full decode as sounds, but from its own folder and into its own
    // cache.
    return music_[name] = name.empty() ? vo::FileState::missing : SoundFileState(folder("music") + name);
}

vo::FileState Checker::font(std::string const& name) {
    if (auto const it = fonts_.find(name); it != fonts_.end()) return it->second;
    vo::FileState state = vo::FileState::missing;
    std::string const path = folder("fonts") + name;
    if (!name.empty() && Readable(path)) {
        // The match's bitmap font: an INFO file naming its texture (none
        // when the file does not read).
        std::string const atlas = vo::BitmapFontTexture(path);
        // A bitmap font loads only when its INFO file names a texture and that texture decodes;
        // the texture's result is also cached under its own name.
        state = !atlas.empty() && texture(atlas).ok() ? vo::FileState::loads : vo::FileState::does_not_load;
    }
    return fonts_[name] = state;
}

vo::FileState Checker::truetype(std::string const& name) {
    if (auto const it = truetype_fonts_.find(name); it != truetype_fonts_.end()) return it->second;
    vo::FileState state = vo::FileState::missing;
    std::string const path = folder("fonts") + name;
    if (!name.empty() && Readable(path)) {
        try {
            // A vo::Error thrown while opening the face or rendering any glyph marks the font as
            // not loading.
            vo::FreeTypeGlyphSource const source(path.c_str(), vo::media::kMenuFontCheckHeight);
            std::vector<unsigned char> pixels;
            // Every code from FIRST_CODE to LAST_CODE is rendered, so a face that opens but fails
            // on one glyph still counts as not loading.
            for (unsigned code = vo::FreeTypeGlyphSource::FIRST_CODE; code <= vo::FreeTypeGlyphSource::LAST_CODE; ++code)
                source.render(code, pixels);
            state = vo::FileState::loads;
        } catch (vo::Error const&) {
            state = vo::FileState::does_not_load;
        }
    }
    return truetype_fonts_[name] = state;
}

vo::DataFiles Checker::files() {
    // The lambdas capture this, so the DataFiles value must not be used after the Checker is
    // destroyed; through them, the game's rule functions share the checker's caches.
    return vo::DataFiles{[this](std::string const& n) { return texture(n).state; },
                         [this](std::string const& n) { return sound(n); },
                         [this](std::string const& n) { return font(n); },
                         [this](std::string const& n) { return truetype(n); },
                         [this](std::string const& n) { return vo::BitmapFontTexture(folder("fonts") + n); }};
}

void Checker::texture_frame(ptree const& frame, std::string const& texture_name, std::string const& file,
                            std::string const& key) {
    vo::Frame f;
    try {
        // A frame that does not read is a defect and ends the check of this frame.
        f = vo::ReadFrame(frame);
    } catch (vo::Error const& e) {
        add(file, key, e.message());
        return;
    }
    ImageSize const size = texture(texture_name);
    if (!size.ok()) return;  // reported with the texture
    // The edges are ordered first, so a frame written right to left is measured the same; for
    // example, left 64 and right 32 give l 32 and r 64.
    float const l = std::min(f.left(), f.right()), r = std::max(f.left(), f.right());
    float const t = std::min(f.top(), f.bottom()), b = std::max(f.top(), f.bottom());
    // Written as negated comparisons, the area test also fails when an edge is NaN, since every
    // comparison with NaN is false; a frame of zero width or height fails as well.
    if (l < 0 || t < 0 || r > size.width || b > size.height || !(r > l) || !(b > t)) {
        warn(file, key,
             "lies outside the " + std::to_string(size.width) + " x " + std::to_string(size.height) + " texture '" +
                 texture_name + "' or has no area: the picture is drawn from what it covers");
        return;
    }
    // atlases.info is read once, at the first frame that fits its texture; the flag is set before
    // reading, so a read failure is reported once and not retried.
    if (!atlases_read_) {
        atlases_read_ = true;
        std::string const path = folder("textures") + "atlases.info";
        ptree manifest;
        try {
            vo::ReadInfoFile(path, manifest);
        } catch (std::exception const& e) {
            add("textures/atlases.info", "-", std::string("cannot be read: ") + e.what());
        }
        for (auto const& atlas : manifest) {
            // Atlases are keyed by their texture name; an atlas with no texture key lands under
            // the empty name, and several atlases naming one texture pool their regions.
            auto& regions = atlases_[atlas.second.get<std::string>("texture", "")];
            for (auto const& region : atlas.second) {
                if (region.first != "region") continue;
                // Each region is stored as left, top, right, bottom, and a missing edge reads as
                // 0.
                regions.push_back({region.second.get<float>("left", 0), region.second.get<float>("top", 0),
                                   region.second.get<float>("right", 0), region.second.get<float>("bottom", 0)});
            }
        }
    }
    auto const atlas = atlases_.find(texture_name);
    // A texture the manifest does not name is not an atlas, so any frame inside it is accepted.
    if (atlas == atlases_.end()) return;
    for (auto const& region : atlas->second) {
        // Edges must match exactly and in the orientation written, unlike the bounds test above,
        // which ordered them first.
        if (region[0] == f.left() && region[1] == f.top() && region[2] == f.right() && region[3] == f.bottom()) return;
    }
    warn(file, key,
         "is no region of the atlas '" + texture_name + "' (see textures/atlases.info): the picture is drawn from what it covers");
}

void Checker::image(ptree const& node, std::string const& file, std::string const& key) {
    auto const name = node.get_optional<std::string>("texture");
    if (!name) {
        add(file, key + ".texture", "missing");
        return;
    }
    ImageSize const loaded = texture(*name);
    if (!loaded.ok()) {
        // this-> is needed because the parameter named file hides the member function.
        this->file(loaded.state, file, key + ".texture", "texture", *name);
        return;
    }
    // The source frame is measured against the texture only once the texture decodes; the
    // destination frame is only read for validity.
    if (auto const src = node.get_child_optional("srcFrame")) texture_frame(*src, *name, file, key + ".srcFrame");
    if (auto const dest = node.get_child_optional("destFrame")) {
        try {
            vo::ReadFrame(*dest);
        } catch (vo::Error const& e) {
            add(file, key + ".destFrame", e.message());
        }
    }
}

// The order matters because the checks share caches and findings: CheckNamedFiles compares its
// lines with the defects already found, so the menu check must run first.
void CheckFiles(Checker& c) {
    CheckMenuConfig(c);
    CheckWidgetStyles(c);
    CheckIngameStyles(c);
    CheckCharacters(c);
    CheckMusic(c);
    CheckDebugConfig(c);
    CheckGameConfig(c);
    CheckWeaponsAndItems(c);
    CheckFonts(c);
    CheckNamedFiles(c);
    CheckShaders(c);
}

void CheckDataFolder(Checker& c) {
    CheckFiles(c);
    // The engine's readers load textures, which needs a display; they run
    // only after everything else is sound, so that they report nothing twice.
    if (c.defects().empty()) CheckWithEngineReaders(c);
}

}  // namespace check
