#include "game/level/data_rules.h"

#include "engine/audio/sound_handler.h"
#include "engine/core/error.h"
#include "engine/core/info_file.h"
#include "engine/core/path_provider.h"
#include "engine/core/platform.h"
#include "engine/core/resources.h"
#include "engine/core/tree_readers.h"
#include "engine/physics/soft_body_circle.h"
#include "engine/physics/soft_body_desc.h"
#include "engine/visuals/font.h"
#include "game/level/explosion_type_defaults.h"
#include "game/level/item_desc.h"
#include "game/level/weapon_desc.h"
#include "game/level/level_generation.h"
#include "game/level/named_files.h"

#include <boost/optional.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace vo {

using boost::property_tree::ptree;

namespace {

// A top-level child by its exact name, or an empty tree.
ptree const& ChildNamedOrEmpty(ptree const& tree, std::string const& name) {
    static const ptree empty;
    ptree const* child = ChildNamed(tree, name);
    return child ? *child : empty;
}

template <class T>
bool Converts(ptree const& node) {
    return static_cast<bool>(node.get_value_optional<T>());
}

// A file the game loads: one that is not there or does not decode is a
// defect.
void CheckFile(Findings& out, FileState state, std::string const& key, const char* kind, std::string const& name) {
    std::string const fault = FileFault(state, kind, name);
    if (!fault.empty()) out.refuse(key, fault);
}

// A bitmap font that does not load: the font, and its texture when that is
// what does not load.
void CheckFontFile(Findings& out, DataFiles const& files, std::string const& key, std::string const& name,
                   FileState state) {
    CheckFile(out, state, key, "font", name);
    if (state != FileState::does_not_load) return;
    std::string const texture = files.font_texture(name);
    if (!texture.empty()) CheckFile(out, files.texture(texture), key, "texture", texture);
}

void CheckTexture(Findings& out, DataFiles const& files, std::string const& key, std::string const& name) {
    if (name.empty())
        out.refuse(key, "names no texture");
    else
        CheckFile(out, files.texture(name), key, "texture", name);
}

// An image or icon as ReadImage reads it: a texture that loads and frames
// that read.
void CheckImage(Findings& out, ptree const& node, std::string const& key, DataFiles const& files) {
    boost::optional<std::string> const name = node.get_optional<std::string>("texture");
    if (!name)
        out.refuse(key + ".texture", "missing");
    else
        CheckTexture(out, files, key + ".texture", *name);
    for (const char* frame : {"srcFrame", "destFrame"}) {
        ptree const* f = ChildNamed(node, frame);
        if (!f) continue;
        try {
            ReadFrame(*f);
        } catch (Error const& e) {
            out.refuse(key + "." + frame, e.message());
        }
    }
}

// What is wrong with a name that the game looks up as a path ('.'
// separating its parts) where the rules look it up as it stands; empty when
// nothing is.
std::string NameFault(std::string const& name) {
    if (name.empty()) return "is empty, but names are looked up as paths";
    if (name.find('.') != std::string::npos)
        return "'" + name + "' holds a '.', but names are looked up as paths";
    return std::string();
}

// A name in the value of key; false (and a defect) when it cannot be looked
// up.
bool CheckName(Findings& out, std::string const& key, std::string const& name) {
    std::string const fault = NameFault(name);
    if (!fault.empty()) out.refuse(key, fault);
    return fault.empty();
}

// The largest thrown or dropped body. A larger one meeting a slob (of radius
// 1, as shipped) blows the slob up now and then. Measured with each
// weapon's body, thrown at 10, 45 and 1000 units a second in 16 directions
// from above a slob, 3 places on each of 6 levels: a slob is not finite after
// 1 throw in 1440 at radius 25, 4 at 30, 6 at 40 and 16 at 300; at 20 after
// none of 4320.
constexpr float kLargestMetBodyRadius = 20.0f;

// A soft-body description (keys without prefix, as the game reads them with
// InitSoftBodyDesc) named by prefix in the lines: values that read (a
// warning and the reader's default otherwise), what the circle builder
// (CreateSoftBody_Circle) refuses or the physics step cannot integrate and,
// for a textured body, a texture that loads. A body the slobs meet may be
// no larger than largest_radius.
void CheckBody(Findings& out, ptree const& body, std::string const& prefix, bool textured, DataFiles const& files,
               float largest_radius = std::numeric_limits<float>::max()) {
    SoftBodyDesc const d;
    DescReader const reader(body, prefix, &out);
    const std::pair<const char*, int> whole[] = {{"numBoundaryPoints", d.num_boundary_points},
                                                 {"nbrConnectionRadius", d.nbr_connection_radius},
                                                 {"opposingConnectionRadius", d.opposing_connection_radius}};
    for (auto const& key : whole) reader.value<int>(key.first, key.second);
    // The mass is kept inverted.
    const std::pair<const char*, float> numbers[] = {
        {"radius", d.radius},
        {"uvScale", d.uv_scale},
        {"texX1", d.tex_x1},
        {"texY1", d.tex_y1},
        {"texX2", d.tex_x2},
        {"texY2", d.tex_y2},
        {"friction", d.friction},
        {"noFrictionVel", d.no_friction_vel},
        {"particleDamping", d.particle_damping},
        {"stickyness", d.stickiness},
        {"stickyVelocity", d.sticky_velocity},
        {"stickyForce", d.sticky_force},
        {"mass", 1.0f / d.mass_inv},
        {"rigidity", d.rigidity},
        {"inertia", d.inertia},
        {"springShortConstant", d.spring_short_constant},
        {"springLongConstant", d.spring_long_constant},
        {"springDamping", d.spring_damping}};
    for (auto const& key : numbers) reader.value<float>(key.first, key.second);
    reader.value<bool>("stickyParticles", d.sticky_particles);
    SoftBodyDesc desc;
    InitSoftBodyDescNoTexture(desc, body, "");
    // What the circle builder refuses, a body too large for the slobs, and
    // a body the fixed physics step cannot integrate (its springs would blow
    // it up at its first landing).
    SoftBodyCircleFault fault = FindSoftBodyCircleFault(desc);
    if (fault.empty() && desc.radius > largest_radius)
        fault = SoftBodyCircleFault{"radius", "is too large for the slobs it meets (at most " +
                                                  ShownValue(largest_radius) + ")"};
    if (fault.empty()) fault = FindSoftBodyStabilityFault(desc);
    if (!fault.empty()) out.refuse(prefix + fault.key, fault.what);
    if (textured) CheckTexture(out, files, prefix + "texture", body.get<std::string>("texture", d.texture));
}

void CheckExplosionTypes(Findings& out, ptree const& weapons, DataFiles const& files) {
    ptree const* types = ChildNamed(weapons, "explosionTypes");
    if (!types) {
        out.refuse("explosionTypes", "missing");
        return;
    }
    if (!ChildNamed(*types, "small")) out.refuse("explosionTypes.small", "missing (the explosion of a dying slob)");
    for (auto const& type : *types) {
        std::string const prefix = "explosionTypes." + type.first + ".";
        ExplosionDesc const e = ReadExplosionType(DescReader(type.second, prefix, &out));
        if (!e.sound_file.empty()) CheckFile(out, files.sound(e.sound_file), prefix + "soundFile", "sound", e.sound_file);
    }
}

// Follows the cluster types from every weapon; reports each cycle once.
// True when there is one.
bool CheckClusterCycles(Findings& out, std::map<std::string, std::string> const& next) {
    std::set<std::string> reported;
    for (auto const& start : next) {
        std::vector<std::string> path{start.first};
        std::string at = start.first;
        while (true) {
            auto const it = next.find(at);
            if (it == next.end()) break;
            at = it->second;
            auto const seen = std::find(path.begin(), path.end(), at);
            if (seen != path.end()) {
                std::vector<std::string> cycle(seen, path.end());
                std::string const first = *std::min_element(cycle.begin(), cycle.end());
                if (reported.insert(first).second) {
                    std::string chain;
                    for (std::string const& w : cycle) chain += w + " -> ";
                    out.refuse(cycle.front() + ".cluster.type", "cluster types form a cycle: " + chain + at);
                }
                break;
            }
            path.push_back(at);
        }
    }
    return !reported.empty();
}

// The grenades at the end of a weapon's chain of cluster types: the
// product of the releases along it (the chains hold no cycle). The count
// stops once it passes `most`, so a long chain cannot overflow it; `whole`
// tells whether it followed the chain to its end (each release is at least
// 1, so a count stopped early is a lower bound).
struct ChainCount {
    long long grenades = 1;
    bool whole = true;
};

ChainCount ChainGrenades(std::string const& weapon, std::map<std::string, std::string> const& next,
                         std::map<std::string, int> const& released, long long most) {
    ChainCount count;
    for (std::string at = weapon; next.count(at); at = next.at(at)) {
        if (count.grenades > most) {
            count.whole = false;
            break;
        }
        count.grenades *= released.at(at);
    }
    return count;
}

}  // namespace

