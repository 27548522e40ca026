// Data that loads is data that plays. Every value of the shipped weapons.info,
// items.info and game_config.info in turn is replaced by 0, -1, a huge
// number (2147483647, 3e38 and -3e38), NaN, inf and a word, or removed, and
// set to each bound the game holds it to (the largest value it keeps as
// written, on each side); and a few named media files go missing or stop
// decoding. Each such copy is either
// refused at load, with a defect line naming the key, or carried through
// every read the match makes of it (each weapon thrown, flown until it goes
// off and its clusters released; each item drawn, dropped and picked up;
// the match started and played into its first turn) without an exception,
// a hang or a number that is not finite; and the data checker refuses
// exactly what the game refuses.

#include "checker.h"

#include "engine/core/error.h"
#include "engine/core/path_provider.h"
#include "engine/core/resources.h"
#include "engine/scene/transform_behavior.h"
#include "engine/visuals/font.h"
#include "game/ai/player_controls.h"
#include "game/app/characters.h"
#include "game/behaviors/explodable.h"
#include "game/behaviors/game_events.h"
#include "game/behaviors/item.h"
#include "game/behaviors/soft_body.h"
#include "game/behaviors/soft_body_entities.h"
#include "game/level/data_rules.h"
#include "game/level/item_desc.h"
#include "game/level/level_scene.h"
#include "game/level/level_scene_internals.h"
#include "game/level/weapon_desc.h"
#include "game/match/match.h"
#include "game/match/match_config.h"
#include "game/match/match_internals.h"
#include "game/match/match_seed.h"
#include "game/menus/weapon_select_widget.h"
#include "support/engine/sanitizers.h"
#include "support/game/app_harness.h"
#include "support/game/data_folder_copy.h"
#include "support/game/game_environment.h"
#include "support/game/level_scene_harness.h"
#include "support/game/scene_checks.h"
#include "support/game/scripted_devices.h"

#include "engine/core/info_file.h"
#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using boost::property_tree::ptree;
using vo_test::GameEnvironment;

// Under the sanitizers the game runs about eight times slower: there the
// test checks the game's loads and plays (undefined behaviour and memory
// faults), and leaves the checker's agreement to the plain build.
using vo_test::kUnderSanitizers;

ptree Shipped(std::string const& file) {
    std::istringstream in(vo_test::ShippedConfig(file));
    ptree tree;
    boost::property_tree::read_info(in, tree);
    return tree;
}

// One changed copy of a file.
struct Mutant {
    std::string file;
    std::string key;     // as the findings name it ("grenade.maxVelocity", "parallaxLayers.layer[1].distance")
    std::string change;  // the new text of the value, or "removed"
    bool bound = false;  // change is a bound the load holds the key to
    // The changed node: the position of each child on the way down.
    std::vector<std::size_t> place;
    ptree tree;

    std::string name() const { return file + ": " + key + " " + change + (bound ? " (its bound)" : ""); }

    // Makes the change in tree (a copy of the shipped file).
    void apply(ptree& into) const {
        ptree* parent = &into;
        for (std::size_t i = 0; i + 1 < place.size(); ++i)
            parent = &std::next(parent->begin(), static_cast<long>(place[i]))->second;
        auto const it = std::next(parent->begin(), static_cast<long>(place.back()));
        if (change == "removed")
            parent->erase(it);
        else
            it->second.data() = change;
    }
};

const char* const kChanges[] = {"0", "-1", "2147483647", "3e38", "-3e38", "nan", "inf", "abc", "removed"};
constexpr std::size_t kNumChanges = sizeof kChanges / sizeof kChanges[0];

// Every value of the file's tree (a node with text), changed in every way,
// in file order.
std::vector<Mutant> MutantsOf(std::string const& file) {
    ptree const shipped = Shipped(file);
    std::vector<Mutant> out;
    std::function<void(ptree const&, std::vector<std::size_t>&, std::string const&)> walk =
        [&](ptree const& node, std::vector<std::size_t>& place, std::string const& prefix) {
            std::map<std::string, int> seen;
            std::size_t position = 0;
            for (auto const& child : node) {
                int const same = static_cast<int>(node.count(child.first));
                int const index = seen[child.first]++;
                std::string key = prefix + child.first;
                if (same > 1) key += "[" + std::to_string(index) + "]";
                place.push_back(position++);
                if (!child.second.data().empty()) {
                    for (const char* change : kChanges) {
                        Mutant m{file, key, change, false, place, shipped};
                        m.apply(m.tree);
                        out.push_back(std::move(m));
                    }
                }
                walk(child.second, place, key + ".");
                place.pop_back();
            }
        };
    std::vector<std::size_t> place;
    walk(shipped, place, "");
    return out;
}

