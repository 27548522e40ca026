// The load rules of weapons.info, items.info, game_config.info and the
// pictures of ingame_widget_styles.info: on small trees, each broken tree
// gives its one line, a refusal or a warning, a sound tree none; on changed
// copies of the shipped files, every demand the game makes of them later,
// and what the game's readers handle themselves.

#include "game/level/data_rules.h"

#include "checker.h"

#include "engine/core/error.h"
#include "engine/physics/soft_body.h"
#include "engine/physics/soft_body_circle.h"
#include "engine/physics/soft_body_desc.h"
#include "support/game/level_scene_harness.h"

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using boost::property_tree::ptree;
using testing::ElementsAre;
using testing::IsEmpty;

// Parses INFO text into a property tree with Boost's reader, which throws on text it cannot parse,
// so a fixture typo fails the test instead of yielding an empty tree. Every rule function below is
// fed trees made this way.
ptree Info(std::string const& text) {
    std::istringstream in(text);
    ptree tree;
    boost::property_tree::read_info(in, tree);
    return tree;
}

// Every file loads but the ones named "missing..." (not there) and
// "broken..." (there, but not decoding).
vo::FileState FileNamed(std::string const& name) {
    // rfind with start position 0 looks for the text only at index 0, so this is a starts-with
    // test: 'missing.png' and 'missing_icon.png' count as missing, while 'body.png' or
    // 'a_missing.png' load. The missing test runs first, so a name is never both.
    if (name.rfind("missing", 0) == 0) return vo::FileState::missing;
    if (name.rfind("broken", 0) == 0) return vo::FileState::does_not_load;
    return vo::FileState::loads;
}
// The same prefix rule serves each of the four file lookups, so one naming convention drives every
// kind of media in these trees, and the last callable returns an empty string for any name.
// GameConfigRules below swaps out only the texture lookup.
vo::DataFiles Files() {
    return vo::DataFiles{FileNamed, FileNamed, FileNamed, FileNamed, [](std::string const&) { return std::string(); }};
}

// A tree that loads without findings. Grenade and cluster are listed, cluster releases 4 bomblets,
// bomblet names explosion type normal, and mine is described but not listed. All four share the
// body small. Cases edit it through Replace by exact substring, so changing its spacing or wording
// breaks them.
const char* const kWeapons = R"(
availableWeapons
{
    grenade { num -1 icon { texture grenade.png srcFrame { left 0 top 0 right 64 bottom 64 } } }
    cluster { num 2 icon { texture cluster.png } }
}
grenade { maxVelocity 20 body small timed false groundTriggered true slobTriggered true }
cluster { maxVelocity 20 body small timed false groundTriggered true slobTriggered true
          cluster { type bomblet num 4 } }
bomblet { maxVelocity 10 body small timed false groundTriggered true slobTriggered true explosionType normal }
mine { maxVelocity 1 body small timed false groundTriggered false slobTriggered true }
small { radius 0.3 numBoundaryPoints 6 texture body.png }
explosionTypes { normal { radius 4 soundFile boom.wav } small { radius 2 } }
)";

