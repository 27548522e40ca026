/*
 * Checks that the media files the code names for itself can be decoded, grouped by when they are
 * first used. NamedFiles holds one static table, and FindingsOf picks one group from it, asks
 * DataFiles for each file's state and turns every fault into a finding keyed by the entry's use.
 * The start-up check puts the menu font's finding ahead of its group's.
 */
#include "game/level/named_files.h"

#include "engine/physics/soft_body_desc.h"
#include "game/level/data_files.h"
#include "game/level/data_findings.h"

#include <boost/property_tree/ptree.hpp>

#include <string>

namespace vo {

namespace {

// The key of the files the code names in the findings' lines.
const char* const kNamedBy = "the game";

// Which entries FindingsOf checks: start_up and match pick by their own flag, and defaults picks
// entries with neither flag set.
enum class Users { start_up, match, defaults };

DataFindings FindingsOf(Users users, DataFiles const& files) {
    Findings out(kNamedBy);
    for (NamedFile const& f : NamedFiles()) {
        // An entry with both flags, such as the fluid modulation texture, is checked at start-up
        // and again at each match, and the defaults group never sees it.
        bool const wanted = users == Users::start_up ? f.start_up
                            : users == Users::match  ? f.match
                                                     : !f.start_up && !f.match;
        if (!wanted) continue;
        std::string const kind = f.kind;
        // Any kind other than "sound" is looked up as a texture.
        FileState const state = kind == "sound" ? files.sound(f.name) : files.texture(f.name);
        std::string const fault = FileFault(state, kind, f.name);
        // An empty fault means the file decoded. The four power-up icons share one use, so their
        // faults land under the same key.
        if (!fault.empty()) out.refuse(f.use, fault);
    }
    return out.take();
}

}  // namespace

// Built once on the first call and kept for the program's life, so the returned reference stays
// valid and every caller walks the same order.
std::vector<NamedFile> const& NamedFiles() {
    using namespace media;
    static const std::vector<NamedFile> files = {
        {"texture", kMainMenuBackground, "main menu background", true, false},
        {"texture", kResultsBackground, "results screen background", true, false},
        {"texture", kFallbackCharacterTexture, "fallback character", true, false},
        // The level preview behind the menus draws the fluid too.
        {"texture", kFluidModulationTexture, "fluid modulation", true, true},
        {"texture", kExplosionTexture, "explosion", false, true},
        {"texture", kHealingExplosionTexture, "healing explosion", false, true},
        {"texture", kExplosionDissolveTexture, "explosion dissolve", false, true},
        {"texture", kChargeRingTexture, "charge ring", false, true},
        {"texture", kChargeRingDissolveTexture, "charge ring dissolve", false, true},
        {"texture", kDamagePlusIcon, "power-up icon", false, true},
        {"texture", kRadiusPlusIcon, "power-up icon", false, true},
        {"texture", kLavaExplosionsIcon, "power-up icon", false, true},
        {"texture", kHealingExplosionsIcon, "power-up icon", false, true},
        {"sound", kItemPickupSound, "item pick-up", false, true},
        {"texture", kDefaultBlendTexture, "default area blend texture", false, false},
        {"texture", kDefaultAreaTexture, "default area texture", false, false},
        {"texture", kDefaultSoftBodyTexture, "default soft-body texture", false, false},
    };
    return files;
}

DataFindings StartUpFileFindings(boost::property_tree::ptree const& menu_config, DataFiles const& files) {
    Findings font("menu_config.info");
    // A missing key and an empty value both read as "" and give the "missing" finding, with no
    // font asked for.
    std::string const name = menu_config.get<std::string>("menuFont", "");
    if (name.empty()) {
        font.refuse("menuFont", "missing");
    } else {
        std::string const fault = FileFault(files.truetype(name), "font", name);
        if (!fault.empty()) font.refuse("menuFont", fault);
    }
    DataFindings found = font.take();
    found.append(FindingsOf(Users::start_up, files));
    return found;
}

DataFindings MatchFileFindings(DataFiles const& files) { return FindingsOf(Users::match, files); }

DataFindings DefaultFileFindings(DataFiles const& files) { return FindingsOf(Users::defaults, files); }

}  // namespace vo
