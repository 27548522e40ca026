#pragma once

// The media files that the code names itself (the data files name the
// rest): one list, which the code that loads each file and the checks of
// its loads share, so that the two cannot name different files.
//
// Each file is decoded before its first use can fail: the menus' files
// and the menu font when the application starts (StartUpFileFindings), the
// match's files when a match starts (MatchFileFindings). The readers'
// defaults are read only when a data file leaves its key out; the match's
// load rules check them with that file, and the data checker checks them
// always (DefaultFileFindings), so that they stay shipped and sound.

#include <boost/property_tree/ptree_fwd.hpp>

#include <vector>

namespace vo {

struct DataFiles;     // game/level/data_files.h
struct DataFindings;  // game/level/data_findings.h

namespace media {

// Textures, relative to the textures folder.
constexpr const char* kExplosionTexture = "explosion_circle_col.png";
constexpr const char* kHealingExplosionTexture = "explosion_heal_col.png";
constexpr const char* kExplosionDissolveTexture = "explosion_circle_dissolve.png";
constexpr const char* kChargeRingTexture = "ring_of_power.png";
constexpr const char* kChargeRingDissolveTexture = "ring_of_power_dissolve.png";
constexpr const char* kFluidModulationTexture = "basic_modulation.png";
constexpr const char* kDamagePlusIcon = "powerups/damage-plus.png";
constexpr const char* kRadiusPlusIcon = "powerups/radius-plus.png";
constexpr const char* kLavaExplosionsIcon = "powerups/lava-explosion.png";
constexpr const char* kHealingExplosionsIcon = "powerups/healing-explosion.png";
constexpr const char* kMainMenuBackground = "main_menu/bg_main_menu.png";
constexpr const char* kResultsBackground = "main_menu/bg_results_enhanced.png";
constexpr const char* kFallbackCharacterTexture = "char_none.png";
// The defaults of game_config.info's area textures: the blend masks, and
// the rock and lava textures.
constexpr const char* kDefaultBlendTexture = "bw_test.png";
constexpr const char* kDefaultAreaTexture = "tmp_lvl_tex.png";

// Sounds, relative to the sounds folder.
constexpr const char* kItemPickupSound = "item-pickup.wav";

// The height the menu font is built at when the application starts.
constexpr float kMenuFontCheckHeight = 35.0f;

}  // namespace media

// A media file the code names.
struct NamedFile {
    const char* kind;  // "texture" or "sound"
    const char* name;  // relative to the kind's folder
    const char* use;   // what reads it: the key of its finding lines
    bool start_up;     // read by the menus or the level preview behind them
    bool match;        // read by a match
};

// Every file the code names; a file with neither start_up nor match is a
// reader's default.
std::vector<NamedFile> const& NamedFiles();

// What the application checks when it starts: the menu font that
// menu_config.info names ("menuFont", built through FreeType), then the
// files the code names for the menus and the level preview ("the game:
// <use>: <fault>").
DataFindings StartUpFileFindings(boost::property_tree::ptree const& menu_config, DataFiles const& files);

// The files the code names for a match, checked when it starts.
DataFindings MatchFileFindings(DataFiles const& files);

// The readers' defaults that the code names.
DataFindings DefaultFileFindings(DataFiles const& files);

}  // namespace vo