DataFiles InstalledDataFiles() {
    // Each check loads the file as its first use would, through the same
    // resource manager, which keeps it for that use.
    auto in = [](int id, std::function<void(std::string const& path, std::string const& name)> load) {
        return [id, load](std::string const& name) {
            std::string const path = PathProvider::get_path(id) + name;
            if (name.empty() || !FileExists(path)) return FileState::missing;
            try {
                load(path, name);
            } catch (Error const&) {
                return FileState::does_not_load;
            }
            return FileState::loads;
        };
    };
    return DataFiles{in(4, [](std::string const&, std::string const& name) { GetTexture(name); }),
                     in(11, [](std::string const& path, std::string const&) { GetSoundBuffer(path.c_str()); }),
                     // The match's bitmap font, built as the head-up display
                     // builds it: its description read, its texture loaded.
                     in(3, [](std::string const& path, std::string const&) {
                         Font font;
                         font.set_file(path.c_str(), Font::FONT_BITMAP);
                         font.set_character_height(40.0f);
                     }),
                     // Every glyph of a TrueType font rendered through FreeType.
                     in(3, [](std::string const& path, std::string const&) {
                         Font font;
                         font.set_file(path.c_str(), Font::FONT_FREETYPE);
                         font.set_character_height(media::kMenuFontCheckHeight);
                     }),
                     [](std::string const& name) { return BitmapFontTexture(PathProvider::get_path(3) + name); }};
}