// Only the first occurrence changes. When from is absent, find returns npos, which lies past the
// end, and std::string::replace throws std::out_of_range, so a stale case stops loudly. An empty
// from is found at 0, so replacing "" by "" leaves the text unchanged; the first items case relies
// on this.
std::string Replace(std::string text, std::string const& from, std::string const& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Both flags default to true. MineAndGrenadeAreNeededOnlyWhenTheMatchThrowsThem shows the effect:
// with both true, a tree lacking mine and grenade descriptions is refused; with both false, it is
// not.
vo::DataFindings Weapons(std::string const& text, bool mines = true, bool cpu = true) {
    return vo::WeaponsFindings(Info(text), mines, cpu, Files());
}

// The one line, or none for a null line.
std::vector<std::string> Lines(const char* line) {
    // A null pointer turns into an empty vector, so a case with no expected line compares equal
    // only to no findings at all.
    return line ? std::vector<std::string>{line} : std::vector<std::string>();
}

// A tree changed by replacing text, with the refusal and the warning it
// gives (null: none).
struct TreeCase {
    // from must occur in the base text, and only its first occurrence is changed.
    std::string from, to;
    // Each pointer is compared against the whole list: one line when set, nothing when null.
    const char* defect;
    const char* warning;
};

// Exact equality means a case also fails when its edit gives a second line, or a finding of the
// other kind. So every edit must trigger exactly one rule, or none.
void ExpectFindings(vo::DataFindings const& found, TreeCase const& c) {
    EXPECT_EQ(found.defects, Lines(c.defect));
    EXPECT_EQ(found.warnings, Lines(c.warning));
}

// This is the baseline for the cases below. Because the untouched tree gives nothing, each case's
// finding comes from its one edit.
TEST(WeaponRules, ASoundTreeHasNoFindings) {
    vo::DataFindings const found = Weapons(kWeapons);
    EXPECT_THAT(found.defects, IsEmpty());
    EXPECT_THAT(found.warnings, IsEmpty());
}

TEST(WeaponRules, EachFindingNamesItsKey) {
    // Replace changes the first match only, so the short from strings pick their place by their
    // order in kWeapons. 'maxVelocity 10' is bomblet's, 'num 4' is cluster.cluster's, 'num 2 icon'
    // is availableWeapons.cluster's, 'radius 2 }' is explosionTypes.small's and 'radius 4' is
    // explosionTypes.normal's.
    const TreeCase cases[] = {
        {"maxVelocity 20 body small timed false groundTriggered true slobTriggered true }",
         "maxVelocity -5 body small timed false groundTriggered true slobTriggered true }",
         "weapons.info: grenade.maxVelocity: is below 0: the weapon would be thrown against the aim", nullptr},
        {"maxVelocity 10", "maxVelocity fast", "weapons.info: bomblet.maxVelocity: 'fast' is not a number", nullptr},
        {"maxVelocity 10 ", "", "weapons.info: bomblet.maxVelocity: missing (needed without a fixedVelocity above 0)",
         nullptr},
        {"bomblet { maxVelocity 10 body small timed false groundTriggered true slobTriggered true explosionType normal }",
         "bomblet { maxVelocity 10 clustersOnly true }",
         "weapons.info: bomblet.clustersOnly: true without a cluster description: the throw fails", nullptr},
        {"numBoundaryPoints 6", "numBoundaryPoints 2", "weapons.info: small.numBoundaryPoints: is 2, it must lie in 3 .. 4096",
         nullptr},
        {"texture body.png", "texture missing.png", "weapons.info: small.texture: no texture file 'missing.png'", nullptr},
        {" small { radius 2 }", "", "weapons.info: explosionTypes.small: missing (the explosion of a dying slob)", nullptr},
        {"soundFile boom.wav", "soundFile missing.wav",
         "weapons.info: explosionTypes.normal.soundFile: no sound file 'missing.wav'", nullptr},
        {"soundFile boom.wav", "soundFile broken.wav",
         "weapons.info: explosionTypes.normal.soundFile: sound file 'broken.wav' does not decode", nullptr},
        {"texture body.png", "texture broken.png", "weapons.info: small.texture: texture file 'broken.png' does not decode",
         nullptr},
        {"srcFrame { left 0 top 0 right 64 bottom 64 }", "srcFrame { left 3e38 top 0 width 3e38 bottom 64 }",
         "weapons.info: availableWeapons.grenade.icon.srcFrame: Can't read frame. Its edges lie beyond the largest number",
         nullptr},
        {"timed false groundTriggered true slobTriggered true\n          cluster",
         "timed maybe groundTriggered true slobTriggered true\n          cluster",
         "weapons.info: cluster.timed: 'maybe' is not true or false", nullptr},
        {"mine { maxVelocity 1 body small timed false groundTriggered false slobTriggered true }", "",
         "weapons.info: mine: no weapon description (the match throws 'mine' by name)", nullptr},
        {"icon { texture cluster.png }", "", "weapons.info: availableWeapons.cluster.icon: missing", nullptr},
        {"srcFrame { left 0 top 0 right 64 bottom 64 }", "srcFrame { left 0 top 0 }",
         "weapons.info: availableWeapons.grenade.icon.srcFrame: Can't read frame. Neither 'right' nor 'width' specified",
         nullptr},
        // What the readers replace by their default.
        {"numBoundaryPoints 6", "numBoundaryPoints 6.5", nullptr,
         "weapons.info: small.numBoundaryPoints: '6.5' is not a whole number, 12 used"},
        {"radius 0.3", "radius wide", nullptr, "weapons.info: small.radius: 'wide' is not a number, 1 used"},
        {"texture body.png", "texture body.png stickyParticles maybe", nullptr,
         "weapons.info: small.stickyParticles: 'maybe' is not true or false, false used"},
        {"num 4", "num four", nullptr, "weapons.info: cluster.cluster.num: 'four' is not a whole number, 0 used"},
        {"num 2 icon", "num two icon", nullptr,
         "weapons.info: availableWeapons.cluster.num: 'two' is not a whole number, -1 used"},
        {"radius 4", "radius big", nullptr, "weapons.info: explosionTypes.normal.radius: 'big' is not a number, 1 used"},
        {"explosionType normal", "explosionType tiny", nullptr,
         "weapons.info: bomblet.explosionType: no explosion type 'tiny', a silent explosion of radius 1, damage 10 and "
         "force 1000 used"},
        // What the game brings into range, and what it plays with that is
        // likely a typo.
        {"num 4", "num 65", nullptr, "weapons.info: cluster.cluster.num: 65 is out of range, 64 used"},
        {"num 4", "num 4 directionalRelative -1e17", nullptr,
         "weapons.info: cluster.cluster.directionalRelative: -1e+17 is out of range, -1e+16 used"},
        {"maxVelocity 20 body small timed false groundTriggered true slobTriggered true }",
         "maxVelocity 5000 body small timed false groundTriggered true slobTriggered true }", nullptr,
         "weapons.info: grenade.maxVelocity: 5000 is out of range, 1000 used"},
        {"radius 4 soundFile", "radius 4 force 1e9 soundFile", nullptr,
         "weapons.info: explosionTypes.normal.force: 1e+09 is out of range, 100000 used"},
        {"radius 4 soundFile", "radius 4 soundVolume 150 soundFile", nullptr,
         "weapons.info: explosionTypes.normal.soundVolume: 150 is out of range, 100 used"},
        {"radius 2 }", "radius 0 }", nullptr,
         "weapons.info: explosionTypes.small.radius: 0 reaches nothing: the blast pushes, hurts and carves nothing"},
        {"radius 2 }", "radius 2 peakDelay -1 }", nullptr,
         "weapons.info: explosionTypes.small.peakDelay: -1 is below 0: the peak comes at once"},
        {"maxVelocity 10", "maxVelocity 0", nullptr, "weapons.info: bomblet.maxVelocity: 0: released as a cluster, it lies at rest"},
        {"cluster { maxVelocity 20", "cluster { fixedVelocity 0 maxVelocity 20", nullptr,
         "weapons.info: cluster.fixedVelocity: 0 shows the weapon as fixed on its button, but it is thrown charged with its "
         "maxVelocity"},
        {"    cluster { num 2", "    defaultWeapon rocket\n    cluster { num 2", nullptr,
         "weapons.info: availableWeapons.defaultWeapon: names no listed weapon 'rocket': 'cluster' is chosen first"},
        {"mine { maxVelocity 1 body small timed false groundTriggered false", "mine { maxVelocity 1 body small timed false groundTriggered true",
         nullptr, "weapons.info: mine.groundTriggered: true: every mine goes off where it is laid at the start of a round"},
        // What the readers take as it stands: no clusters, clusters faster
        // than their release, unlimited throws, a mass of 1e-6, a cluster
        // type that releases clusters of its own.
        {"num 4", "num -1", nullptr, nullptr},
        {"num 4", "num 4 directionalRelative 1.5", nullptr, nullptr},
        {"num 2 icon", "num -5 icon", nullptr, nullptr},
        {"radius 0.3", "radius 0.3 mass 0", nullptr, nullptr},
        {"bomblet { maxVelocity 10 body small timed false groundTriggered true slobTriggered true explosionType normal }",
         "bomblet { maxVelocity 10 clustersOnly true cluster { type grenade num 1 } }", nullptr, nullptr},
    };
    // Each case edits a fresh copy of kWeapons, so no case sees another's change. SCOPED_TRACE
    // attaches the replacement text to any failure.
    for (TreeCase const& c : cases) {
        SCOPED_TRACE(c.to);
        ExpectFindings(Weapons(Replace(kWeapons, c.from, c.to)), c);
    }
}

TEST(WeaponRules, MineAndGrenadeAreNeededOnlyWhenTheMatchThrowsThem) {
    // The removed strings must match kWeapons exactly, including the list entry's indentation and
    // trailing newline, or Replace throws. This step removes mine's description and grenade's list
    // entry.
    std::string const without = Replace(Replace(kWeapons, "mine { maxVelocity 1 body small timed false groundTriggered false slobTriggered true }", ""),
                                        "    grenade { num -1 icon { texture grenade.png srcFrame { left 0 top 0 right 64 bottom 64 } } }\n", "");
    // With grenade's description also removed, neither mine nor grenade appears anywhere in the
    // tree.
    std::string const no_grenade = Replace(without, "grenade { maxVelocity 20 body small timed false groundTriggered true slobTriggered true }", "");
    // With both flags false nothing asks for them, so the tree passes. With both true, each absent
    // one gives its own defect, and mine's line comes before grenade's.
    EXPECT_THAT(Weapons(no_grenade, false, false).defects, IsEmpty());
    EXPECT_THAT(Weapons(no_grenade, true, true).defects,
                ElementsAre("weapons.info: mine: no weapon description (the match throws 'mine' by name)",
                            "weapons.info: grenade: no weapon description (the match throws 'grenade' by name)"));
}

// Every cluster multiplies the grenades of a throw: three generations of
// 64, 64 and 2 are more than the physics keeps moving.
TEST(WeaponRules, ChainsOfClusterTypesReleaseAtMost4096Grenades) {
    // In two, cluster releases 64 bomblets and each bomblet releases 64 grenades: 64 · 64 = 4096
    // from one throw. That sits at the limit and passes, so the limit is strictly 'more than'.
    // Making each grenade release 2 mines gives 4096 · 2 = 8192, which is refused at cluster.
    std::string const two = Replace(Replace(kWeapons, "type bomblet num 4", "type bomblet num 64"),
                                    "explosionType normal }", "explosionType normal cluster { type grenade num 64 } }");
    // cluster -> c01 -> ... -> c11 -> bomblet: 12 types releasing 64 each,
    // 64^12 grenades from one throw, far beyond a 64-bit count.
    std::string twelve = Replace(kWeapons, "type bomblet num 4", "type c01 num 64");
    // Builds c01 .. c11, each releasing 64 of the next, with c11 releasing bomblets. Names below
    // 10 get a leading zero, so 9 gives c09 and 10 gives c10.
    for (int i = 1; i <= 11; ++i) {
        std::string const name = (i < 10 ? "c0" : "c") + std::to_string(i);
        std::string const type = i == 11 ? "bomblet" : (i + 1 < 10 ? "c0" : "c") + std::to_string(i + 1);
        twelve += name + " { maxVelocity 10 clustersOnly true cluster { type " + type + " num 64 } }\n";
    }
    // The refusal names the weapon whose cluster key starts the chain.
    auto const line = [](std::string const& weapon, const char* count) {
        return "weapons.info: " + weapon + ".cluster.num: one throw releases " + count +
               " grenades through its cluster types, more than 4096";
    };
    // Each chain of three or more links is refused; a count stopped once it
    // passed the limit is a lower bound.
    std::vector<std::string> twelve_lines;
    // From c09, the chain c09 -> c10 -> c11 -> bomblet is exactly three links, 64^3 = 262144, so
    // its count is exact. c01 .. c08 and cluster have longer chains. Counting stops at the first
    // product over 4096, which after three links is 262144, so those read 'at least'. c10 (4096)
    // and c11 (64) pass. The expected order is c01 .. c09, then cluster.
    for (int i = 1; i <= 8; ++i) twelve_lines.push_back(line("c0" + std::to_string(i), "at least 262144"));
    twelve_lines.push_back(line("c09", "262144"));
    twelve_lines.push_back(line("cluster", "at least 262144"));
    // One weapons tree, with the exact list of defects it must give (empty for none).
    struct Chain {
        const char* what;
        std::string weapons;
        std::vector<std::string> defects;
    };
    const Chain chains[] = {
        {"two generations of 64", two, {}},
        {"three generations of 64, 64 and 2",
         Replace(two, "grenade { maxVelocity 20 body small timed false groundTriggered true slobTriggered true }",
                 "grenade { maxVelocity 20 body small timed false groundTriggered true slobTriggered true "
                 "cluster { type mine num 2 } }"),
         {line("cluster", "8192")}},
        {"twelve generations of 64", twelve, twelve_lines},
    };
    // EXPECT_EQ on the vectors checks order as well as content.
    for (Chain const& c : chains) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Weapons(c.weapons).defects, c.defects);
    }
}