// Ends the process, naming the mutant, when one takes longer than the limit:
// a hang fails the test instead of stalling it.
class HangWatch {
public:
    explicit HangWatch(double seconds) : limit_(seconds), thread_([this] { run(); }) {}
    ~HangWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void start(std::string const& what) {
        std::lock_guard<std::mutex> lock(mutex_);
        what_ = what;
        since_ = std::chrono::steady_clock::now();
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            wake_.wait_for(lock, std::chrono::milliseconds(200));
            if (done_ || what_.empty()) continue;
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - since_).count() > limit_) {
                std::cerr << "HANG: " << what_ << " has run for more than " << limit_ << " s" << std::endl;
                std::_Exit(3);
            }
        }
    }

    double limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::string what_;
    std::chrono::steady_clock::time_point since_;
    std::thread thread_;
};

// Standard output (the game's diagnostics, thousands of lines) goes nowhere
// while it lives.
class QuietOutput {
public:
    QuietOutput() : old_(std::cout.rdbuf(sink_.rdbuf())) {}
    ~QuietOutput() { std::cout.rdbuf(old_); }

private:
    std::ostringstream sink_;
    std::streambuf* old_;
};

// The key a finding line names: "<file>: <key>: ...".
std::string KeyOf(std::string const& line) {
    std::size_t const start = line.find(": ");
    if (start == std::string::npos) return std::string();
    std::size_t const end = line.find(": ", start + 2);
    return line.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2);
}

// Whether a defect line names the mutant's key or a group holding it.
bool NamesKey(std::string const& line, Mutant const& m) {
    if (line.rfind(m.file + ": ", 0) != 0) return false;
    std::string key = m.key;
    // Repeated keys of one group (two "addWeapon") are named without their
    // index.
    if (!key.empty() && key.back() == ']') key = key.substr(0, key.rfind('['));
    std::string const named = KeyOf(line);
    return named == key || m.key == named || key.rfind(named + ".", 0) == 0 || m.key.rfind(named + ".", 0) == 0;
}

struct Trees {
    ptree game_config = Shipped("game_config.info");
    ptree weapons = Shipped("weapons.info");
    ptree items = Shipped("items.info");

    ptree& of(std::string const& file) {
        return file == "weapons.info" ? weapons : file == "items.info" ? items : game_config;
    }
};

// Whether a character draws its slobs with the slob body's texture.
bool SlobTextureDrawn() {
    for (unsigned i = 0; i < vo::NumCharacters(); ++i)
        if (vo::GetCharacter(i).textureName.empty()) return true;
    return false;
}

// What the game finds when it loads the three files, as the level scene
// and the match's start load them: a computer team may play, and mines are
// laid when the match's reading of numMines gives some.
vo::DataFindings GameLoad(Trees const& t) {
    vo::DataFiles const files = vo::InstalledDataFiles();
    vo::DataFindings found = vo::GameConfigFindings(t.game_config, files, SlobTextureDrawn());
    vo::MatchConfig config;
    for (std::string const& line : config.read_quietly(t.game_config)) found.warnings.push_back(line);
    found.append(vo::WeaponsFindings(t.weapons, config.numMines > 0, true, files));
    found.append(vo::ItemsFindings(t.items, t.weapons, files));
    return found;
}

// The checker's findings of the three files and what they name.
vo::DataFindings CheckerFindings(check::Checker& c, Trees const& t) {
    c.use_config("game_config.info", t.game_config);
    c.use_config("weapons.info", t.weapons);
    c.use_config("items.info", t.items);
    c.clear_findings();
    check::CheckGameConfig(c);
    check::CheckWeaponsAndItems(c);
    check::CheckFonts(c);
    return vo::DataFindings{c.defects(), c.warnings()};
}

std::string Lines(std::vector<std::string> const& lines) {
    std::string text;
    for (std::string const& line : lines) text += "\n    " + line;
    return text;
}

// What went wrong with one mutant: the game refusing it without naming the
// key, the checker disagreeing, a throw, a number that is not finite.
struct Outcome {
    vo::DataFindings game;
    bool refused = false;
    // The game's reader took the value for missing (it does not read as its
    // type): it plays as the mutant that removes it.
    bool read_as_removed = false;
    std::vector<std::string> faults;
};

// Whether the game's reader takes the mutant's value for missing.
bool ReadAsRemoved(vo::DataFindings const& game, Mutant const& m) {
    return std::any_of(game.warnings.begin(), game.warnings.end(), [&m](std::string const& line) {
        return NamesKey(line, m) && line.find("' is not ") != std::string::npos;
    });
}

// A bound the game holds a key to, as a line of its load gives it, and the
// way from it to the values the game keeps as written: -1 below it, +1
// above it.
struct Bound {
    std::string text;
    int inward = 0;
};

// The number text starts with, or NaN.
double NumberAt(std::string const& text) {
    char* end = nullptr;
    double const value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? std::nan("") : value;
}

// Whether the load repairs the mutant's key ("<value> is out of range,
// <used> used") or refuses it.
bool HeldBack(vo::DataFindings const& game, Mutant const& m) {
    for (std::string const& line : game.warnings)
        if (NamesKey(line, m) && line.find(" is out of range, ") != std::string::npos) return true;
    return std::any_of(game.defects.begin(), game.defects.end(),
                       [&m](std::string const& line) { return NamesKey(line, m); });
}