std::string BitmapFontTexture(std::string const& path) {
    ptree font;
    try {
        ReadInfoFile(path, font);
    } catch (std::exception const&) {
        return std::string();
    }
    return font.get<std::string>("texture", "");
}

std::vector<std::string> AvailableWeaponNames(ptree const& weapons) {
    std::vector<std::string> names;
    if (ptree const* available = ChildNamed(weapons, "availableWeapons")) {
        for (auto const& entry : *available)
            if (entry.first != "defaultWeapon") names.push_back(entry.first);
    }
    return names;
}

DataFindings WeaponsFindings(ptree const& weapons, bool mines_laid, bool cpu_plays, DataFiles const& files) {
    Findings out("weapons.info");
    std::vector<std::string> const names = AvailableWeaponNames(weapons);
    ptree const* available = ChildNamed(weapons, "availableWeapons");
    if (!available || names.empty()) out.refuse("availableWeapons", "lists no weapon");
    if (available) {
        for (auto const& entry : *available) {
            std::string const key = "availableWeapons." + entry.first;
            if (entry.first == "defaultWeapon") {
                std::string const name = entry.second.data();
                if (!names.empty() && std::find(names.begin(), names.end(), name) == names.end())
                    out.note(key, "names no listed weapon '" + name + "': '" + names.back() + "' is chosen first");
                continue;
            }
            CheckName(out, key, entry.first);
            // Any negative count is unlimited.
            DescReader(entry.second, key + ".", &out).value<int>("num", -1);
            if (ptree const* icon = ChildNamed(entry.second, "icon"))
                CheckImage(out, *icon, key + ".icon", files);
            else
                out.refuse(key + ".icon", "missing");
            if (!ChildNamed(weapons, entry.first)) out.refuse(key, "no weapon description '" + entry.first + "'");
        }
    }

    // Every weapon that can be thrown, with the throw's own reads: the listed
    // ones and what the match throws by name are aimed; cluster types are
    // launched by their clusters' speeds.
    std::vector<std::string> queue = names;
    if (mines_laid) queue.push_back("mine");
    if (cpu_plays) queue.push_back("grenade");
    std::set<std::string> const aimed(queue.begin(), queue.end());
    std::set<std::string> done, bodies;
    std::map<std::string, std::string> cluster_type;
    std::map<std::string, int> released;
    ptree const& types = ChildNamedOrEmpty(weapons, "explosionTypes");
    for (std::size_t i = 0; i < queue.size(); ++i) {
        std::string const name = queue[i];
        if (!done.insert(name).second) continue;
        ptree const* desc = ChildNamed(weapons, name);
        if (!desc) {
            if (name == "mine" || name == "grenade")
                out.refuse(name, "no weapon description (the match throws '" + name + "' by name)");
            continue;  // listed weapons and cluster types are reported where they are named
        }
        std::string const p = name + ".";
        DescReader const weapon(*desc, p, &out);
        WeaponThrowDesc const w = ReadWeaponThrow(weapon);
        bool const is_aimed = aimed.count(name) > 0;
        if (w.fixed_velocity == 0.0f)
            out.note(p + "fixedVelocity",
                     "0 shows the weapon as fixed on its button, but it is thrown charged with its maxVelocity");
        // The computer players aim "grenade" by its full speed, whatever
        // else it has.
        float max_velocity = w.max_velocity;
        if (cpu_plays && name == "grenade" && w.fixed_velocity > 0.0f)
            max_velocity = ReadMaxVelocity(weapon, "missing (the computer players aim with it)");
        if (!(w.fixed_velocity > 0.0f) || (cpu_plays && name == "grenade")) {
            if (max_velocity < 0.0f && is_aimed)
                out.refuse(p + "maxVelocity", "is below 0: the weapon would be thrown against the aim");
            else if (max_velocity < 0.0f || (max_velocity == 0.0f && !is_aimed))
                out.note(p + "maxVelocity", ShownValue(max_velocity) + ": released as a cluster, it lies at rest");
            else if (max_velocity == 0.0f)
                out.note(p + "maxVelocity", "0: the weapon is thrown at speed 0 and drops where it is thrown");
        }
        if (!w.clusters_only) {
            if (ChildNamed(*desc, "body") && CheckName(out, p + "body", w.body)) {
                if (ptree const* b = ChildNamed(weapons, w.body)) {
                    if (bodies.insert(w.body).second)
                        CheckBody(out, *b, w.body + ".", true, files, kLargestMetBodyRadius);
                } else {
                    out.refuse(p + "body", "no body description '" + w.body + "'");
                }
            }
            if (!ChildNamed(types, w.explosion_type))
                out.warn(p + "explosionType", "no explosion type '" + w.explosion_type + "'",
                         "a silent explosion of radius " + ShownValue(ExplosionTypeDefaults::radius) + ", damage " +
                             ShownValue(ExplosionTypeDefaults::damage) + " and force " +
                             ShownValue(ExplosionTypeDefaults::force));
        }
        if (name == "mine") {
            if (w.clusters_only) out.refuse("mine.clustersOnly", "the match lays mines as bodies");
            if (!w.clusters_only && w.ground_triggered)
                out.note("mine.groundTriggered", "true: every mine goes off where it is laid at the start of a round");
        }
        // The cluster description: launched at every throw of a clustersOnly
        // weapon, by the explosion of any other only when it releases some.
        ptree const* cluster = ChildNamed(*desc, "cluster");
        ClusterRelease const c = cluster ? ReadClusterRelease(DescReader(*cluster, p + "cluster.", &out)) : ClusterRelease();
        if (w.clusters_only && !cluster) {
            out.refuse(p + "clustersOnly", "true without a cluster description: the throw fails");
        } else if (cluster && (w.clusters_only || c.num > 0)) {
            std::string const cp = p + "cluster.";
            if (!ChildNamed(*cluster, "type")) {
                out.refuse(cp + "type", "missing");
            } else if (CheckName(out, cp + "type", c.type)) {
                if (ChildNamed(weapons, c.type)) {
                    if (c.num > 0) {
                        cluster_type[name] = c.type;
                        released[name] = c.num;
                    }
                    queue.push_back(c.type);
                } else {
                    out.refuse(cp + "type", "names no weapon description '" + c.type + "'");
                }
            }
            if (w.clusters_only && c.num <= 0) out.note(p + "clustersOnly", "true without clusters: a throw makes nothing");
        }
    }
    // Each cluster multiplies the grenades of one throw; two full
    // generations of clusters are the most the physics keeps moving.
    constexpr long long kMostGrenades = static_cast<long long>(kMaxClusters) * kMaxClusters;
    if (!CheckClusterCycles(out, cluster_type)) {
        for (auto const& start : cluster_type) {
            ChainCount const count = ChainGrenades(start.first, cluster_type, released, kMostGrenades);
            if (count.grenades > kMostGrenades)
                out.refuse(start.first + ".cluster.num",
                           "one throw releases " + std::string(count.whole ? "" : "at least ") +
                               ShownValue(count.grenades) + " grenades through its cluster types, more than " +
                               ShownValue(kMostGrenades));
        }
    }
    CheckExplosionTypes(out, weapons, files);
    return out.take();
}