// One release keeps up to 1e16 of its velocity. Clusters of clusters
// compound their shares; the launch cuts what would be faster than the
// fastest cluster, so any chain of them loads.
TEST(WeaponRules, ClustersOfClustersMayCompoundTheirShares) {
    // Gives cluster's bomblets the first share, and adds to bomblet a release of 2 mines with the
    // second share. One throw then passes through two releases whose shares multiply.
    auto const chain = [](const char* first, const char* second) {
        return Replace(Replace(kWeapons, "type bomblet num 4", std::string("type bomblet num 4 directionalRelative ") + first),
                       "explosionType normal }",
                       std::string("explosionType normal cluster { type mine num 2 directionalRelative ") + second +
                           " } }");
    };
    // The products are 1e16 · 0.5 = 5e15, 1e8 · 1e8 = 1e16 and 1e16 · -1e16 = -1e32. Each share on
    // its own stays within ±1e16, beyond which a single share is warned about and cut. So even the
    // last product, far past that range, gives no finding.
    for (auto const& shares : {std::make_pair("1e16", "0.5"), std::make_pair("1e8", "1e8"),
                               std::make_pair("1e16", "-1e16")}) {
        SCOPED_TRACE(std::string(shares.first) + " then " + shares.second);
        vo::DataFindings const found = Weapons(chain(shares.first, shares.second));
        EXPECT_THAT(found.defects, IsEmpty());
        EXPECT_THAT(found.warnings, IsEmpty());
    }
}