// The bounds the lines of a load give for the mutant's key: the value a
// repair uses ("3e+38 is out of range, 1e+16 used"), and the limit a
// refusal names ("(at most 860 for this body)", "a number of at most 1e+06").
std::vector<Bound> BoundsNamed(vo::DataFindings const& game, Mutant const& m) {
    std::vector<Bound> out;
    double const value = NumberAt(m.change);
    for (std::string const& line : game.warnings) {
        std::string const repaired = " is out of range, ";
        std::size_t const at = line.find(repaired);
        if (!NamesKey(line, m) || at == std::string::npos || std::isnan(value)) continue;
        std::size_t const begin = at + repaired.size();
        std::string const used = line.substr(begin, line.rfind(" used") - begin);
        double const bound = NumberAt(used);
        if (!std::isnan(bound) && bound != value) out.push_back(Bound{used, value > bound ? -1 : 1});
    }
    for (std::string const& line : game.defects) {
        if (!NamesKey(line, m)) continue;
        for (const char* limit : {"(at most ", "of at most ", "(at least ", "of at least "}) {
            std::size_t const at = line.find(limit);
            if (at == std::string::npos) continue;
            std::size_t const begin = at + std::strlen(limit);
            std::string const text = line.substr(begin, line.find_first_of(" )", begin) - begin);
            if (!std::isnan(NumberAt(text))) out.push_back(Bound{text, std::strstr(limit, "most") ? -1 : 1});
        }
    }
    return out;
}

// What became of a bound: kept as written (at out), refused together with
// the other keys as shipped (a rule of several keys: it is no bound of the
// key alone then), or not kept anywhere near it.
enum class BoundKept { kept, refused_with_others, not_kept };

// The mutant of m's key at the bound, the largest value the game keeps as
// written: the bound as the line shows it (six digits), moved inward one
// float step at a time, for at most 64 steps, until the load neither
// repairs nor refuses it.
BoundKept AtBound(Mutant const& m, Bound const& bound, Mutant& out) {
    // Each file is read once for all its bounds.
    static std::map<std::string, ptree> parsed;
    auto found_file = parsed.find(m.file);
    if (found_file == parsed.end()) found_file = parsed.emplace(m.file, Shipped(m.file)).first;
    ptree const& shipped = found_file->second;
    float value = static_cast<float>(NumberAt(bound.text));
    std::string text = bound.text;
    for (int step = 0; step < 64; ++step) {
        Mutant candidate{m.file, m.key, text, true, m.place, shipped};
        candidate.apply(candidate.tree);
        Trees trees;
        trees.of(m.file) = candidate.tree;
        vo::DataFindings const found = GameLoad(trees);
        if (!HeldBack(found, candidate)) {
            if (!found.defects.empty()) return BoundKept::refused_with_others;
            out = std::move(candidate);
            return BoundKept::kept;
        }
        value = std::nextafter(value, static_cast<float>(bound.inward) * std::numeric_limits<float>::infinity());
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.9g", static_cast<double>(value));
        text = shown;
    }
    return BoundKept::not_kept;
}

// The load of a mutant by the game and by the checker, compared.
Outcome Load(Mutant const& m, Trees const& t, check::Checker& checker) {
    Outcome out;
    out.game = GameLoad(t);
    vo::DataFindings const& game = out.game;
    out.refused = !game.defects.empty();
    out.read_as_removed = ReadAsRemoved(game, m);
    if (out.refused && std::none_of(game.defects.begin(), game.defects.end(),
                                    [&m](std::string const& line) { return NamesKey(line, m); }))
        out.faults.push_back("refused without naming the key:" + Lines(game.defects));
    if (kUnderSanitizers) return out;
    vo::DataFindings const checked = CheckerFindings(checker, t);
    std::set<std::string> const game_defects(game.defects.begin(), game.defects.end());
    std::set<std::string> const checker_defects(checked.defects.begin(), checked.defects.end());
    if (game_defects != checker_defects)
        out.faults.push_back("the checker finds other defects than the game:" + Lines(checked.defects) +
                             "\n  the game:" + Lines(game.defects));
    for (std::string const& line : game.warnings)
        if (std::find(checked.warnings.begin(), checked.warnings.end(), line) == checked.warnings.end())
            out.faults.push_back("the checker does not warn: " + line);
    return out;
}

constexpr float kStep = 1.0f / 60.0f;

// Steps the match's scene, takes in the slobs' health and takes out the
// bodies lost beyond the level as the match's step does, checking after
// every step that everything is finite. Stops early once done (when given)
// says so, asked before each step.
std::string StepScene(vo::Match& match, int steps, std::function<bool()> const& done = nullptr) {
    vo::MatchInternals inside(match);
    vo::LevelScene& scene = inside.scene();
    for (int i = 0; i < steps; ++i) {
        if (done && done()) break;
        scene.update(kStep);
        inside.remove_lost_bodies();
        inside.process_health_changes();
        std::string const not_finite = vo_test::NonFiniteIn(scene);
        if (!not_finite.empty()) return not_finite + " is not finite after " + std::to_string(i + 1) + " steps";
    }
    return std::string();
}