DataFindings ItemsFindings(ptree const& items, ptree const& weapons, DataFiles const& files) {
    Findings out("items.info");
    DescReader const top(items, std::string(), &out);
    if (!(top.value<float>("frequency", 0.0f) > 0.0f)) return out.take();
    ReadItemDraws(top, true);
    ReadItemDraws(top, false);
    // The item bodies take their texture from the item's image.
    CheckBody(out, ChildNamedOrEmpty(items, "itemBody"), "itemBody.", false, files, kLargestMetBodyRadius);
    ptree const* list = ChildNamed(items, "items");
    if (!list) {
        out.refuse("items", "missing, but frequency is above 0");
        return out.take();
    }
    if (list->empty()) out.note("items", "lists no item: no draw gives one");
    std::vector<std::string> const names = AvailableWeaponNames(weapons);
    for (auto const& item : *list) {
        std::string const p = "items." + item.first + ".";
        if (!CheckName(out, "items." + item.first, item.first)) continue;
        if (!ChildNamed(item.second, "name")) out.refuse(p + "name", "missing");
        if (ptree const* image = ChildNamed(item.second, "image"))
            CheckImage(out, *image, p + "image", files);
        else
            out.refuse(p + "image", "missing");
        // A negative weight takes its share from the items after it.
        if (DescReader(item.second, p, &out).value<float>("relativeFrequency", 0.0f) < 0.0f)
            out.refuse(p + "relativeFrequency", "must not be negative");
        for (auto const& effect : item.second) {
            if (effect.first == "addHealth" && !Converts<float>(effect.second)) {
                out.refuse(p + "addHealth", NotA<float>(effect.second.data()));
            } else if (effect.first == "addRotateWorld" && !Converts<int>(effect.second)) {
                out.refuse(p + "addRotateWorld", NotA<int>(effect.second.data()));
            } else if (effect.first == "addWeapon" &&
                       std::find(names.begin(), names.end(), effect.second.data()) == names.end()) {
                out.note(p + "addWeapon",
                         "names no available weapon '" + effect.second.data() + "': the pick-up leaves it out");
            }
        }
    }
    return out.take();
}