TEST(WeaponRules, AWeaponClusteringItselfIsACycle) {
    // Pointing cluster.cluster.type at cluster itself gives a one-link cycle, named at the key
    // that closes it. In the second check, bomblet releases clusters while cluster releases
    // bomblets; the cycle is reported once, at bomblet's key, and not again at cluster's.
    EXPECT_THAT(Weapons(Replace(kWeapons, "type bomblet num 4", "type cluster num 4")).defects,
                ElementsAre("weapons.info: cluster.cluster.type: cluster types form a cycle: cluster -> cluster"));
    // Through another weapon.
    EXPECT_THAT(Weapons(Replace(kWeapons, "explosionType normal }", "explosionType normal cluster { type cluster num 2 } }"))
                    .defects,
                ElementsAre("weapons.info: bomblet.cluster.type: cluster types form a cycle: bomblet -> cluster -> bomblet"));
}

// The items fixture: one drawable item whose addWeapon names grenade, a weapon listed in kWeapons.
// So the unedited tree gives no findings against that weapons tree.
const char* const kItems = R"(
frequency 0.5
maxInitialThrows 2
items
{
    health { relativeFrequency 3 name Health image { texture health.png } addHealth 25 addRotateWorld 1 addWeapon grenade }
}
)";

TEST(ItemRules, EachFindingNamesItsKey) {
    ptree const weapons = Info(kWeapons);
    // Every case is checked against the unchanged kWeapons tree, which is where addWeapon names
    // are resolved.
    auto items = [&weapons](std::string const& text) { return vo::ItemsFindings(Info(text), weapons, Files()); };
    // 'bomblet' is described in kWeapons but not listed under availableWeapons, hence the
    // addWeapon warning. A negative maxInitialThrows gives no finding, while 51 is cut to 50. The
    // last case sets frequency 0; then even a maxInitialThrows of 51 draws no warning, since
    // nothing is ever drawn.
    const TreeCase cases[] = {
        {"", "", nullptr, nullptr},  // the tree as it is
        {"addHealth 25", "addHealth lots", "items.info: items.health.addHealth: 'lots' is not a number", nullptr},
        {"addRotateWorld 1", "addRotateWorld 1.5", "items.info: items.health.addRotateWorld: '1.5' is not a whole number",
         nullptr},
        {"image { texture health.png }", "image { texture broken.png }",
         "items.info: items.health.image.texture: texture file 'broken.png' does not decode", nullptr},
        {"image { texture health.png }", "image { texture health.png srcFrame { left 3e38 top 0 width 3e38 bottom 128 } }",
         "items.info: items.health.image.srcFrame: Can't read frame. Its edges lie beyond the largest number", nullptr},
        {"relativeFrequency 3", "relativeFrequency -1", "items.info: items.health.relativeFrequency: must not be negative",
         nullptr},
        {"name Health ", "", "items.info: items.health.name: missing", nullptr},
        {"image { texture health.png }", "image { texture missing.png }",
         "items.info: items.health.image.texture: no texture file 'missing.png'", nullptr},
        {"maxInitialThrows 2", "maxInitialThrows -3", nullptr, nullptr},  // draws nothing
        // What the readers replace by their default.
        {"maxInitialThrows 2", "maxInitialThrows two", nullptr,
         "items.info: maxInitialThrows: 'two' is not a whole number, 1 used"},
        {"relativeFrequency 3", "relativeFrequency high", nullptr,
         "items.info: items.health.relativeFrequency: 'high' is not a number, 0 used"},
        // What the match plays with: a turn's draws capped, a weapon left out.
        {"maxInitialThrows 2", "maxInitialThrows 30", nullptr, nullptr},
        {"maxInitialThrows 2", "maxInitialThrows 51", nullptr, "items.info: maxInitialThrows: 51 is out of range, 50 used"},
        {"addWeapon grenade", "addWeapon bomblet", nullptr,
         "items.info: items.health.addWeapon: names no available weapon 'bomblet': the pick-up leaves it out"},
        // Items that can never be drawn are not looked at further.
        {"frequency 0.5", "frequency often", nullptr, "items.info: frequency: 'often' is not a number, 0 used"},
        {"frequency 0.5\nmaxInitialThrows 2", "frequency 0\nmaxInitialThrows 51", nullptr, nullptr},
    };
    // As for weapons, each case edits a fresh copy of kItems.
    for (TreeCase const& c : cases) {
        SCOPED_TRACE(c.to);
        ExpectFindings(items(Replace(kItems, c.from, c.to)), c);
    }
}