// Takes out of the scene what a mutant's reads added: grenades,
// explosions, particles and items.
void ClearThrown(vo::LevelScene& scene) {
    for (unsigned i = 0; i < scene.num_entities(); ++i) {
        vo::Entity* e = scene.entity(i);
        std::string const type = e->object_type_name();
        if (type != "SlobEntity" && type != "LevelGeometry") e->kill_entity();
    }
    scene.update(0.0f);
}

// A point of open cave above the first slob.
vo::vector3 AboveFirstSlob(vo::Match& match) {
    vo::vector3 at;
    vo::GetPosition(vo::Inspect(match).slobs().front().entity, at);
    return vo::vector3(at.x, at.y + 1.5f, 0.0f);
}

// Whether the entity is still in the scene and not set to go: a grenade
// that went off is deleted at the scene's next update.
bool InScene(vo::LevelScene& scene, vo::Entity* entity) {
    for (unsigned i = 0; i < scene.num_entities(); ++i)
        if (scene.entity(i) == entity) return !entity->was_killed();
    return false;
}

// The child of tree by its exact name, or an empty tree.
ptree const& Part(ptree const& tree, std::string const& name) {
    static ptree const empty;
    auto const it = tree.find(name);
    return it == tree.not_found() ? empty : it->second;
}

// Whether a throw of the weapon reads anything of weapons that differs from
// the shipped file: its description, its body, its explosion type, or a
// weapon its clusters are (the load rules refuse cycles).
bool ThrowChanged(ptree const& weapons, ptree const& shipped, std::string const& name) {
    ptree const& desc = Part(weapons, name);
    if (desc != Part(shipped, name)) return true;
    std::string const body = desc.get<std::string>("body", "");
    if (!body.empty() && Part(weapons, body) != Part(shipped, body)) return true;
    ptree const& types = Part(weapons, "explosionTypes");
    std::string const type = desc.get<std::string>("explosionType", "normal");
    if (Part(types, type) != Part(Part(shipped, "explosionTypes"), type)) return true;
    std::string const cluster = desc.get<std::string>("cluster.type", "");
    return !cluster.empty() && desc.get<int>("cluster.num", 0) > 0 && ThrowChanged(weapons, shipped, cluster);
}

// Each changed weapon whose grenade releases clusters, released from a body
// as fast as a blast makes it: its grenade flying at the fastest throw the
// game makes and pushed on by the strongest blast, a step later, where
// nothing touches it (2,667 units a second). The clusters leave from above
// the first slob, into the slobs and the rock, and clusters of clusters go
// on from their own speeds.
std::string ReleaseAtBlastSpeed(vo::Match& match, ptree const& shipped, std::vector<std::string> const& names) {
    vo::LevelScene& scene = vo::Inspect(match).scene();
    ptree const& weapons = scene.weapons;
    vo::vector3 const away(0.0f, 1000.0f, 0.0f);  // far off the level's disc
    std::vector<std::pair<std::string, vo::GrenadeEntity*>> pushed;
    for (std::string const& name : names) {
        if (!ThrowChanged(weapons, shipped, name) || Part(weapons, name).get<int>("cluster.num", 0) <= 0) continue;
        auto* grenade =
            dynamic_cast<vo::GrenadeEntity*>(scene.throw_grenade(name, away, vo::vector3(), 0.0f, 1.0, nullptr));
        if (!grenade) continue;  // clusters only: they leave at the throw's speed, flown before
        grenade->update(0.0f);   // its body where it was thrown
        float const along = vo::kMaxThrowSpeed / std::sqrt(2.0f);
        grenade->soft_body()->set_velocity(vo::vector3(along, along, 0.0f), false);
        vo::vector3 const blast(away.x - 0.1f, away.y - 0.1f, 0.0f);
        grenade->soft_body_behavior()->handle_game_event(vo::ExplosionEvent(blast, 1.0f, 0.0f, vo::kMaxBlastForce));
        pushed.emplace_back(name, grenade);
    }
    if (pushed.empty()) return std::string();
    std::string fault = StepScene(match, 1);
    vo::vector3 const at = AboveFirstSlob(match);
    for (auto const& grenade : pushed) {
        if (!fault.empty()) break;
        vo::ClusterDesc release;
        release.description = Part(Part(weapons, grenade.first), "cluster");
        release.position = at;
        release.velocity = grenade.second->soft_body()->get_velocity();
        grenade.second->kill_entity();
        scene.launch_clusters(release);
    }
    if (fault.empty()) fault = StepScene(match, kUnderSanitizers ? 16 : 30);
    ClearThrown(scene);
    return fault.empty() ? fault : fault + " after a release at the speed of the strongest blast";
}