DataFindings GameConfigFindings(ptree const& config, DataFiles const& files, bool slob_texture_drawn) {
    Findings out("game_config.info");
    std::string const font = config.get<std::string>("roundTimerFont", "");
    if (font.empty())
        out.refuse("roundTimerFont", "names no font; the round timer and the HUD need one");
    else if (FileState const state = files.font(font); state != FileState::loads)
        CheckFontFile(out, files, "roundTimerFont", font, state);
    static const std::pair<const char*, const char*> kAreaTextures[] = {
        {"area.blendTexture1", media::kDefaultBlendTexture},   {"area.blendTexture2", media::kDefaultBlendTexture},
        {"area.diffuseTexture1", media::kDefaultAreaTexture},  {"area.diffuseTexture2", media::kDefaultAreaTexture},
        {"area.lavaTexture", media::kDefaultAreaTexture},      {"area.lavaBorderTexture", media::kDefaultAreaTexture},
        {"area.lavaFlowTexture", media::kDefaultAreaTexture},
    };
    for (auto const& key : kAreaTextures) CheckTexture(out, files, key.first, config.get<std::string>(key.first, key.second));
    if (ptree const* layers = ChildNamed(config, "parallaxLayers")) {
        int index = 0;
        for (auto const& layer : *layers) {
            if (layer.first != "layer") continue;
            CheckTexture(out, files, "parallaxLayers.layer[" + std::to_string(index) + "].texture",
                         layer.second.get<std::string>("texture", ""));
            ++index;
        }
    }
    CheckBody(out, ChildNamedOrEmpty(config, "slob"), "slob.", slob_texture_drawn, files);
    LevelGenerationParams counts;
    counts.caves.num_circles = config.get("randArea.numCircles", counts.caves.num_circles);
    counts.lava.num_fields = config.get("randLava.numFields", counts.lava.num_fields);
    counts.lava.num_sub_circles_per_field =
        config.get("randLava.numSubCirclesPerField", counts.lava.num_sub_circles_per_field);
    for (auto const& fault : LevelGenerationCountFaults(counts)) out.refuse(fault.first, fault.second);
    return out.take();
}

DataFindings IngameStylesFindings(ptree const& styles, DataFiles const& files) {
    Findings out("ingame_widget_styles.info");
    for (auto const& group : styles) {
        if (group.first == "general") continue;  // settings, not styles
        if (group.first == "worldRotateIconImage") {
            CheckImage(out, group.second, group.first, files);
            continue;
        }
        for (auto const& style : group.second) {
            for (auto const& entry : style.second) {
                if (entry.first == "image")
                    CheckImage(out, entry.second, group.first + "." + style.first + ".image", files);
            }
        }
    }
    return out.take();
}

void WarnAndRefuse(DataFindings const& findings) {
    for (std::string const& line : findings.warnings) std::cout << "WARNING: " << line << std::endl;
    if (findings.defects.empty()) return;
    std::string message;
    for (std::string const& line : findings.defects) message += (message.empty() ? "" : "\n") + line;
    throw Error(message);
}

}  // namespace vo