// The pictures of the head-up display, at the keys the data checker names
// them by; the settings group holds no styles.
TEST(IngameStylesRules, EachPictureIsCheckedAtItsStyleKey) {
    // The color entry under timer.default is no picture and gives nothing. 'right one' does not
    // read as a number, and only the start of that line is checked. lifebar's second image has no
    // texture, worldRotateIconImage is a picture at the top level, and the missing file under
    // general gives no line.
    ptree const styles = Info(R"(
timer { default { image { name background texture broken.png } color { name textColor r 1 } }
        pressed { image { name background texture hud.png srcFrame { left 0 top 0 right one bottom 9 } } } }
lifebar { default { image { name bar texture missing.png } image { name background } } }
worldRotateIconImage { texture missing_icon.png srcFrame { left 0 top 0 right 64 bottom 64 } }
general { weaponButtonTextScale 0.75 notAStyle { image { texture missing_general.png } } }
)");
    // ElementsAre fixes the order: the expected defects follow the order in which their keys
    // appear in the tree.
    vo::DataFindings const found = vo::IngameStylesFindings(styles, Files());
    EXPECT_THAT(found.defects,
                ElementsAre("ingame_widget_styles.info: timer.default.image.texture: texture file 'broken.png' does not "
                            "decode",
                            testing::StartsWith("ingame_widget_styles.info: timer.pressed.image.srcFrame: "),
                            "ingame_widget_styles.info: lifebar.default.image.texture: no texture file 'missing.png'",
                            "ingame_widget_styles.info: lifebar.default.image.texture: missing",
                            "ingame_widget_styles.info: worldRotateIconImage.texture: no texture file "
                            "'missing_icon.png'"));
    EXPECT_THAT(found.warnings, IsEmpty());
}

