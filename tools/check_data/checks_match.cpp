// characters.info with the voice files, music.info, debug_config.info,
// game_config.info, weapons.info, items.info, the round-timer font and the
// shaders.

#include "checker.h"

#include "engine/core/tree_readers.h"
#include "game/app/characters.h"
#include "game/app/debug_config.h"
#include "game/level/named_files.h"
#include "game/match/match_config.h"

#include "engine/core/info_file.h"
#include <boost/optional.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <fstream>
#include <locale>
#include <set>

namespace check {

// Characters are numbered among the character entries only, so other keys between them do not
// shift the index used in keys and voice findings.
void CheckCharacters(Checker& c) {
    std::string const file = "characters.info";
    ptree const* tree = c.config(file);
    if (!tree) return;
    std::set<std::string> names;
    int count = 0;
    for (auto const& entry : *tree) {
        if (entry.first != "character") continue;
        int const index = count++;
        std::string const key = "character[" + std::to_string(index) + "]";
        ptree const& ch = entry.second;
        auto const name = ch.get_optional<std::string>("name");
        if (!name)
            c.add(file, key + ".name", "missing");
        else if (!names.insert(*name).second)
            c.add(file, key + ".name", "'" + *name + "' is taken by an earlier character; team settings find characters by name");
        // A character without a texture (an empty name) draws its slobs
        // with the slob body's, which game_config.info must then have.
        for (const char* texture : {"textureName", "portraitName"}) {
            boost::optional<std::string> const value = ch.get_optional<std::string>(texture);
            // Only textureName may be empty; for example, textureName "" is accepted while
            // portraitName "" is a defect. A non-empty name must decode as a texture.
            bool const may_be_empty = std::string(texture) == "textureName";
            if (!value || (value->empty() && !may_be_empty))
                c.add(file, key + "." + texture, "missing");
            else if (!value->empty())
                c.file(c.texture(*value).state, file, key + "." + texture, "texture", *value);
        }
        // A value that does not read counts as missing: the default is used.
        const std::pair<const char*, float> numbers[] = {{"texX1", 0.0f},       {"texY1", 0.0f}, {"texX2", 1.0f},
                                                         {"texY2", 1.0f},       {"visualScale", 1.0f},
                                                         {"pitch", 1.0f},       {"volume", 100.0f}};
        for (auto const& number : numbers) {
            // A warning is raised only when the key is present and its text does not parse as a
            // float; an absent key is silent, since the default applies.
            if (auto const v = ch.get_child_optional(number.first); v && !v->get_value_optional<float>())
                c.warn(file, key + "." + number.first, vo::NotA<float>(v->data()) + ", " + vo::ShownValue(number.second) + " used");
        }
        // The same rule applies to isMale, whose default is true.
        if (auto const v = ch.get_child_optional("isMale"); v && !v->get_value_optional<bool>())
            c.warn(file, key + ".isMale", vo::NotA<bool>(v->data()) + ", true used");
        // The voice: a file in the configuration folder listing screams.
        std::string const voice = ch.get<std::string>("voiceFile", "");
        // The name, texture and number checks above still report before an empty voice ends this
        // character's checks.
        if (voice.empty()) {
            c.add(file, key + ".voiceFile", "missing");
            continue;
        }
        // The voice findings get the character's index, the configuration folder and the checker's
        // cached file lookups.
        c.add(vo::VoiceFileFindings(index, voice, c.folder("config"), c.files()));
    }
    // Distinct names are counted, so two characters sharing a name count once and a character
    // without a name does not count.
    if (names.size() < 2) c.add(file, "character", "the menus need at least 2 characters");
}

void CheckMusic(Checker& c) {
    std::string const file = "music.info";
    ptree const* tree = c.config(file);
    if (!tree) return;
    // Each of the three descriptions must exist and hold at least one track.
    for (const char* desc : {"mainMenu", "results", "match"}) {
        auto const node = tree->get_child_optional(desc);
        if (!node) {
            c.add(file, desc, "missing");
            continue;
        }
        int tracks = 0;
        for (auto const& track : *node) {
            if (track.first != "track") continue;
            // Only track entries advance the index, so "match.track[1]" is the second track under
            // match.
            std::string const key = std::string(desc) + ".track[" + std::to_string(tracks++) + "]";
            vo::MusicDesc const music = vo::ReadMusicDesc(track.second);
            // A track that does not open is scheduled all the same and
            // stays silent.
            std::string const fault = vo::FileFault(c.music(music.file), "music", music.file);
            // A music fault is only a warning, unlike other file faults, since the track is
            // scheduled anyway.
            if (!fault.empty()) c.warn(file, key + ".file", fault + ": the track stays silent");
            if (music.volume < 0.0 || music.volume > 100.0)
                c.warn(file, key + ".volume", vo::ShownValue(music.volume) + " lies outside 0..100");
            for (const char* fade : {"fadeIn", "fadeOut"}) {
                auto const f = track.second.get_child_optional(fade);
                if (!f) {
                    // A missing fade node is a defect, while a negative duration only warns.
                    c.add(file, key + "." + fade, "missing");
                } else {
                    vo::MusicTransition const t = vo::ReadMusicTransition(*f);
                    if (t.fade_duration < 0.0)
                        c.warn(file, key + "." + fade + ".fadeDuration",
                               vo::ShownValue(t.fade_duration) + " is below 0: the track does not fade");
                }
            }
        }
        if (tracks == 0) c.add(file, desc, "has no track");
    }
}

void CheckDebugConfig(Checker& c) {
    std::string const file = "debug_config.info";
    ptree const* tree = c.config(file);
    if (!tree) return;
    vo::DebugConfig flags;
    flags.read_flags(*tree);  // the game's own reading
    for (const char* key : {"clearScreen", "drawParallaxLayers", "drawWidgets", "drawScene", "drawInGameNames", "vSync"}) {
        std::string const path = std::string("renderer.") + key;
        // A renderer flag that is present but not a boolean warns; an absent one is silent.
        if (auto const v = tree->get_child_optional(path); v && !v->get_value_optional<bool>())
            c.warn(file, path, vo::NotA<bool>(v->data()) + ", true used");
    }
}

namespace {

// Whether a character of characters.info has an empty texture name, so that
// its slobs draw with the slob body's texture.
bool SlobTextureDrawn(Checker& c) {
    // characters.info comes from the shared cache, so it is not parsed again here; when it does
    // not parse, no character counts as using the slob texture.
    ptree const* characters = c.config("characters.info");
    if (!characters) return false;
    for (auto const& entry : *characters) {
        if (entry.first != "character") continue;
        boost::optional<std::string> const name = entry.second.get_optional<std::string>("textureName");
        // Only a textureName that is present and empty counts; an absent one does not.
        if (name && name->empty()) return true;
    }
    return false;
}

}  // namespace

void CheckGameConfig(Checker& c) {
    std::string const file = "game_config.info";
    ptree const* tree = c.config(file);
    if (!tree) return;
    // Whether any character draws with the slob body's texture decides whether game_config.info
    // must provide it.
    c.add(vo::GameConfigFindings(*tree, c.files(), SlobTextureDrawn(c)));

    // What the match's own reader finds (a value that does not read, one it
    // brings into range, one it plays with that is likely a slip), in the
    // words the match prints.
    for (std::string const& line : vo::MatchConfig().read_quietly(*tree)) c.warn_line(line);
}

void CheckWeaponsAndItems(Checker& c) {
    ptree const* weapons = c.config("weapons.info");
    ptree const* items = c.config("items.info");
    // game_config.info is used here only for numMines; when it does not parse, mines are taken to
    // be on.
    ptree const* game = c.config("game_config.info");
    // Without weapons.info nothing is checked, since items are checked against the weapons.
    if (!weapons) return;
    // For example, numMines 0 gives false, and an absent key gives the default 4 and so true.
    bool const mines = game ? game->get<int>("numMines", 4) > 0 : true;
    c.add(vo::WeaponsFindings(*weapons, mines, true, c.files()));
    if (items) c.add(vo::ItemsFindings(*items, *weapons, c.files()));
    // The pictures of weapons and items against their textures and atlases.
    if (auto const available = weapons->get_child_optional("availableWeapons")) {
        for (auto const& w : *available) {
            // c.image is called only for an icon that names a texture that decodes.
            if (auto const icon = w.second.get_child_optional("icon"); icon && icon->get_optional<std::string>("texture") &&
                                                                      c.texture(icon->get<std::string>("texture")).ok())
                c.image(*icon, "weapons.info", "availableWeapons." + w.first + ".icon");
        }
    }
    if (items) {
        if (auto const list = items->get_child_optional("items")) {
            for (auto const& item : *list) {
                // An absent texture key reads as the empty name, which is cached as missing, so
                // that image is skipped.
                if (auto const image = item.second.get_child_optional("image");
                    image && c.texture(image->get<std::string>("texture", "")).ok())
                    c.image(*image, "items.info", "items." + item.first + ".image");
            }
        }
    }
}

void CheckFonts(Checker& c) {
    ptree const* game = c.config("game_config.info");
    if (!game) return;
    std::string const name = game->get<std::string>("roundTimerFont", "");
    // font() has already shown that the font's INFO file and its texture load, so only fonts that
    // passed are read again here.
    if (name.empty() || c.font(name) != vo::FileState::loads) return;  // reported with game_config.info
    ptree font;
    try {
        vo::ReadInfoFile(c.folder("fonts") + name, font);
    } catch (std::exception const& e) {
        c.add(name, "-", std::string("cannot be read: ") + e.what());
        return;
    }
    ImageSize const size = c.texture(font.get<std::string>("texture", ""));
    std::set<int> codes;
    for (auto const& glyph : font) {
        if (glyph.first != "glyph") continue;
        // A glyph without a code is recorded as -1, which never matches a digit.
        int const code = glyph.second.get<int>("code", -1);
        codes.insert(code);
        float const x0 = glyph.second.get<float>("xmin", 0), x1 = glyph.second.get<float>("xmax", 0);
        float const y0 = glyph.second.get<float>("ymin", 0), y1 = glyph.second.get<float>("ymax", 0);
        // A glyph whose min equals its max passes this test, unlike texture frames, which need an
        // area.
        if (x0 < 0 || y0 < 0 || x1 > size.width || y1 > size.height || x1 < x0 || y1 < y0)
            c.warn(name, "glyph " + std::to_string(code), "lies outside its atlas: it is drawn from what it covers");
    }
    // The round timer needs the ten digit codes, '0' (48) through '9' (57).
    for (int code = '0'; code <= '9'; ++code)
        if (!codes.count(code))
            c.warn(name, "glyph " + std::to_string(code), "missing: the round timer draws the font's stand-in for it");
}

void CheckNamedFiles(Checker& c) {
    vo::DataFiles const files = c.files();
    // The match's files and the readers' defaults are gathered into one set of findings before
    // filtering.
    vo::DataFindings found = vo::MatchFileFindings(files);
    found.append(vo::DefaultFileFindings(files));
    // A file both the menus and a match read is reported once, with the
    // menus.
    for (std::string const& line : found.defects)
        if (std::find(c.defects().begin(), c.defects().end(), line) == c.defects().end())
            c.add(vo::DataFindings{{line}, {}});
}

void CheckShaders(Checker& c) {
    // Each of the five shaders must exist under shaders/glsl with the .psh extension.
    for (const char* shader : {"level_shader", "lava_shader", "fluid_preprocess", "fluid_shader", "dissolve_shader"}) {
        std::string const path = c.folder("shaders") + "glsl/" + shader + ".psh";
        std::ifstream in(path);
        std::string first;
        // getline sets the fail state both when the file does not open and when it is empty, so
        // either case counts as missing.
        std::getline(in, first);
        // rfind from position 0 is a starts-with test: any first line beginning with "#version
        // 120" passes.
        if (!in)
            c.add(std::string("glsl/") + shader + ".psh", "-", "missing");
        else if (first.rfind("#version 120", 0) != 0)
            c.add(std::string("glsl/") + shader + ".psh", "-", "must start with #version 120");
    }
}

}  // namespace check
