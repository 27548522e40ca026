#pragma once

// The load rules of the match's data files. Each function looks at a whole
// file's tree and tells, one line per finding ("<file>: <key>: <what>"), what
// would stop, hang or corrupt a match (defects: the file is refused at load,
// before anything uses it, with every problem named at once) and what the
// game handles itself but is likely a typo (warnings, each saying what the
// game does, or ending in ", <used> used" where the game replaces the
// value). Where the game reads a description (a throw, an explosion, a
// cluster launch, a turn's item draws), the rules run the game's own reader
// (weapon_desc.h, item_desc.h) and report what it defaults and repairs. The
// data checker runs the same functions over the shipped data.

#include "game/level/data_files.h"
#include "game/level/data_findings.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>
#include <vector>

namespace vo {

// The folders registered with the path provider (ids 4, 11 and 3). Textures
// and sounds are loaded into the game's resource managers, where their
// first use finds them, so each file is decoded once; a bitmap font is
// built as the match builds its round-timer font, a TrueType font as the
// application builds its menu font (a window must be open for both).
DataFiles InstalledDataFiles();

// The texture that the bitmap font's description at path names; empty when
// it names none or does not read.
std::string BitmapFontTexture(std::string const& path);

// Defects: a key the game reads without a default, missing or not reading
// as its type; a name the game looks up as a path ('.' separating its
// parts, so a name must be neither empty nor hold a '.'); a soft body that
// the circle builder refuses (CreateSoftBody_Circle's own limits: 3 ..
// kMaxCircleBoundaryPoints boundary points, a finite radius above 0); a file
// that does not exist or does not decode; a frame that does not read; a
// value the game would use as it stands and go wrong with (named with each
// function).
//
// Warnings: a value with a default that does not read as its type, a value
// the game's reader brings into its range, and values the game plays with
// that are likely typos (a blast of radius 0, a weapon count the pick-up
// leaves out, ...). Values the readers handle themselves and that are no
// likely typo pass silently: a body's mass of 1e-6 or less (stored as
// 1e-6), a weapon's negative "num" (unlimited), a cluster "num" of 0 or less
// (no clusters).

// "weapons.info". mines_laid: the match lays mines (numMines > 0), so
// "mine" must be throwable; cpu_plays: a computer team may play, so
// "grenade" must be, with a maxVelocity (the computer players aim with it
// even when a fixedVelocity is given). Checked: the available weapons (each
// with a name, an icon on a texture that loads and a weapon description;
// "defaultWeapon" is no weapon); every weapon that can be thrown,
// transitively through cluster types, with the throw's reads (required
// keys; a negative speed of an aimed weapon, which would throw against the
// aim; a body that the circle builder takes and whose texture loads);
// cluster descriptions (a type that can be thrown wherever the launch reads
// it, no cycles, at most kMaxClusters squared grenades from one throw); the
// explosion types (small present, sounds that load); a mine that is no body.
DataFindings WeaponsFindings(boost::property_tree::ptree const& weapons, bool mines_laid, bool cpu_plays,
                             DataFiles const& files);

// "items.info", with the weapons of "weapons.info" that addWeapon may name.
// When items can be drawn (frequency above 0): the items exist, each under
// a key that is a name, with a "name", an image on a texture that loads, a
// weight of 0 or more (a negative one would take its share from the items
// after it) and effects that read; the circle builder takes the item body.
DataFindings ItemsFindings(boost::property_tree::ptree const& items, boost::property_tree::ptree const& weapons,
                           DataFiles const& files);

// "game_config.info": the files it names (the round-timer font, with its
// texture named when that is what does not load, the area
// textures and the parallax layers' textures, defaults included, since the
// reader falls back to them), the slobs' body, which the circle builder
// must take, and the counts of holes, lava fields and spots that the level
// generation takes. Slobs draw with their character's texture;
// slob_texture_drawn: a character has none (an empty texture name), so its
// slobs draw with the slob body's texture, which must then exist. The
// values the match clamps when it reads them are not defects here.
DataFindings GameConfigFindings(boost::property_tree::ptree const& game_config, DataFiles const& files,
                                bool slob_texture_drawn);

// "ingame_widget_styles.info", the looks of the match's head-up display:
// the images of its styles ("<group>.<style>.image", every style of every
// group but "general") and the world-rotate icon ("worldRotateIconImage"),
// each on a texture that loads, with frames that read. The display is
// built at the first match start, from the files checked then.
DataFindings IngameStylesFindings(boost::property_tree::ptree const& styles, DataFiles const& files);

// Prints every warning as a line "WARNING: <warning>" on standard output,
// then throws Error listing every defect, one per line, when there are any.
void WarnAndRefuse(DataFindings const& findings);

// The names of the available weapons in file order ("defaultWeapon" left out).
std::vector<std::string> AvailableWeaponNames(boost::property_tree::ptree const& weapons);

}  // namespace vo