// Every read the match makes of what changed in weapons.info, on the
// running match: the weapon buttons (icons, counts, the info box), each
// weapon the match throws whose reads changed thrown and flown until it
// goes off (set off where it is after a second and a half, half a second
// under the sanitizers), each changed explosion type set off (a dying
// slob's among them), the clusters released, the bodies stepped for half a
// second; then the clusters released at the speed of the strongest blast.
std::string PlayWeapons(vo::Match& match, ptree const& shipped, vo::SmartPtr<vo::Font> const& font) {
    vo::LevelScene& scene = vo::Inspect(match).scene();
    ptree const& weapons = scene.weapons;
    std::vector<std::string> names = vo::AvailableWeaponNames(weapons);
    bool buttons_changed = Part(weapons, "availableWeapons") != Part(shipped, "availableWeapons");
    for (std::string const& name : names) buttons_changed = buttons_changed || Part(weapons, name) != Part(shipped, name);
    if (buttons_changed) {
        vo::WeaponSelectWidget buttons(weapons, font, nullptr, vo::WS_DEFAULT_STATE);
        std::map<std::string, int> counts;
        for (std::string const& name : names)
            counts[name] = Part(Part(weapons, "availableWeapons"), name).get<int>("num", -1);
        buttons.set_weapon_counts(counts);
        for (auto const& count : counts) buttons.update_weapon(count.first);
    }
    names.push_back("mine");
    names.push_back("grenade");
    // Gravity on, as a turn turns it on (the match's start leaves it off):
    // the throws fly their arcs, and the clusters' speeds against it count.
    vo::MatchInternals inside(match);
    inside.set_world_rotation(inside.world_rotation());
    vo::vector3 const at = AboveFirstSlob(match);
    std::vector<vo::Entity*> thrown;
    for (std::string const& name : names) {
        if (!ThrowChanged(weapons, shipped, name)) continue;
        if (vo::Entity* grenade = scene.throw_grenade(name, at, vo::vector3(1.0f, 1.0f, 0.0f), 1.0f, 1.0, nullptr)) {
            grenade->update(0.0f);  // its body where it was thrown, as the match's throw does
            thrown.push_back(grenade);
        }
    }
    // The throws fly (a clusters-only weapon's clusters among them) until
    // their triggers set them off, for a bounded time; what is still
    // flying then goes off where it is.
    std::string const in_flight = StepScene(match, kUnderSanitizers ? 30 : 90, [&scene, &thrown] {
        thrown.erase(std::remove_if(thrown.begin(), thrown.end(), [&scene](vo::Entity* e) { return !InScene(scene, e); }),
                     thrown.end());
        return thrown.empty();
    });
    if (!in_flight.empty()) {
        ClearThrown(scene);
        return in_flight + " in flight";
    }
    for (vo::Entity* e : thrown)
        if (auto* grenade = InScene(scene, e) ? dynamic_cast<vo::GrenadeEntity*>(e) : nullptr)
            grenade->explodable_behavior()->explode();
    ptree const& shipped_types = Part(shipped, "explosionTypes");
    for (auto const& type : Part(weapons, "explosionTypes"))
        if (type.second != Part(shipped_types, type.first)) scene.create_explosion(at, type.second, vo::ClusterDesc());
    // Under the sanitizers until every peak has released its clusters; in
    // the plain build long enough to see the clusters fly.
    std::string const fault = StepScene(match, kUnderSanitizers ? 16 : 30);
    ClearThrown(scene);
    return fault.empty() ? ReleaseAtBlastSpeed(match, shipped, names) : fault;
}

// Every read the match makes of what changed in items.info: a first turn's
// and a later turn's draws with their notices, each changed item (every
// item, when the keys of all changed) dropped and picked up, the bodies
// stepped.
std::string PlayItems(vo::Match& match, ptree const& shipped) {
    vo::MatchInternals inside(match);
    vo::LevelScene& scene = inside.scene();
    vo::DescReader const items(scene.items, std::string(), nullptr);
    int const draws = vo::ReadItemDraws(items, true) + vo::ReadItemDraws(items, false);
    for (int i = 0; i < draws; ++i) {
        std::string const path = inside.draw_random_item();
        if (path.empty()) continue;
        inside.add_item(path);
        scene.items.get<std::string>(path + ".name");  // the notice
    }
    ptree const& list = Part(scene.items, "items");
    ptree const& shipped_list = Part(shipped, "items");
    bool const all = Part(scene.items, "itemBody") != Part(shipped, "itemBody");
    for (auto const& item : list) {
        if (!all && item.second == Part(shipped_list, item.first)) continue;
        inside.add_item("items." + item.first);
        inside.pickup_item(item.second, 0);
    }
    std::string const fault = StepScene(match, 20);
    ClearThrown(scene);
    return fault;
}

// A match of two computer teams of two, its set-up seeded.
void Start(GameEnvironment& env) {
    vo::SetMatchSeedOverride(12345);
    env.match().start_match(vo_test::TeamsOf(2, 2, true), false);
}