TEST(GameConfigRules, TheNamedFilesIncludeTheReadersDefaults) {
    // Only the texture lookup is replaced. 'tmp_lvl_tex.png' is named nowhere in the config, so
    // its line shows the check also covers the file the reader falls back on for
    // area.lavaFlowTexture when that key is absent.
    vo::DataFiles files = Files();
    std::set<std::string> const absent = {"tmp_lvl_tex.png", "layer.png"};
    files.texture = [absent](std::string const& name) {
        return absent.count(name) ? vo::FileState::missing : FileNamed(name);
    };
    // The layer indexes count only the layer children. sky.png is layer[0], the 'other' entry is
    // not counted, layer.png is layer[1] and the empty one is layer[2]. The files a.png .. f.png
    // and sky.png load, so they give nothing.
    ptree const config = Info(R"(
roundTimerFont missing.info
area { blendTexture1 a.png blendTexture2 b.png diffuseTexture1 c.png diffuseTexture2 d.png
       lavaTexture e.png lavaBorderTexture f.png }
parallaxLayers { layer { texture sky.png } other { texture x.png } layer { texture layer.png } layer { } }
)");
    // The third argument false means no character draws with the slob texture, as the next test
    // shows.
    EXPECT_THAT(vo::GameConfigFindings(config, files, false).defects,
                ElementsAre("game_config.info: roundTimerFont: no font file 'missing.info'",
                            "game_config.info: area.lavaFlowTexture: no texture file 'tmp_lvl_tex.png'",
                            "game_config.info: parallaxLayers.layer[1].texture: no texture file 'layer.png'",
                            "game_config.info: parallaxLayers.layer[2].texture: names no texture"));
}

// Slobs draw with their character's texture, with the slob body's only for a
// character that has none.
TEST(GameConfigRules, TheSlobTextureIsNeededOnlyWhenACharacterHasNone) {
    // The same tree with only the flag changed: missing.png is refused only when the flag is true.
    // timer.info loads under the prefix rule.
    ptree const config = Info("roundTimerFont timer.info\nslob { texture missing.png }\n");
    EXPECT_THAT(vo::GameConfigFindings(config, Files(), false).defects, IsEmpty());
    EXPECT_THAT(vo::GameConfigFindings(config, Files(), true).defects,
                ElementsAre("game_config.info: slob.texture: no texture file 'missing.png'"));
}

// The shipped configuration files, each changed by replacing text, as the
// game reads them, with the shipped folders' files.
class ShippedData {
public:
    // Reads the three shipped files once per instance. Later edits change only these copies, and
    // any other file name makes texts_.at throw std::out_of_range.
    ShippedData() {
        for (const char* file : {"weapons.info", "items.info", "game_config.info"}) texts_[file] = vo_test::ShippedConfig(file);
    }