// Runs the mutants of one file: each is loaded by the game and the checker,
// and played when the game accepts it. play (told whether the game refused
// the mutant) returns what went wrong. A mutant that the game reads as if
// its value were removed plays as that one does, and is not played again.
using Play = std::function<std::string(Mutant const&, Trees&, bool refused)>;
void RunMutants(std::vector<Mutant> const& mutants, Play const& play, double hang_seconds) {
    check::Checker checker(QV_GAME_DATA_DIR);
    HangWatch watch(hang_seconds);
    // QV_MUTANT=<text> runs only the mutants whose name holds the text.
    const char* only = std::getenv("QV_MUTANT");
    int refused = 0, accepted = 0, played = 0, failed = 0, bounds = 0;
    // The mutants, and after them each bound their loads gave.
    std::vector<Mutant> work = mutants;
    std::set<std::string> bounds_seen;
    for (std::size_t i = 0; i < work.size(); ++i) {
        Mutant const m = work[i];
        if (only && m.name().find(only) == std::string::npos) continue;
        SCOPED_TRACE(m.name());
        watch.start(m.name());
        Trees trees;
        trees.of(m.file) = m.tree;
        Outcome outcome;
        std::string fault;
        {
            QuietOutput quiet;
            outcome = Load(m, trees, checker);
            for (Bound const& bound : m.bound ? std::vector<Bound>() : BoundsNamed(outcome.game, m)) {
                if (!bounds_seen.insert(m.key + " " + bound.text).second) continue;
                Mutant at;
                BoundKept const kept = AtBound(m, bound, at);
                if (kept == BoundKept::kept) {
                    if (std::find(std::begin(kChanges), std::end(kChanges), at.change) == std::end(kChanges)) {
                        work.push_back(std::move(at));
                        ++bounds;
                    }
                } else if (kept == BoundKept::not_kept) {
                    outcome.faults.push_back("the bound " + bound.text +
                                             " is not kept as written, nor any value within 64 float steps of it");
                }
            }
            if (outcome.refused || !outcome.read_as_removed) {
                try {
                    fault = play(m, trees, outcome.refused);
                } catch (vo::Error const& e) {
                    fault = std::string("Error: ") + e.message();
                } catch (std::exception const& e) {
                    fault = std::string("exception: ") + e.what();
                }
            }
        }
        if (!fault.empty()) outcome.faults.push_back(fault);
        (outcome.refused ? refused : accepted) += 1;
        if (!outcome.refused && !outcome.read_as_removed) ++played;
        for (std::string const& f : outcome.faults) ADD_FAILURE() << m.name() << ": " << f;
        if (!outcome.faults.empty()) ++failed;
    }
    std::cout << "MUTANTS " << (mutants.empty() ? "" : mutants.front().file) << ": " << mutants.size()
              << " mutants and " << bounds << " bounds, " << refused << " refused at load, " << accepted << " accepted (" << played
              << " read as changed, the others as if removed), " << failed << " failed"
              << std::endl;
}

TEST(DataMutants, OfWeaponsInfoAreRefusedOrPlayed) {
    GameEnvironment env;
    Start(env);
    vo::SmartPtr<vo::Font> font(new vo::Font);
    font->set_file((vo::PathProvider::get_path(3) + "round_timer.info").c_str(), vo::Font::FONT_BITMAP);
    vo::LevelSceneInternals scene(vo::Inspect(env.match()).scene());
    ptree const shipped = scene.weapons();
    int plays = 0;
    bool spoilt = false;
    RunMutants(
        MutantsOf("weapons.info"),
        [&](Mutant const&, Trees& t, bool refused) {
            if (refused) return std::string();
            // A fresh match now and then: blasts carve the level and move the
            // slobs; and after a fault, which leaves what is not finite.
            if (++plays % 40 == 0 || spoilt) Start(env);
            scene.weapons() = t.weapons;
            std::string const fault = PlayWeapons(env.match(), shipped, font);
            scene.weapons() = shipped;
            spoilt = !fault.empty();
            return fault;
        },
        60.0);
}

TEST(DataMutants, OfItemsInfoAreRefusedOrPlayed) {
    GameEnvironment env;
    Start(env);
    vo::LevelSceneInternals scene(vo::Inspect(env.match()).scene());
    ptree const shipped = scene.items();
    RunMutants(
        MutantsOf("items.info"),
        [&](Mutant const&, Trees& t, bool refused) {
            if (refused) return std::string();
            scene.items() = t.items;
            std::string const fault = PlayItems(env.match(), shipped);
            scene.items() = shipped;
            return fault;
        },
        60.0);
}

// A human turn of the first slob: the aim turned with the pad, then held
// for two seconds as a computer player holds it, a walk, a jump, the view
// panned and zoomed, a throw charged for half a second, then the grenade's
// flight and blast. Checks after every step that everything is finite.
// The first turn must come within wait_steps; with ask_for_turn false the
// steps are only played, whether it comes or not.
std::string PlayFirstTurn(GameEnvironment& env, vo_test::ScriptedDevices& devices, int wait_steps, bool ask_for_turn) {
    vo::Match& match = env.match();
    vo::LevelScene& scene = vo::Inspect(match).scene();
    int step = 0;
    auto run = [&](int count) {
        for (int i = 0; i < count; ++i, ++step) {
            env.step();
            std::string const not_finite = vo_test::NonFiniteIn(scene);
            if (!not_finite.empty()) return not_finite + " is not finite after " + std::to_string(step + 1) + " steps";
        }
        return std::string();
    };
    for (int i = 0; i < wait_steps && match.phase() != vo::MatchPhase::play; ++i)
        if (std::string const fault = run(1); !fault.empty()) return fault;
    if (match.phase() != vo::MatchPhase::play)
        return ask_for_turn ? "the first turn did not come within " + std::to_string(wait_steps / 60) + " s" : std::string();
    devices.now = vo::InputSnapshot();
    devices.now.screen_width = 1024;
    devices.now.screen_height = 768;
    devices.now.mouse_x = 512;
    devices.now.mouse_y = 384;
    devices.now.joystick_connected = true;
    devices.now.joystick_axes[2] = 1.0f;  // turns the aim
    std::string fault = run(10);
    devices.now.joystick_axes[2] = 0.0f;
    // The aim held for two seconds as a computer player holds it: between
    // its steps nothing turns the aim back to the pointer, and every step
    // adds to the angle. The turn control alone runs these steps, so that
    // the rest of the turn plays as it would.
    vo::MatchInternals inside(match);
    vo::PlayerControls held;
    for (int i = 0; i < 120 && fault.empty(); ++i) {
        held.end_step();
        held.set(vo::PlayerAction::aim, 1.0f);
        inside.steer(kStep, held);
        std::string const not_finite = vo_test::NonFiniteIn(scene);
        if (!not_finite.empty())
            fault = not_finite + " is not finite after a computer's aim held for " + std::to_string(i + 1) + " steps";
    }
    devices.hold(vo::KEY_D, true);
    if (fault.empty()) fault = run(20);
    devices.hold(vo::KEY_W, true);
    if (fault.empty()) fault = run(2);
    devices.hold(vo::KEY_W, false);
    if (fault.empty()) fault = run(10);
    devices.hold(vo::KEY_D, false);
    devices.now.mouse_wheel = 1.0f;
    if (fault.empty()) fault = run(1);
    devices.now.mouse_wheel = 0.0f;
    devices.now.mouse_buttons = vo::MOUSE_BUTTON_LEFT;
    for (int i = 0; i < 5 && fault.empty(); ++i) {
        devices.now.mouse_x += 20.0f;
        fault = run(1);
    }
    devices.now.mouse_buttons = 0;
    devices.hold(vo::KEY_SPACE, true);
    if (fault.empty()) fault = run(30);
    devices.hold(vo::KEY_SPACE, false);
    if (fault.empty()) fault = run(90);
    return fault;
}

// Every read the match makes of game_config.info: the match started with
// the file (its load, its level, its slobs, mines, layers and HUD) and its
// first turn played by a human. A file the game refuses must stop the start
// before it changes anything. The mutants are split into parts, run side by
// side by the test runner.
//
// Under the sanitizers a match start takes half a second: there every
// mutant is loaded by the game and the checker, and the accepted mutants of
// each kind of change are played together, in one match per kind.
void RunGameConfigMutants(int part, int parts) {
    GameEnvironment env({}, {{"game_config.info", vo_test::ShippedConfig("game_config.info")}});
    std::string const path = vo::PathProvider::get_path(1) + "game_config.info";
    vo_test::ScriptedDevices* devices = vo_test::ScriptedDevices::install(vo::Inspect(env.match()).controls());
    vo::MatchSettings const humans = vo_test::TeamsOf(2, 2);
    auto start = [&]() {
        vo::SetMatchSeedOverride(12345);
        env.match().start_match(humans, false);
    };
    start();
    env.push_match();
    // Starts a match with the file and plays its first turn, which must come
    // within five minutes (the slowest turn transition the match takes is a
    // minute long).
    auto play = [&](ptree const& game_config, bool refused, int wait_steps = 60 * 60 * 5, bool ask_for_turn = true) {
        boost::property_tree::write_info(path, game_config);
        try {
            start();
        } catch (vo::Error const& e) {
            return refused ? std::string() : std::string("the start fails: ") + e.message();
        }
        if (refused) return std::string("the start takes a file the load rules refuse");
        return PlayFirstTurn(env, *devices, wait_steps, ask_for_turn);
    };
    std::vector<Mutant> const all = MutantsOf("game_config.info");
    if (!kUnderSanitizers) {
        // Every change of a key in one part, so that the bounds it gives are
        // played once.
        std::vector<Mutant> mine;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (static_cast<int>(i / kNumChanges % static_cast<std::size_t>(parts)) == part) mine.push_back(all[i]);
        RunMutants(mine, [&](Mutant const&, Trees& t, bool refused) { return play(t.game_config, refused); }, 60.0);
        return;
    }
    // One match for each kind of change with every accepted change of that
    // kind (less those refused together: values that only together are more
    // than a body or the level generation takes), played for half a minute.
    // The later nodes change first, so that a removal leaves the places of
    // the nodes before it as they were.
    HangWatch watch(120.0);
    for (std::size_t k = 0; k < kNumChanges; ++k) {
        std::string const change = kChanges[k];
        if (static_cast<int>(k % static_cast<std::size_t>(parts)) != part) continue;
        std::vector<Mutant const*> changes;
        for (Mutant const& m : all) {
            if (m.change != change) continue;
            Trees trees;
            trees.game_config = m.tree;
            vo::DataFindings const found = GameLoad(trees);
            if (found.defects.empty() && !ReadAsRemoved(found, m)) changes.push_back(&m);
        }
        std::sort(changes.begin(), changes.end(), [](Mutant const* a, Mutant const* b) { return a->place > b->place; });
        Trees trees;
        for (int tries = 0; tries < 5; ++tries) {
            trees.game_config = Shipped("game_config.info");
            for (Mutant const* m : changes) m->apply(trees.game_config);
            vo::DataFindings const found = GameLoad(trees);
            if (found.defects.empty()) break;
            changes.erase(std::remove_if(changes.begin(), changes.end(),
                                         [&found](Mutant const* m) {
                                             return std::any_of(found.defects.begin(), found.defects.end(),
                                                                [m](std::string const& d) { return NamesKey(d, *m); });
                                         }),
                          changes.end());
        }
        if (changes.empty()) continue;
        SCOPED_TRACE("the accepted changes to " + change);
        watch.start("the accepted changes to " + change);
        bool const refused = !GameLoad(trees).defects.empty();
        EXPECT_FALSE(refused) << "the " << changes.size() << " accepted changes to " << change << " are refused together";
        std::string fault;
        {
            QuietOutput quiet;
            fault = play(trees.game_config, refused, 60 * 30, false);
        }
        EXPECT_EQ(fault, "") << changes.size() << " accepted changes to " << change;
    }
}