    // Replaces every place of from in file by to; false when there is none.
    bool edit(std::string const& file, std::string const& from, std::string const& to) {
        std::string& text = texts_.at(file);
        std::size_t at = text.find(from);
        if (at == std::string::npos) return false;
        // The next search starts after the inserted text, so a replacement that contains from is
        // not rescanned. For example, 'x' by 'xx' turns 'x' into 'xx', and the search from index 2
        // finds nothing.
        for (; at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
        return true;
    }

    // The findings of the three files, in the order the game loads them,
    // with the shipped media files, decoded.
    vo::DataFindings findings(bool slob_texture_drawn = false) const {
        // A function-local static: the media checker over the game's data folder is built once, on
        // the first call, and shared by every ShippedData after it.
        static check::Checker media(QV_GAME_DATA_DIR);
        vo::DataFiles const files = media.files();
        // The weapons tree is parsed once and also handed to ItemsFindings, so an item's addWeapon
        // is checked against the same edited weapons text.
        ptree const weapons = Info(texts_.at("weapons.info"));
        // slob_texture_drawn reaches only the game config rules. The weapons rules always run with
        // both demand flags true, so mine and grenade must be described.
        vo::DataFindings all = vo::GameConfigFindings(Info(texts_.at("game_config.info")), files, slob_texture_drawn);
        all.append(vo::WeaponsFindings(weapons, true, true, files));
        all.append(vo::ItemsFindings(Info(texts_.at("items.info")), weapons, files));
        return all;
    }

private:
    // Keyed by file name. It holds the edited texts, which findings() parses anew on each call.
    std::map<std::string, std::string> texts_;
};

struct Edit {
    const char* file;
    // file must be one of the three names ShippedData loads. from is replaced at every place it
    // occurs, not just the first.
    std::string from, to;
};

// The shipped files with edits (each must find its text) and a line they
// give (null: none).
struct ShippedCase {
    const char* what;
    std::vector<Edit> edits;
    // In the demands test this is the single expected defect; in the readers test it is the single
    // expected warning; null means none.
    const char* line;
};

ShippedData Edited(std::vector<Edit> const& edits) {
    ShippedData data;
    // An edit whose text is not found is reported as a failure naming its from string. The data is
    // still returned and checked.
    for (Edit const& e : edits) EXPECT_TRUE(data.edit(e.file, e.from, e.to)) << e.from;
    return data;
}

TEST(LoadRules, EachDemandOfTheGameOnItsDataIsRefusedWithItsLine) {
    // Baseline: the shipped files, with a character drawing the slob texture, give neither defects
    // nor warnings. So each case's one line comes from its edits.
    vo::DataFindings const shipped = ShippedData().findings(true);
    EXPECT_THAT(shipped.defects, IsEmpty());
    EXPECT_THAT(shipped.warnings, IsEmpty());
    // Cases that rename a weapon or cluster type change every reference in the same edit list
    // (list entry, description and any addWeapon), so only the rule about the '.' fires. The INFO
    // value "" is an empty quoted string, giving an empty cluster type.
    const ShippedCase cases[] = {
        {"more boundary points than the circle builder makes",
         {{"weapons.info", "numBoundaryPoints 8\n    texture weapons/mine_body.png", "numBoundaryPoints 5000\n    texture weapons/mine_body.png"}},
         "weapons.info: mineBody.numBoundaryPoints: is 5000, it must lie in 3 .. 4096"},
        {"a radius the circle builder refuses",
         {{"weapons.info", "radius 0.3\n", "radius 1e20\n"}},
         "weapons.info: grenadeBody.radius: must be a finite number above 0"},
        {"a thrown body too large for the slobs it meets", {{"weapons.info", "radius 0.3\n", "radius 25\n"}},
         "weapons.info: grenadeBody.radius: is too large for the slobs it meets (at most 20)"},
        {"an item body too large for the slobs", {{"items.info", "radius 0.6", "radius 100"}},
         "items.info: itemBody.radius: is too large for the slobs it meets (at most 20)"},
        {"an item body of radius 0", {{"items.info", "radius 0.6", "radius 0"}},
         "items.info: itemBody.radius: must be a finite number above 0"},
        {"a slob body of 2 points", {{"game_config.info", "numBoundaryPoints 12", "numBoundaryPoints 2"}},
         "game_config.info: slob.numBoundaryPoints: is 2, it must lie in 3 .. 4096"},
        {"a grenade the computer players cannot aim",
         {{"weapons.info", "grenade\n{\n    maxVelocity 45", "grenade\n{\n    fixedVelocity 45"}},
         "weapons.info: grenade.maxVelocity: missing (the computer players aim with it)"},
        {"a weapon name with a '.'",
         {{"weapons.info", "    timedGrenade\n", "    timed.grenade\n"},
          {"weapons.info", "\ntimedGrenade\n", "\ntimed.grenade\n"},
          {"items.info", "addWeapon timedGrenade\n", "addWeapon timed.grenade\n"}},
         "weapons.info: availableWeapons.timed.grenade: 'timed.grenade' holds a '.', but names are looked up as paths"},
        {"a body name with a '.'", {{"weapons.info", "bombletBody", "bomblet.body"}},
         "weapons.info: bomblet.body: 'bomblet.body' holds a '.', but names are looked up as paths"},
        {"a cluster type with a '.'",
         {{"weapons.info", "type bomblet", "type bomb.let"}, {"weapons.info", "\nbomblet\n", "\nbomb.let\n"}},
         "weapons.info: clusterBomb.cluster.type: 'bomb.let' holds a '.', but names are looked up as paths"},
        {"an empty cluster type", {{"weapons.info", "type bomblet", "type \"\""}},
         "weapons.info: clusterBomb.cluster.type: is empty, but names are looked up as paths"},
        {"an item key with a '.'", {{"items.info", "    health\n", "    health.pack\n"}},
         "items.info: items.health.pack: 'health.pack' holds a '.', but names are looked up as paths"},
        {"more cave holes than the generation makes", {{"game_config.info", "numCircles 28", "numCircles 20000"}},
         "game_config.info: randArea.numCircles: must be a number of at most 10000"},
        {"a parallax texture that is not there", {{"game_config.info", "parallax/cave_near.png", "parallax/gone.png"}},
         "game_config.info: parallaxLayers.layer[1].texture: no texture file 'parallax/gone.png'"},
    };
    // findings() runs here with no character drawing the slob texture. That demand is therefore
    // checked separately after the loop, with true.
    for (ShippedCase const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(Edited(c.edits).findings().defects, ElementsAre(c.line));
    }
    // A slob texture that is not there, when a character draws with it.
    EXPECT_THAT(Edited({{"game_config.info", "texture tarvessa_ball.png", "texture gone.png"}}).findings(true).defects,
                ElementsAre("game_config.info: slob.texture: no texture file 'gone.png'"));
}

// What the game's readers handle themselves passes, with a warning where it
// likely hides a typo.
TEST(LoadRules, WhatTheReadersHandleThemselvesPasses) {
    // Both kinds are checked: nothing here may be refused, and the warning list must equal the one
    // expected line, or be empty.
    const ShippedCase cases[] = {
        {"a thrown body of mass 0", {{"weapons.info", "mass 0.5", "mass 0"}}, nullptr},
        {"an item body of negative mass", {{"items.info", "mass 0.4", "mass -1"}}, nullptr},
        {"a slob body of mass 1e-7", {{"game_config.info", "    mass 1\n", "    mass 1e-7\n"}}, nullptr},
        {"a slob texture that is not there, no character drawing with it",
         {{"game_config.info", "texture tarvessa_ball.png", "texture gone.png"}}, nullptr},
        {"a negative cluster num of a bomb", {{"weapons.info", "num 5", "num -3"}}, nullptr},
        {"a weapon count below -1", {{"weapons.info", "num -1", "num -7"}}, nullptr},
        {"a body number that does not read", {{"weapons.info", "numBoundaryPoints 6", "numBoundaryPoints six"}},
         "weapons.info: bombletBody.numBoundaryPoints: 'six' is not a whole number, 12 used"},
        {"a slob number that does not read", {{"game_config.info", "friction 0.25", "friction low"}},
         "game_config.info: slob.friction: 'low' is not a number, 0.25 used"},
        {"an explosion type with a '.'", {{"weapons.info", "explosionType normal", "explosionType nor.mal"}},
         "weapons.info: grenade.explosionType: no explosion type 'nor.mal', a silent explosion of radius 1, damage 10 "
         "and force 1000 used"},
        {"no explosion type 'normal'", {{"weapons.info", "\n    normal\n", "\n    plain\n"}},
         "weapons.info: grenade.explosionType: no explosion type 'normal', a silent explosion of radius 1, damage 10 "
         "and force 1000 used"},
        {"a cluster num that does not read", {{"weapons.info", "num 5", "num five"}},
         "weapons.info: clusterBomb.cluster.num: 'five' is not a whole number, 0 used"},
        {"an item frequency that does not read", {{"items.info", "frequency 0.4", "frequency often"}},
         "items.info: frequency: 'often' is not a number, 0 used"},
    };
    for (ShippedCase const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case edits fresh copies of the shipped texts.
        vo::DataFindings const found = Edited(c.edits).findings();
        EXPECT_THAT(found.defects, IsEmpty());
        EXPECT_EQ(found.warnings, Lines(c.line));
    }
}

// The body rules are the circle builder's own limits and the physics
// step's: a body passes them exactly when the builder builds it and it
// stays whole at its first landing (the body checks of the engine say
// which bodies do).
TEST(LoadRules, ABodyPassesExactlyWhenTheCircleBuilderTakesItAndTheStepIntegratesIt) {
    // keys is inserted inside an itemBody block. passes says whether the engine both builds and
    // steps that body.
    struct Body {
        const char* keys;
        bool passes;
    };
    // numBoundaryPoints 2.5 and radius wide pass because, as the weapon-body warnings above show
    // for these keys, a value that does not read is replaced by the reader's default. The masses
    // 0, -1 and 1e-7 are taken as they stand.
    const Body bodies[] = {{"numBoundaryPoints 2", false},    {"numBoundaryPoints 3", true},
                           {"numBoundaryPoints 4096", false}, {"numBoundaryPoints 4097", false},
                           {"numBoundaryPoints 2.5", true},   {"radius 0", false},
                           {"radius -1", false},              {"radius 0.001", false},
                           {"radius 1e19", false},            {"radius 1e20", false},
                           {"radius wide", true},             {"mass 0", true},
                           {"mass -1", true},                 {"mass 1e-7", true},
                           {"springShortConstant 1e6", false}};
    for (Body const& body : bodies) {
        SCOPED_TRACE(body.keys);
        // A minimal items tree: itemBody carries the keys under test, plus one item with a texture
        // that loads. Any defect therefore comes from the body.
        ptree const items = Info(std::string("frequency 0.5\nitemBody { ") + body.keys +
                                 " }\nitems { a { name A image { texture a.png } } }\n");
        vo::SoftBodyDesc desc;
        // The prefix ends in '.', so the keys are read as itemBody.radius, itemBody.mass and so
        // on.
        vo::InitSoftBodyDescNoTexture(desc, items, "itemBody.");
        bool built = true;
        // A refusal by the circle builder surfaces as vo::Error. Any other exception escapes and
        // fails the test.
        try {
            vo::SoftBody soft_body;
            vo::CreateSoftBody_Circle(soft_body, desc);
        } catch (vo::Error const&) {
            built = false;
        }
        // An empty fault text means the stability check finds nothing wrong with this description.
        bool const integrates = vo::FindSoftBodyStabilityFault(desc).empty();
        // The engine's verdict and the data rule's must both equal passes. So the rule refuses
        // exactly the bodies the engine cannot use.
        EXPECT_EQ(built && integrates, body.passes);
        // An empty weapons tree suffices because this item names no weapon.
        EXPECT_EQ(vo::ItemsFindings(items, ptree(), Files()).defects.empty(), body.passes);
    }
}

}  // namespace