// Named media files of the three files, each taken away or replaced by
// text: the game refuses each at load, naming the key, and the checker
// finds the same. The level scene refuses to load with such a file.
TEST(DataMutants, NamedFilesThatAreMissingOrDoNotDecodeAreRefused) {
    vo_test::AppHarness app;
    app.init();
    struct NamedFile {
        const char* path;  // in the data folder
        const char* line;  // the start of the defect line that names it
    };
    const NamedFile files[] = {
        {"sounds/explosion.wav", "weapons.info: explosionTypes.normal.soundFile: "},
        {"textures/weapons/grenade_body.png", "weapons.info: grenadeBody.texture: "},
        {"textures/weapons/mine.png", "weapons.info: availableWeapons.mine.icon.texture: "},
        {"textures/items/health.png", "items.info: items.health.image.texture: "},
        {"textures/level/rock.png", "game_config.info: area.diffuseTexture1: "},
        {"textures/parallax/cave_far.png", "game_config.info: parallaxLayers.layer[0].texture: "},
        {"fonts/round_timer.info", "game_config.info: roundTimerFont: "},
    };
    Trees const shipped;
    for (NamedFile const& f : files) {
        for (bool const missing : {true, false}) {
            SCOPED_TRACE(std::string(f.path) + (missing ? " missing" : " not decoding"));
            vo_test::DataFolderCopy copy;
            ASSERT_TRUE(missing ? copy.remove(f.path) : copy.garble(f.path));
            vo::PathProvider::set_path(3, copy.folder("fonts"));
            vo::PathProvider::set_path(4, copy.folder("textures"));
            vo::PathProvider::set_path(11, copy.folder("sounds"));
            vo::Textures().clear();
            vo::Textures().path = copy.folder("textures");
            vo::SoundBuffers().clear();
            vo::DataFindings game;
            {
                QuietOutput quiet;
                game = GameLoad(shipped);
            }
            ASSERT_EQ(game.defects.size(), 1u) << Lines(game.defects);
            EXPECT_EQ(game.defects.front().rfind(f.line, 0), 0u) << game.defects.front();
            check::Checker checker(copy.path());
            EXPECT_EQ(CheckerFindings(checker, shipped).defects, game.defects);
            if (std::string(f.line).rfind("game_config.info", 0) != 0) {
                QuietOutput quiet;
                EXPECT_THROW(vo::LevelScene scene, vo::Error);
            }
        }
    }
    vo::Textures().clear();
    vo::SoundBuffers().clear();
}

TEST(DataMutants, OfGameConfigInfoAreRefusedOrPlayedPart1) { RunGameConfigMutants(0, 3); }
TEST(DataMutants, OfGameConfigInfoAreRefusedOrPlayedPart2) { RunGameConfigMutants(1, 3); }
TEST(DataMutants, OfGameConfigInfoAreRefusedOrPlayedPart3) { RunGameConfigMutants(2, 3); }

}  // namespace
