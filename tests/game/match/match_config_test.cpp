/*
 * Tests MatchConfig, the record of match settings read from an INFO property tree, including how
 * it warns about and repairs bad values. NumberKeys and TextKeys list each key with an accessor to
 * its field, its default and a changed value, and most tests walk these tables, so one row checks
 * a key's default, its reading, its bad-text warning and its presence in the shipped file. Read
 * captures what read prints to stdout so warnings compare exactly, while read_quietly returns the
 * same lines without the "WARNING: " prefix and newline. Later tests cover bounds that depend on
 * other keys (checked by playing a match), parallax layers, particle descriptions, and load and
 * reload of the file together with its tree.
 */
#include "game/match/match_config.h"

#include "match_scenarios.h"

#include "engine/core/error.h"
#include "engine/core/path_provider.h"
#include "game/behaviors/game_events.h"
#include "support/game/level_scene_harness.h"
#include "support/game/scene_checks.h"

#include "support/engine/media_files.h"
#include "support/grid/stdout_capture.h"

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vo::MatchConfig;
using vo::ptree;

// Parses INFO-format text into a tree; read_info throws on malformed text, so a broken literal
// fails the test here rather than inside the record.
ptree Info(const std::string& text) {
    std::istringstream in(text);
    ptree tree;
    boost::property_tree::read_info(in, tree);
    return tree;
}

// Reads the record from INFO text and returns what it printed.
std::string Read(MatchConfig& config, const std::string& text) {
    // The tree is parsed before the capture starts, so the returned text holds only what
    // config.read prints.
    const ptree tree = Info(text);
    mg_test::StdoutCapture out;
    config.read(tree);
    return out.str();
}

// Counts lines that contain part anywhere, not occurrences: a line holding part twice counts once,
// and empty text gives 0.
int CountLines(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) ++n;
    return n;
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the next load reads it.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Compares the layer fields listed here, each with exact equality, floats included; used to prove
// that a layer key given a word ends up the same as the key left out.
bool SameLayer(const vo::ParallaxLayer& a, const vo::ParallaxLayer& b) {
    return a.distance == b.distance && a.texture == b.texture && a.scrollSpeedX == b.scrollSpeedX &&
           a.scrollSpeedY == b.scrollSpeedY && a.textureScaleX == b.textureScaleX &&
           a.textureScaleY == b.textureScaleY && a.textureOffsetX == b.textureOffsetX &&
           a.textureOffsetY == b.textureOffsetY && a.geometryScaleX == b.geometryScaleX &&
           a.geometryScaleY == b.geometryScaleY && a.geometryOffsetX == b.geometryOffsetX &&
           a.geometryOffsetY == b.geometryOffsetY && a.opacity == b.opacity && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a && a.rotation == b.rotation &&
           a.textureRepeat == b.textureRepeat;
}

// One numeric (or truth) key: its field, its default, a value to write and
// the value the field must then hold.
struct NumberKey {
    std::string key;
    // Widens the member to double, so ints, floats and truth values share one table and one
    // comparison.
    std::function<double(const MatchConfig&)> field;
    // For float members the row wraps its numbers in F, so the double it holds equals the widened
    // float exactly.
    double def;
    // The text written for the key in EveryKeyIsReadIntoItsOwnField.
    std::string text;
    // What the field must hold after reading text; it must differ from def, which that test
    // checks. Where a number is written without F and is not exact in float, such as roundTime's
    // 30.1, the test requires the field to keep double precision.
    double read;
};

// A string key and its default; text keys need no written value, since the tests write "file of
// <key>.png" or a word for each.
struct TextKey {
    std::string key;
    std::function<std::string(const MatchConfig&)> field;
    std::string def;
};

// The cast makes truth fields compare as 0 and 1: background.rotates has default 1, and "false"
// reads as 0.
#define FIELD(f) [](const MatchConfig& c) { return static_cast<double>(c.f); }
#define TEXT(f) [](const MatchConfig& c) { return c.f; }

// f32 values are compared as the float they are stored in.
double F(double v) { return static_cast<float>(v); }

// A number as the warnings show it.
std::string ShownOf(double v) {
    // Default stream formatting gives six significant digits, the form the warnings use: 1e-9
    // shows as "1e-09", 1e20 as "1e+20", 1.0 / 60.0 as "0.0166667".
    std::ostringstream text;
    text << v;
    return text.str();
}

// Builds the full number-key table: the rows written out below, then twenty-eight generated rows,
// two prefixes times fourteen particle suffixes. explosionDensityInv and numParticlesPerSquare are
// single keys of one description each, so they are written out rather than generated.
std::vector<NumberKey> NumberKeys() {
    std::vector<NumberKey> keys = {
        {"teamNameTextHeight", FIELD(teamNameTextHeight), 30, "31", 31},
        {"accelerationForce", FIELD(accelerationForce), 20, "21.5", 21.5},
        {"airAccelerationForce", FIELD(airAccelerationForce), 2, "2.5", 2.5},
        {"airAccelerationDamping", FIELD(airAccelerationDamping), 0, "0.25", 0.25},
        {"jumpVelocity", FIELD(jumpVelocity), 500, "450", 450},
        {"jumpNormalThreshold", FIELD(jumpNormalThreshold), F(0.1), "0.3", F(0.3)},
        {"gravity", FIELD(gravity), 10, "12", 12},
        {"touchDelay", FIELD(touchDelay), F(0.2), "0.4", F(0.4)},
        {"stickyDelay", FIELD(stickyDelay), F(0.2), "0.6", F(0.6)},
        {"stickyScale", FIELD(stickyScale), 1, "1.5", 1.5},
        {"numPowerupsPerTeam", FIELD(numPowerupsPerTeam), 4, "5", 5},
        {"numWorldRotates", FIELD(numWorldRotates), 2, "3", 3},
        {"roundTime", FIELD(roundTime), 45, "30.1", 30.1},
        {"roundTimeTextHeight", FIELD(roundTimeTextHeight), 40, "41", 41},
        {"stickyDotThreshold", FIELD(stickyDotThreshold), F(-0.9), "-0.8", F(-0.8)},
        {"restRadius", FIELD(restRadius), F(0.2), "0.35", F(0.35)},
        {"restTime", FIELD(restTime), 0.5, "0.7", 0.7},
        {"numMines", FIELD(numMines), 4, "6", 6},
        {"newTurnTransitionTime", FIELD(newTurnTransitionTime), 1.0, "1.3", 1.3},
        {"newTurnBodyDamping", FIELD(newTurnBodyDamping), 1, "0.5", 0.5},
        {"minTimeBetweenScreams", FIELD(minTimeBetweenScreams), 0.75, "0.85", 0.85},
        {"maxTimeBetweenScreams", FIELD(maxTimeBetweenScreams), 1.5, "1.9", 1.9},
        {"camera.minBoxSize", FIELD(camera.minBoxSize), 20, "22", 22},
        {"camera.refreshInterval", FIELD(camera.refreshInterval), 0.5, "0.3", 0.3},
        {"camera.historyDuration", FIELD(camera.historyDuration), 1.0, "1.1", 1.1},
        {"camera.maxCustomOffset", FIELD(camera.maxCustomOffset), 100, "90", 90},
        {"camera.nearClippingPlane", FIELD(camera.nearClippingPlane), F(0.1), "0.2", F(0.2)},
        {"camera.farClippingPlane", FIELD(camera.farClippingPlane), 1500, "1400", 1400},
        {"camera.fieldOfViewY", FIELD(camera.fieldOfViewY), 90, "60", 60},
        {"camera.speed", FIELD(camera.speed), 1, "2", 2},
        {"camera.offsetFactor", FIELD(camera.offsetFactor), 0, "0.125", 0.125},
        {"camera.zoomSpeed", FIELD(camera.zoomSpeed), F(0.1), "0.15", F(0.15)},
        {"camera.interpStepSize", FIELD(camera.interpStepSize), 2, "3", 3},
        {"camera.interpMaxSteps", FIELD(camera.interpMaxSteps), 5, "7", 7},
        {"camera.explosionShakeAmplitude", FIELD(camera.explosionShakeAmplitude), 2, "2.25", 2.25},
        {"camera.explosionShakeIterations", FIELD(camera.explosionShakeIterations), 5, "6", 6},
        {"camera.explosionShakeTime", FIELD(camera.explosionShakeTime), 0.4, "0.45", 0.45},
        {"camera.explosionShakeDamping", FIELD(camera.explosionShakeDamping), 0.75, "0.5", 0.5},
        {"aimRotationSpeed", FIELD(aimRotationSpeed), 90, "80", 80},
        {"maxShootTime", FIELD(maxShootTime), 1.0, "1.25", 1.25},
        {"background.rotates", FIELD(background.rotates), 1, "false", 0},
        {"area.rimWidth", FIELD(area.rimWidth), 3, "3.5", 3.5},
        {"area.uvScale", FIELD(area.uvScale), F(0.1), "0.2", F(0.2)},
        {"area.lavaTextureScale", FIELD(area.lavaTextureScale), 1, "1.75", 1.75},
        {"area.lavaFlowPhaseDuration", FIELD(area.lavaFlowPhaseDuration), 4, "4.5", 4.5},
        {"area.lightRadiusMinFac", FIELD(area.lightRadiusMinFac), 1, "1.125", 1.125},
        {"area.lightRadiusMaxFac", FIELD(area.lightRadiusMaxFac), 3, "3.25", 3.25},
        {"randArea.seed", FIELD(randArea.seed), 1, "17", 17},
        {"randArea.radius", FIELD(randArea.radius), 40, "45", 45},
        {"randArea.numCircles", FIELD(randArea.numCircles), 30, "33", 33},
        {"randArea.minCircleRadius", FIELD(randArea.minCircleRadius), 5, "5.5", 5.5},
        {"randArea.maxCircleRadius", FIELD(randArea.maxCircleRadius), 15, "16", 16},
        {"randLava.seed", FIELD(randLava.seed), 54645, "777", 777},
        {"randLava.innerRimRadius", FIELD(randLava.innerRimRadius), 20, "21", 21},
        {"randLava.outerRimRadius", FIELD(randLava.outerRimRadius), 40, "42", 42},
        {"randLava.numFields", FIELD(randLava.numFields), 20, "19", 19},
        {"randLava.fieldRadius", FIELD(randLava.fieldRadius), 5, "6", 6},
        {"randLava.numSubCirclesPerField", FIELD(randLava.numSubCirclesPerField), 8, "9", 9},
        {"randLava.subCircleRadius", FIELD(randLava.subCircleRadius), 2, "2.5", 2.5},
        {"lavaDesc.explosionDensityInv", FIELD(lavaDesc.explosionDensityInv), 1.5, "1.25", 1.25},
        {"lavaEmissionDuration", FIELD(lavaEmissionDuration), 2.0, "2.2", 2.2},
        {"lavaEmissionVelocity", FIELD(lavaEmissionVelocity), 3, "3.5", 3.5},
        {"lavaEmissionBaseInterval", FIELD(lavaEmissionBaseInterval), 0.1, "0.05", 0.05},
        {"lavaEmissionUVSpeed", FIELD(lavaEmissionUVSpeed), 3, "2", 2},
        {"stoneParticleDesc.numParticlesPerSquare", FIELD(stoneParticleDesc.numParticlesPerSquare), 1, "2", 2},
    };
    // The fourteen particle keys of both descriptions; each prefix gets its
    // own values, so a key read under the wrong prefix shows.
    using Desc = vo::ParticleHandler::ParticleDesc;
    using DescOf = std::function<const Desc&(const MatchConfig&)>;
    // Each prefix is paired with an accessor that returns a reference into the config, so every
    // suffix row applies to either description.
    const std::vector<std::pair<std::string, DescOf>> prefixes = {
        {"lavaDesc", [](const MatchConfig& c) -> const Desc& { return c.lavaDesc; }},
        {"stoneParticleDesc", [](const MatchConfig& c) -> const Desc& { return c.stoneParticleDesc; }},
    };
    // written and read are indexed by the prefix's place in prefixes; read differs from written
    // only where the value is rounded to float, as for softbodyRepulsionForce and massInv.
    struct ParticleKey {
        std::string suffix;
        std::function<double(const Desc&)> field;
        double def;
        double written[2];
        double read[2];
    };
// Same as FIELD, but reading from a particle description instead of the record.
#define DESC(f) [](const Desc& d) { return static_cast<double>(d.f); }
    const std::vector<ParticleKey> particle_keys = {
        {".friction", DESC(friction), 10, {11, 12}, {11, 12}},
        {".hardness", DESC(hardness), F(0.2), {0.25, 0.5}, {0.25, 0.5}},
        {".particlesInteract", DESC(particlesInteract), 1, {0, 0}, {0, 0}},
        {".particleRadius", DESC(particleRadius), 0.5, {0.75, 0.625}, {0.75, 0.625}},
        {".repulsionForce", DESC(repulsionForce), 100, {101, 102}, {101, 102}},
        {".repulsionMagnifier", DESC(repulsionMagnifier), 10, {9, 8}, {9, 8}},
        {".attractionRadius", DESC(attractionRadius), 0.75, {0.5, 0.25}, {0.5, 0.25}},
        {".attractionForce", DESC(attractionForce), 5, {6, 7}, {6, 7}},
        {".velocityInteraction", DESC(velocityInteraction), 10, {13, 14}, {13, 14}},
        {".softbodyRepulsionForce", DESC(softbodyRepulsionForce), F(0.1), {0.3, 0.4}, {F(0.3), F(0.4)}},
        {".damagePerSecond", DESC(damagePerSecond), 1, {2, 3}, {2, 3}},
        {".minLiveTime", DESC(minLiveTime), 4.0, {4.1, 4.2}, {4.1, 4.2}},
        {".maxLiveTime", DESC(maxLiveTime), 6.0, {6.1, 6.2}, {6.1, 6.2}},
        // Read in single precision and widened.
        {".massInv", DESC(massInv), 1.0, {0.1, 0.3}, {F(0.1), F(0.3)}},
    };
#undef DESC
    // Each generated row has its own text, made with default formatting, so 0.625 is written as
    // "0.625".
    for (size_t p = 0; p < prefixes.size(); ++p) {
        for (const ParticleKey& k : particle_keys) {
            // desc and field are copied into the lambda below by value; prefixes and particle_keys
            // are locals that die when NumberKeys returns, so capturing by reference would leave
            // the table dangling.
            const DescOf desc = prefixes[p].second;
            const auto field = k.field;
            std::ostringstream text;
            text << k.written[p];
            // The key joins prefix and suffix, e.g. "lavaDesc" + ".friction" gives
            // "lavaDesc.friction", which ptree's put and get treat as a nested path.
            keys.push_back({prefixes[p].first + k.suffix, [desc, field](const MatchConfig& c) { return field(desc(c)); },
                            k.def, text.str(), k.read[p]});
        }
    }
    return keys;
}

// Text keys take any string; the tests only check that each default holds before a read and that a
// written value reaches its own field.
std::vector<TextKey> TextKeys() {
    return {
        {"roundTimerFont", TEXT(roundTimerFont), ""},
        {"area.blendTexture1", TEXT(area.blendTexture1), "bw_test.png"},
        {"area.blendTexture2", TEXT(area.blendTexture2), "bw_test.png"},
        {"area.diffuseTexture1", TEXT(area.diffuseTexture1), "tmp_lvl_tex.png"},
        {"area.diffuseTexture2", TEXT(area.diffuseTexture2), "tmp_lvl_tex.png"},
        {"area.lavaTexture", TEXT(area.lavaTexture), "tmp_lvl_tex.png"},
        {"area.lavaBorderTexture", TEXT(area.lavaBorderTexture), "tmp_lvl_tex.png"},
        {"area.lavaFlowTexture", TEXT(area.lavaFlowTexture), "tmp_lvl_tex.png"},
    };
}

#undef FIELD
#undef TEXT

// Compares a default-constructed record with one read from an empty tree. Setting numMines to 99
// and adding two layers first shows that read resets every listed field and clears the layers,
// rather than only writing the keys it finds.
TEST(MatchConfigKeys, EveryFieldHoldsItsDefaultBeforeAnyLoadAndAfterReadingNoKeys) {
    const MatchConfig fresh;
    MatchConfig read;
    read.numMines = 99;  // overwritten by the read
    read.parallaxLayers.resize(2);
    EXPECT_EQ(Read(read, ""), "");  // nothing to warn about
    for (const NumberKey& k : NumberKeys()) {
        EXPECT_EQ(k.field(fresh), k.def) << k.key << " before the first load";
        EXPECT_EQ(k.field(read), k.def) << k.key << " from a file without keys";
    }
    for (const TextKey& k : TextKeys()) {
        EXPECT_EQ(k.field(fresh), k.def) << k.key;
        EXPECT_EQ(k.field(read), k.def) << k.key;
    }
    EXPECT_TRUE(fresh.parallaxLayers.empty());
    EXPECT_TRUE(read.parallaxLayers.empty());
}

// Writes every table value under its dotted key and expects silence and each field equal to its
// read value. The EXPECT_NE guards against a row whose read value equals the default, since then a
// key the record ignored would still pass.
TEST(MatchConfigKeys, EveryKeyIsReadIntoItsOwnField) {
    ptree tree;
    for (const NumberKey& k : NumberKeys()) tree.put(k.key, k.text);
    for (const TextKey& k : TextKeys()) tree.put(k.key, "file of " + k.key + ".png");
    MatchConfig config;
    mg_test::StdoutCapture out;
    config.read(tree);
    EXPECT_EQ(out.str(), "");
    for (const NumberKey& k : NumberKeys()) {
        EXPECT_NE(k.read, k.def) << k.key << ": the table must change the value";
        EXPECT_EQ(k.field(config), k.read) << k.key;
    }
    for (const TextKey& k : TextKeys()) EXPECT_EQ(k.field(config), "file of " + k.key + ".png");
}

// How the text of a value is taken: whole numbers refuse a fraction, the two
// camera steering keys are converted, truth values take 0 and 1 as well. A
// text that does not convert gives the default with one warning.
TEST(MatchConfigKeys, ValuesConvertCompletelyOrTakeTheDefaultWithAWarning) {
    // warning is the text after the "WARNING: game_config.info: " prefix; an empty warning means
    // the read must print nothing.
    struct Case {
        std::string info;
        std::function<double(const MatchConfig&)> field;
        double expected;
        std::string warning;
    };
    // The cases show the rules as they stand: interpStepSize 2.9 becomes 2 silently, while
    // interpMaxSteps refuses 5.5 and even 8.0, taking its default 5. Whole-number keys refuse "3x"
    // and "1e3", and number keys must convert their whole text, so "9.81abc" fails. "inf" and
    // "nan" are refused. roundTime -1 passes silently. A truth key takes 0, 1 and false, and "no"
    // gives true with a warning. In INFO text "camera.minBoxSize 5" makes one top-level key whose
    // name has a dot, which the nested lookup never finds, so the default 20 stays without a line.
    const std::vector<Case> cases = {
        {"camera { interpStepSize 2.9 }", [](const MatchConfig& c) { return c.camera.interpStepSize; }, 2, ""},
        {"camera { interpMaxSteps 5.5 }", [](const MatchConfig& c) { return c.camera.interpMaxSteps; }, 5,
         "camera.interpMaxSteps: '5.5' is not a whole number, 5 used"},
        {"camera { interpMaxSteps 8.0 }", [](const MatchConfig& c) { return c.camera.interpMaxSteps; }, 5,
         "camera.interpMaxSteps: '8.0' is not a whole number, 5 used"},
        {"numMines many", [](const MatchConfig& c) { return c.numMines; }, 4,
         "numMines: 'many' is not a whole number, 4 used"},
        {"numMines 2.5", [](const MatchConfig& c) { return c.numMines; }, 4,
         "numMines: '2.5' is not a whole number, 4 used"},
        {"numMines 3x", [](const MatchConfig& c) { return c.numMines; }, 4,
         "numMines: '3x' is not a whole number, 4 used"},
        {"randArea { seed 1e3 }", [](const MatchConfig& c) { return c.randArea.seed; }, 1,
         "randArea.seed: '1e3' is not a whole number, 1 used"},
        {"gravity 9.81abc", [](const MatchConfig& c) { return c.gravity; }, 10,
         "gravity: '9.81abc' is not a number, 10 used"},
        {"roundTime abc", [](const MatchConfig& c) { return c.roundTime; }, 45,
         "roundTime: 'abc' is not a number, 45 used"},
        // NaN and infinity are words to the reader.
        {"roundTime inf", [](const MatchConfig& c) { return c.roundTime; }, 45,
         "roundTime: 'inf' is not a number, 45 used"},
        {"lavaDesc { massInv nan }", [](const MatchConfig& c) { return c.lavaDesc.massInv; }, 1,
         "lavaDesc.massInv: 'nan' is not a number, 1 used"},
        {"roundTime -1", [](const MatchConfig& c) { return c.roundTime; }, -1, ""},  // no turn limit
        {"background { rotates 0 }", [](const MatchConfig& c) { return c.background.rotates; }, 0, ""},
        {"background { rotates 1 }", [](const MatchConfig& c) { return c.background.rotates; }, 1, ""},
        {"background { rotates false }", [](const MatchConfig& c) { return c.background.rotates; }, 0, ""},
        {"background { rotates no }", [](const MatchConfig& c) { return c.background.rotates; }, 1,
         "background.rotates: 'no' is not true or false, true used"},
        {"lavaDesc { massInv 0.1 }", [](const MatchConfig& c) { return c.lavaDesc.massInv; }, F(0.1), ""},
        // A dotted name written flat is not the nested key.
        {"camera.minBoxSize 5", [](const MatchConfig& c) { return c.camera.minBoxSize; }, 20, ""},
        {"camera { minBoxSize 5 }", [](const MatchConfig& c) { return c.camera.minBoxSize; }, 5, ""},
    };
    for (const Case& c : cases) {
        MatchConfig config;
        // Output must be exactly one prefixed line ending in a newline, or nothing at all.
        EXPECT_EQ(Read(config, c.info), c.warning.empty() ? "" : "WARNING: game_config.info: " + c.warning + "\n")
            << c.info;
        EXPECT_EQ(c.field(config), c.expected) << c.info;
    }
}

// Every key the shipped file writes (it writes every key the match reads),
// given a word: the key's default is used, with one line naming the key and
// the default; a text key takes any word.
TEST(MatchConfigKeys, EveryKeyThatDoesNotReadIsReportedWithItsDefault) {
    // The shipped configuration under the game data folder; the test relies on it writing every
    // key the match reads.
    const std::string path = std::string(QV_GAME_DATA_DIR) + "/config/" + MatchConfig::FILE_NAME;
    ptree shipped;
    boost::property_tree::read_info(path, shipped);
    std::vector<std::string> keys;
    // Walks the tree depth first and records each leaf by its dotted path, e.g. camera {
    // minBoxSize } gives "camera.minBoxSize"; a node with children contributes only its children.
    const std::function<void(const ptree&, const std::string&)> collect = [&](const ptree& node,
                                                                                const std::string& path) {
        if (node.empty()) {
            keys.push_back(path);
            return;
        }
        for (const auto& child : node) collect(child.second, path.empty() ? child.first : path + "." + child.first);
    };
    // The soft-body groups and parallaxLayers are left out of the flat walk; the layers are
    // checked below by their place among the layers.
    for (const auto& child : shipped) {
        // The soft bodies are the load rules' part.
        if (child.first != "slob" && child.first != "slobbyGrenade" && child.first != "parallaxLayers")
            collect(child.second, child.first);
    }
    std::vector<std::string> text_keys;
    for (const TextKey& k : TextKeys()) text_keys.push_back(k.key);
    const std::vector<NumberKey> number_keys = NumberKeys();
    int numbers = 0;
    for (const std::string& key : keys) {
        // Each key gets a fresh copy of the whole shipped tree with only that leaf replaced by
        // "abc", so every other key reads cleanly and any line comes from that key.
        ptree tree = shipped;
        tree.put(key, "abc");
        MatchConfig config;
        const std::vector<std::string> lines = config.read_quietly(tree);
        // Text keys accept "abc" as a value, so no line is expected.
        if (std::find(text_keys.begin(), text_keys.end(), key) != text_keys.end()) {
            EXPECT_TRUE(lines.empty()) << key;
            continue;
        }
        ++numbers;
        // Exactly one line per bad key; ASSERT stops this key's checks before lines[0] is used.
        ASSERT_EQ(lines.size(), 1u) << key;
        const auto known =
            std::find_if(number_keys.begin(), number_keys.end(), [&](const NumberKey& k) { return k.key == key; });
        // Every shipped number key must have a row, so adding a key to the file without adding it
        // to the table fails here.
        ASSERT_NE(known, number_keys.end()) << key << " is missing from this test's table";
        EXPECT_EQ(known->field(config), known->def) << key;
        std::ostringstream def;
        def << known->def;
        // Truth keys report "true" or "false" rather than a number, e.g. background.rotates with
        // default 1 reports "true used".
        const bool truth = lines[0].find("is not true or false") != std::string::npos;
        const std::string used = truth ? (known->def != 0 ? "true" : "false") : def.str();
        const std::string head = "game_config.info: " + key + ": 'abc' is not ";
        // rfind with position 0 can match only at the start, so this is a starts-with check.
        EXPECT_EQ(lines[0].rfind(head, 0), 0u) << lines[0];
        // The 7 counts the fixed characters of ", " and " used"; for used "10" the last 9
        // characters must be ", 10 used".
        EXPECT_EQ(lines[0].substr(lines[0].size() - used.size() - 7), ", " + used + " used") << lines[0];
    }
    // Together with the lookup above, this ties the number of shipped number keys to the table's
    // size.
    EXPECT_EQ(numbers, static_cast<int>(number_keys.size()));

    // Each layer's keys, named by the layer's place among the layers.
    const ptree& layers = shipped.get_child("parallaxLayers");
    // index is the child's place under parallaxLayers; it serves both for the "layer[index]" name
    // in the line and for the vector index.
    int index = 0;
    int layer_keys = 0;
    for (const auto& layer : layers) {
        for (const auto& key : layer.second) {
            ptree tree = shipped;
            // The copy's child has to be reached through the copy's own iterator, so the same
            // position is found again by advancing from begin.
            auto it = tree.get_child("parallaxLayers").begin();
            std::advance(it, index);
            it->second.put(key.first, "abc");
            MatchConfig config;
            const std::vector<std::string> lines = config.read_quietly(tree);
            // A layer texture, like other text keys, accepts any word.
            if (key.first == "texture") {
                EXPECT_TRUE(lines.empty()) << key.first;
                continue;
            }
            ++layer_keys;
            ASSERT_EQ(lines.size(), 1u) << key.first;
            EXPECT_EQ(lines[0].rfind("game_config.info: parallaxLayers.layer[" + std::to_string(index) + "]." +
                                         key.first + ": 'abc' is not ",
                                     0),
                      0u)
                << lines[0];
            // The default is what a layer without the key holds.
            ptree without = shipped;
            auto w = without.get_child("parallaxLayers").begin();
            std::advance(w, index);
            w->second.erase(key.first);
            MatchConfig reference;
            // The reference read must itself be silent, so erasing a layer key never causes a
            // line.
            EXPECT_TRUE(reference.read_quietly(without).empty());
            EXPECT_TRUE(SameLayer(config.parallaxLayers[static_cast<std::size_t>(index)],
                                  reference.parallaxLayers[static_cast<std::size_t>(index)]))
                << key.first;
        }
        ++index;
    }
    // The shipped layers must hold thirty-four non-texture keys in all, 2 * 17.
    EXPECT_EQ(layer_keys, 2 * 17);
}

// The largest magnitude the record keeps for key with the other keys of
// others: what a far larger value is brought down to. Whether the match
// plays at that bound is MatchConfigBounds' test.
double BoundOf(const std::string& key, const ptree& others = ptree()) {
    ptree tree = others;
    tree.put(key, "1e30");
    MatchConfig config;
    config.read_quietly(tree);
    return key == "newTurnBodyDamping" ? config.newTurnBodyDamping : config.camera.explosionShakeDamping;
}

// Values the match cannot run with are brought into range when read, each
// with one warning that names the key, the value read and the value used.
TEST(MatchConfigKeys, ValuesThatWouldStallTheMatchOrBreakItsArithmeticAreRepairedWithOneWarningEach) {
    // used is both the field's value after the read and the number shown after "out of range," in
    // the warning.
    struct Case {
        std::string key;
        std::string value;
        double used;
    };
    // The two damping bounds depend on other keys, so they are measured rather than written here;
    // the cases then expect the measured value for 100 and its negative for -100, so each bound
    // holds for both signs.
    const double ShakeLimit = BoundOf("camera.explosionShakeDamping");
    const double DampingLimit = BoundOf("newTurnBodyDamping");
    // A few cases show rules beyond the bounds themselves: text past the float range such as
    // "1e39" is out of range rather than not a number; a time of 0 or less becomes 1/60;
    // interpStepSize 1e20 is held to the largest int, 2147483647; and numMines stops at 64.
    const std::vector<Case> cases = {
        {"newTurnTransitionTime", "0", 1.0 / 60.0},
        {"newTurnTransitionTime", "-2", 1.0 / 60.0},
        {"newTurnTransitionTime", "1e39", 60},
        {"camera.minBoxSize", "0", F(0.01)},
        {"camera.minBoxSize", "3e38", 10000},
        {"camera.refreshInterval", "-0.5", 0.01},
        {"camera.refreshInterval", "1e39", 60},
        {"camera.maxCustomOffset", "0", F(0.01)},
        {"camera.maxCustomOffset", "3e38", 10000},
        {"camera.fieldOfViewY", "200", 179},
        {"camera.fieldOfViewY", "0", 1},
        {"camera.speed", "3e38", 100},
        {"camera.offsetFactor", "-1e6", -100},
        {"camera.explosionShakeAmplitude", "3e38", 1000},
        // With the default 5 swings of 2 units no swing passes 1000.
        {"camera.explosionShakeDamping", "100", ShakeLimit},
        {"camera.explosionShakeDamping", "-100", -ShakeLimit},
        {"maxShootTime", "0", 0.01},
        {"maxShootTime", "1e39", 60},
        {"camera.interpStepSize", "0.5", 1},
        {"camera.interpStepSize", "-3", 1},
        {"camera.interpStepSize", "1e20", 2147483647},
        {"camera.interpMaxSteps", "0", 1},
        {"camera.interpMaxSteps", "100000", 100},
        {"teamNameTextHeight", "2147483647", 300},
        {"roundTimeTextHeight", "3e38", 300},
        {"accelerationForce", "1e6", 1e4},
        {"airAccelerationForce", "-3e38", -5e4},
        {"airAccelerationDamping", "-1", 0},
        {"jumpVelocity", "3e4", 5000},
        {"gravity", "1e6", 2000},
        {"gravity", "-3e38", -2000},
        // Over the default second of transition the speeds may grow 5 times.
        {"newTurnBodyDamping", "3", DampingLimit},
        {"newTurnBodyDamping", "-3", -DampingLimit},
        // One bound for both signs: the angle a held key adds up stays finite.
        {"aimRotationSpeed", "3e38", F(3e32)},
        {"aimRotationSpeed", "-3e38", -F(3e32)},
        {"numPowerupsPerTeam", "2147483647", 100},
        {"numWorldRotates", "2147483647", 1000},
        {"lavaDesc.particleRadius", "0", F(0.01)},
        {"lavaDesc.particleRadius", "3e38", 10},
        {"stoneParticleDesc.particleRadius", "-1", F(0.01)},
        {"stoneParticleDesc.attractionRadius", "3e38", 10},
        {"lavaDesc.repulsionForce", "3e38", 1e9},
        {"lavaDesc.repulsionMagnifier", "3e38", 1e9},
        {"stoneParticleDesc.attractionForce", "-3e38", -1e9},
        {"lavaDesc.softbodyRepulsionForce", "3e38", 1e6},
        {"lavaDesc.damagePerSecond", "3e38", 1e6},
        {"stoneParticleDesc.massInv", "3e38", 1e6},
        {"lavaDesc.explosionDensityInv", "0", F(0.01)},
        {"lavaDesc.minLiveTime", "-1", 0},
        {"lavaDesc.maxLiveTime", "-1", 0},
        {"lavaDesc.maxLiveTime", "1e39", 60},
        {"stoneParticleDesc.minLiveTime", "-4", 0},
        {"stoneParticleDesc.maxLiveTime", "-6", 0},
        {"lavaEmissionDuration", "-1", 0},
        {"lavaEmissionDuration", "1e39", 60},
        {"lavaEmissionVelocity", "3e38", 1000},
        {"lavaEmissionBaseInterval", "-0.1", 0},
        {"numMines", "65", 64},
        {"numMines", "100000", 64},
        {"numMines", "-1", 0},
    };
    const std::vector<NumberKey> keys = NumberKeys();
    // Each case reads only its one key into a fresh record, so the single expected line cannot
    // come from another key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.value);
        // The table row is looked up only for its accessor to the field.
        const auto key = std::find_if(keys.begin(), keys.end(), [&](const NumberKey& k) { return k.key == c.key; });
        ASSERT_NE(key, keys.end());
        ptree tree;
        tree.put(c.key, c.value);
        MatchConfig config;
        std::string out;
        {
            // The capture lives in an inner block, so stdout is restored before the EXPECTs below,
            // whose failure messages would otherwise be swallowed.
            mg_test::StdoutCapture capture;
            config.read(tree);
            out = capture.str();
        }
        EXPECT_EQ(key->field(config), c.used);
        std::ostringstream used;
        // used is printed with default formatting: 1.0 / 60.0 prints "0.0166667" and F(0.01)
        // prints "0.01", which is how the record must show them.
        used << c.used;
        const std::string head = "WARNING: game_config.info: " + c.key + ": ";
        const std::string tail = " is out of range, " + used.str() + " used\n";
        EXPECT_EQ(CountLines(out, "WARNING"), 1) << out;
        EXPECT_EQ(out.rfind(head, 0), 0u) << out;
        // If the output is shorter than the tail, the whole output is compared instead, since
        // substr with a start past the end would throw.
        EXPECT_EQ(out.size() > tail.size() ? out.substr(out.size() - tail.size()) : out, tail) << out;
    }
    MatchConfig config;
    // One full line compared exactly, where the loop checks only the head and tail.
    EXPECT_EQ(Read(config, "numMines 100\n"), "WARNING: game_config.info: numMines: 100 is out of range, 64 used\n");

    // Values at the edge of the range pass silently, and so do the counts
    // and times that mean none.
    MatchConfig edge;
    // Values right at the edge of their range, including the negative edges -2000 and -3e32, read
    // without a word, and numMines 64 is kept rather than reduced.
    EXPECT_EQ(Read(edge, "newTurnTransitionTime 60\ncamera { interpStepSize 1\ninterpMaxSteps 100\nfieldOfViewY 179\n"
                         "explosionShakeDamping -1 }\nlavaDesc { minLiveTime 0\nmaxLiveTime 60 }\n"
                         "lavaEmissionDuration 0\nnumMines 64\ngravity -2000\njumpVelocity 5000\n"
                         "newTurnBodyDamping 0\naimRotationSpeed -3e32\nnumPowerupsPerTeam 100\n"
                         "numWorldRotates -1\nmaxShootTime 60\n"),
              "");
    EXPECT_EQ(edge.numMines, 64);
    // A second read into the same record is silent too: numMines 0 means no mines, a negative
    // numPowerupsPerTeam is kept, and damping 1 is allowed.
    EXPECT_EQ(Read(edge, "numMines 0\nnumPowerupsPerTeam -5\naimRotationSpeed 0.5\nnewTurnBodyDamping 1\n"), "");
    EXPECT_EQ(edge.numPowerupsPerTeam, -5);
}

// Values the match plays with but that are likely slips: one line each,
// saying what the match does with them.
TEST(MatchConfigKeys, LikelySlipsAreToldWithWhatTheMatchDoes) {
    struct Case {
        std::string info;
        std::string line;
    };
    // The loop prefixes only the first line, so the two-line case writes the second line's
    // "WARNING: game_config.info: " itself. These values are kept as written; only a line is
    // printed.
    const std::vector<Case> cases = {
        {"camera { explosionShakeIterations 0.5 }",
         "camera.explosionShakeIterations: 0.5 is below 1, explosions do not shake the camera"},
        {"randArea { numCircles 0 }", "randArea.numCircles: 0 is not above 0, no caves are cut"},
        {"randArea { minCircleRadius -2 }",
         "randArea.minCircleRadius: -2 is not above 0, caves drawn at a radius of 0 or less are not cut"},
        {"randArea { minCircleRadius 0\nmaxCircleRadius 0 }",
         "randArea.minCircleRadius: 0 is not above 0, caves drawn at a radius of 0 or less are not cut\n"
         "WARNING: game_config.info: randArea.maxCircleRadius: 0 is not above 0, caves drawn at a radius of 0 or "
         "less are not cut"},
        {"roundTimeTextHeight 0", "roundTimeTextHeight: 0 is not above 0, the round timer is not shown"},
        {"teamNameTextHeight -30", "teamNameTextHeight: -30 is not above 0, the team names are not shown"},
        {"minTimeBetweenScreams -1", "minTimeBetweenScreams: -1 is below 0, a slob may scream again at its next hit"},
        {"newTurnBodyDamping 1.02", "newTurnBodyDamping: 1.02 is above 1, the turn transition speeds the bodies up"},
        {"newTurnBodyDamping -1",
         "newTurnBodyDamping: -1 is below 0, the turn transition turns every body around each frame"},
        {"camera { explosionShakeDamping -3 }",
         "camera.explosionShakeDamping: -3 is beyond -1 .. 1, each shake swings the camera further"},
        {"aimRotationSpeed -90", "aimRotationSpeed: -90 is below 0, the aim turns against its key"},
        // A round limit ends the turn.
        {"aimRotationSpeed 0", "aimRotationSpeed: 0 does not turn the aim, the computer players never throw"},
        {"aimRotationSpeed -1e-9", "aimRotationSpeed: -1e-09 does not turn the aim, the computer players never throw"},
        {"maxTimeBetweenScreams 0.5",
         "maxTimeBetweenScreams: 0.5 is below minTimeBetweenScreams 0.75, the pause between screams is drawn "
         "between the two"},
    };
    // Each case uses a fresh record, so a line from an earlier case cannot carry over.
    for (const Case& c : cases) {
        MatchConfig config;
        EXPECT_EQ(Read(config, c.info), "WARNING: game_config.info: " + c.line + "\n") << c.info;
    }
}

// Bounds that depend on other keys: the aim may stand still only when a
// round limit ends the turn, the transition's damping compounds over its
// frames, and the shake's damping over its swings.
TEST(MatchConfigKeys, BoundsThatDependOnOtherKeysFollowThem) {
    struct Case {
        std::string info;
        std::vector<std::string> lines;
    };
    // Shared middle of the repair lines, which read "<key>: <value> is out of range, <used> used".
    const std::string out = " is out of range, ";
    // With roundTime -1, aimRotationSpeed 0 is repaired to 90, while with the default roundTime it
    // only draws a slip line (see above). With roundTime 0, 9.3e-4 passes but 1e-9 and -9e-4 are
    // repaired. The damping cases show the record's lines in order, newTurnTransitionTime first,
    // and a two-swing shake drawing only the slip line, not a repair.
    const std::vector<Case> cases = {
        {"roundTime -1\naimRotationSpeed 0", {"aimRotationSpeed: 0" + out + "90 used"}},
        {"roundTime 0\naimRotationSpeed 0.5", {}},
        // Too slow to move an aim of a full turn in a frame: as 0.
        {"roundTime 0\naimRotationSpeed 1e-9", {"aimRotationSpeed: 1e-09" + out + "90 used"}},
        {"roundTime 0\naimRotationSpeed -9e-4", {"aimRotationSpeed: -0.0009" + out + "90 used"}},
        {"roundTime 0\naimRotationSpeed 9.3e-4", {}},
        // 120 frames: 1.02 compounds past 5 times.
        {"newTurnTransitionTime 2\nnewTurnBodyDamping 1.02",
         {"newTurnBodyDamping: 1.02" + out + ShownOf(BoundOf("newTurnBodyDamping", Info("newTurnTransitionTime 2"))) +
          " used"}},
        // One frame: at most 2, where the fast settle stops calming.
        {"newTurnTransitionTime 0\nnewTurnBodyDamping 3",
         {"newTurnTransitionTime: 0" + out + ShownOf(1.0 / 60.0) + " used", "newTurnBodyDamping: 3" + out + "2 used"}},
        // The largest swings: no growth at all.
        {"camera { explosionShakeIterations 5000\nexplosionShakeAmplitude 1000\nexplosionShakeDamping 1.1 }",
         {"camera.explosionShakeDamping: 1.1" + out + "1 used"}},
        // Two swings are never multiplied.
        {"camera { explosionShakeIterations 2\nexplosionShakeDamping 1e20 }",
         {"camera.explosionShakeDamping: 1e+20 is beyond -1 .. 1, each shake swings the camera further"}},
    };
    for (const Case& c : cases) {
        MatchConfig config;
        std::vector<std::string> expected;
        for (const std::string& line : c.lines) expected.push_back("game_config.info: " + line);
        // read_quietly returns the lines without "WARNING: " or a newline, and the vector
        // comparison checks their number and order.
        EXPECT_EQ(config.read_quietly(Info(c.info)), expected) << c.info;
    }
}

// A float as text that reads back as the same float.
std::string Exactly(double v) {
    std::ostringstream text;
    text << std::setprecision(std::numeric_limits<float>::max_digits10) << v;
    return text.str();
}

// The dampings whose bounds follow other keys, each at its bound: read
// silently, and played through a turn transition and an explosion's shake
// with every body and the camera finite, the shake's swings never past the
// largest first swing (1000 units); just past the bound a value is brought
// back to it with its line.
TEST(MatchConfigBounds, DampingsPlayAtTheirBoundAndArePulledBackFromPastIt) {
    // others holds the keys the bounds follow; sign chooses the positive or negative bound.
    struct Case {
        std::vector<std::pair<std::string, std::string>> others;  // keys the bounds follow
        float sign;
    };
    const Case cases[] = {
        {{}, 1.0f},
        {{}, -1.0f},
        // A longer transition, and a shake of many wide swings.
        {{{"newTurnTransitionTime", "2"}, {"camera.explosionShakeIterations", "20"},
          {"camera.explosionShakeAmplitude", "50"}},
         1.0f},
    };
    const std::vector<std::string> keys = {"newTurnBodyDamping", "camera.explosionShakeDamping"};
    // The shipped configuration text; the environment starts from it, and each case writes a
    // changed copy of it before the match starts.
    const std::string shipped = vo_test::ShippedConfig("game_config.info");
    vo_test::GameEnvironment env(vo_test::AppSetup(), {{"game_config.info", shipped}});
    vo::Match& match = env.match();
    vo::MatchInternals inside(match);
    // Fixes the match seed, so every case plays the same level and start.
    vo::SetMatchSeedOverride(vo_test::kSetUpSeed);
    match.show_level_preview(vo_test::kLevelSeed, -1.0f);
    // push_match runs once, on the first case; later cases only start a new match in the
    // environment that is already running.
    bool pushed = false;
    for (const Case& c : cases) {
        // others holds only the keys the bounds follow, so BoundOf measures under them; played is
        // the whole shipped file plus those keys, so the match gets every other setting.
        ptree others;
        for (const auto& other : c.others) others.put(other.first, other.second);
        ptree played = Info(shipped);
        for (const auto& other : c.others) played.put(other.first, other.second);
        SCOPED_TRACE(std::to_string(c.others.size()) + " other keys, sign " + ShownOf(c.sign));
        for (const std::string& key : keys) {
            SCOPED_TRACE(key);
            // The bound signed for this case; for sign -1 it is the negative bound.
            const double bound = c.sign * BoundOf(key, others);
            ptree at = others;
            // Reading the exact bound must give no line at all.
            at.put(key, Exactly(bound));
            MatchConfig config;
            EXPECT_EQ(config.read_quietly(at), std::vector<std::string>());
            // One float step past the bound, away from zero in the case's direction; this must be
            // pulled back to the bound with a line showing both numbers.
            const double past = std::nextafter(static_cast<float>(bound), c.sign * HUGE_VALF);
            at.put(key, Exactly(past));
            EXPECT_EQ(config.read_quietly(at), std::vector<std::string>{"game_config.info: " + key + ": " + ShownOf(past) +
                                                                        " is out of range, " + ShownOf(bound) + " used"});
            // Both damping keys end up at their bound in played, so the match plays with the two
            // together.
            played.put(key, Exactly(bound));
        }
        // Writes the played tree under PathProvider::get_path(1) with the config's file name
        // before the match starts.
        boost::property_tree::write_info(vo::PathProvider::get_path(1) + MatchConfig::FILE_NAME, played);
        match.start_match(vo_test::TeamsOf(2, 2), false);
        if (!pushed) env.push_match();
        pushed = true;
        vo::LevelScene& scene = inside.scene();
        float widest_swing = 0.0f;
        std::string fault;
        // Steps one frame at a time until a fault appears. After each frame it checks the scene's
        // values and the camera's position for non-finite numbers and keeps the length of the
        // largest shake offset seen.
        auto step = [&](int count) {
            for (int i = 0; i < count && fault.empty(); ++i) {
                env.step();
                fault = vo_test::NonFiniteIn(scene);
                if (!vo_test::Finite(inside.camera()->position())) fault = "the camera";
                const vo::vector3 s = inside.camera()->shake_offset();
                widest_swing = std::max(widest_swing, std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z));
            }
        };
        // Through the start and the first turn's transition.
        for (int i = 0; i < 60 * 10 && fault.empty() && match.phase() != vo::MatchPhase::play; ++i) step(1);
        EXPECT_EQ(match.phase(), vo::MatchPhase::play);
        // A blast under the first slob shakes the camera.
        vo::vector3 at;
        // The explosion is placed 3 units below the first slob's position.
        ASSERT_TRUE(vo::GetPosition(inside.slobs()[0].entity, at));
        at.y -= 3.0f;
        scene.create_explosion(at, scene.weapons.get_child("explosionTypes.normal"), vo::ClusterDesc());
        step(60);
        EXPECT_EQ(fault, "") << "is not finite";
        EXPECT_GT(widest_swing, 0.0f) << "the camera did not shake";
        // The 0.1 % margin allows for float rounding in the offset's length.
        EXPECT_LE(widest_swing, 1000.0f * 1.001f);
    }
}

// The order fixes the indexes used below: 0 friction, 2 particlesInteract, 3 particleRadius, 12
// maxLiveTime, 13 massInv.
std::vector<double> DescFields(const vo::ParticleHandler::ParticleDesc& d) {
    return {d.friction,           d.hardness,          static_cast<double>(d.particlesInteract),
            d.particleRadius,     d.repulsionForce,    d.repulsionMagnifier,
            d.attractionRadius,   d.attractionForce,   d.velocityInteraction,
            d.softbodyRepulsionForce, d.damagePerSecond, d.minLiveTime,
            d.maxLiveTime,        d.massInv};
}

// The particle keys under one prefix, as written: a missing key or a word
// gives the default without a line, and nothing is brought into range.
TEST(MatchConfigKeys, AParticleDescriptionIsReadUnderItsPrefixAsWritten) {
    // lavaDesc mixes kept values with a word: repulsionForce "many" falls back to its default,
    // while particleRadius 0 and maxLiveTime -2 are kept, though the record would bring them into
    // range.
    const ptree tree = Info(
        "lavaDesc { friction 3\nparticleRadius 0\nmassInv 0.1\nrepulsionForce many\nparticlesInteract 0\n"
        "maxLiveTime -2 }\nstoneParticleDesc { friction 4 }\n");
    // The capture covers the three reads, which must print nothing, the word included.
    mg_test::StdoutCapture out;
    const vo::ParticleHandler::ParticleDesc lava = MatchConfig::read_particle_desc(tree, "lavaDesc");
    const vo::ParticleHandler::ParticleDesc stone = MatchConfig::read_particle_desc(tree, "stoneParticleDesc");
    // A prefix with no keys gives the default description in every field.
    const vo::ParticleHandler::ParticleDesc none = MatchConfig::read_particle_desc(tree, "nothing");
    EXPECT_EQ(out.str(), "");

    std::vector<double> expected = DescFields(vo::DefaultParticleDesc());
    EXPECT_EQ(DescFields(none), expected);
    expected[0] = 4;
    EXPECT_EQ(DescFields(stone), expected);
    expected[0] = 3;
    expected[2] = 0;   // particlesInteract
    expected[3] = 0;   // particleRadius, kept as written
    expected[12] = -2; // maxLiveTime
    // massInv is read as a float, so 0.1 is expected as 0.1f widened.
    expected[13] = static_cast<double>(0.1f);
    EXPECT_EQ(DescFields(lava), expected);

    // The record reads the same keys: on the shipped file both agree.
    const ptree shipped = Info([] {
        std::ifstream in(std::string(QV_GAME_DATA_DIR) + "/config/" + MatchConfig::FILE_NAME);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }());
    MatchConfig config;
    // The shipped file must read into the record silently; otherwise a repaired value could differ
    // from read_particle_desc and mask the comparison below.
    EXPECT_TRUE(config.read_quietly(shipped).empty());
    EXPECT_EQ(DescFields(config.lavaDesc), DescFields(MatchConfig::read_particle_desc(shipped, "lavaDesc")));
    EXPECT_EQ(DescFields(config.stoneParticleDesc),
              DescFields(MatchConfig::read_particle_desc(shipped, "stoneParticleDesc")));
}

TEST(MatchConfigLayers, OnlyChildrenNamedLayerCountInFileOrderAndAReadDoesNotAddToTheLast) {
    // Three children under parallaxLayers, but only the two named layer are expected; cloud is
    // skipped.
    const std::string info =
        "parallaxLayers\n"
        "{\n"
        "    layer { distance -20 texture \"sky.png\" scrollSpeedX 1 scrollSpeedY 2 textureScaleX 3\n"
        "            textureScaleY 4 textureOffsetX 5 textureOffsetY 6 geometryScaleX 7 geometryScaleY 8\n"
        "            geometryOffsetX 9 geometryOffsetY 10 opacity 0.25 colorR 0.5 colorG 0.75 colorB 0\n"
        "            rotation 30 textureRepeat false }\n"
        "    cloud { texture \"cloud.png\" }\n"
        "    layer { opacity 0.5 }\n"
        "}\n";
    MatchConfig config;
    // Reading twice into the same record must still give two layers, so a read replaces the list
    // rather than adding to it.
    for (int load = 0; load < 2; ++load) {
        EXPECT_EQ(Read(config, info), "");
        ASSERT_EQ(config.parallaxLayers.size(), 2u) << "load " << load;
    }
    const vo::ParallaxLayer& a = config.parallaxLayers[0];
    EXPECT_EQ(a.distance, -20.0f);
    EXPECT_EQ(a.texture, "sky.png");
    const float read[] = {a.scrollSpeedX,   a.scrollSpeedY,    a.textureScaleX,   a.textureScaleY,
                          a.textureOffsetX, a.textureOffsetY,  a.geometryScaleX,  a.geometryScaleY,
                          a.geometryOffsetX, a.geometryOffsetY};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(read[i], static_cast<float>(i + 1)) << "field " << i;
    EXPECT_EQ(a.opacity, 0.25f);
    EXPECT_EQ(a.color.r, 0.5f);
    EXPECT_EQ(a.color.g, 0.75f);
    EXPECT_EQ(a.color.b, 0.0f);
    // The color's alpha is expected to equal the layer's opacity: 0.25 here, 0.5 for the second
    // layer.
    EXPECT_EQ(a.color.a, 0.25f);
    EXPECT_EQ(a.rotation, 30.0f);
    EXPECT_FALSE(a.textureRepeat);

    const vo::ParallaxLayer& b = config.parallaxLayers[1];
    const vo::ParallaxLayer d;
    // The second layer sets only opacity, so every other field shows its default: distance 100,
    // scales 1, offsets and rotation 0, color 1, textureRepeat true.
    EXPECT_EQ(b.distance, 100.0f);
    EXPECT_EQ(b.texture, "");
    const float defaults[] = {b.scrollSpeedX, b.scrollSpeedY, b.textureOffsetX, b.textureOffsetY,
                              b.geometryOffsetX, b.geometryOffsetY, b.rotation};
    for (float v : defaults) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(b.textureScaleX, 1.0f);
    EXPECT_EQ(b.textureScaleY, 1.0f);
    EXPECT_EQ(b.geometryScaleX, 1.0f);
    EXPECT_EQ(b.geometryScaleY, 1.0f);
    EXPECT_EQ(b.opacity, 0.5f);
    EXPECT_EQ(b.color.r, 1.0f);
    EXPECT_EQ(b.color.g, 1.0f);
    EXPECT_EQ(b.color.b, 1.0f);
    EXPECT_EQ(b.color.a, 0.5f);
    EXPECT_TRUE(b.textureRepeat);

    // A file without the section leaves no layers.
    EXPECT_EQ(Read(config, "gravity 10"), "");
    // A later read without the section empties the list that the earlier reads filled.
    EXPECT_TRUE(config.parallaxLayers.empty());
}

TEST(MatchConfigFile, ALoadSwapsInTreeAndRecordAndAFailedOneKeepsBoth) {
    vo_test::TempFolder folder;
    const std::string path = folder.file(MatchConfig::FILE_NAME);
    WriteText(path, "numMines 7\nslob { radius 1.5 }\n");
    MatchConfig config;
    ptree tree;
    // A good load fills both the record and the tree; the tree keeps groups the record does not
    // read, such as slob.
    config.load(path, tree);
    EXPECT_EQ(config.numMines, 7);
    EXPECT_EQ(tree.get<std::string>("slob.radius"), "1.5");  // the soft-body groups stay in the tree

    // At start-up a broken file is an error naming the file and the line.
    WriteText(path, "numMines 8\ncamera\n{\n    minBoxSize 4\n");
    // The file ends inside an open brace. load throws a runtime_error naming the path, and neither
    // the record nor the tree changes.
    try {
        config.load(path, tree);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(config.numMines, 7);
    EXPECT_EQ(tree.get<std::string>("slob.radius"), "1.5");

    // During play the same file only warns.
    {
        mg_test::StdoutCapture out;
        // reload on the same file returns false and prints exactly one line naming the path, again
        // with both kept.
        EXPECT_FALSE(config.reload(path, tree));
        EXPECT_EQ(CountLines(out.str(), "WARNING: couldn't reload " + path), 1) << out.str();
    }
    EXPECT_EQ(config.numMines, 7);
    EXPECT_EQ(tree.get<std::string>("slob.radius"), "1.5");

    // A missing file likewise.
    const std::string missing = folder.file("gone.info");
    // A missing file also throws from load; reload instead prints a line that names the path.
    EXPECT_THROW(config.load(missing, tree), std::runtime_error);
    {
        mg_test::StdoutCapture out;
        EXPECT_FALSE(config.reload(missing, tree));
        EXPECT_NE(out.str().find(missing), std::string::npos);
    }

    // A folder in the file's place: the reader refuses what is not a file.
    const std::string not_a_file = folder.file("folder.info");
    // A folder stands where the file would be; reload refuses it with one line and the record
    // keeps numMines 7.
    ASSERT_EQ(mkdir(not_a_file.c_str(), 0700), 0);
    {
        mg_test::StdoutCapture out;
        EXPECT_FALSE(config.reload(not_a_file, tree));
        EXPECT_EQ(CountLines(out.str(), "WARNING: couldn't reload " + not_a_file), 1) << out.str();
    }
    EXPECT_EQ(config.numMines, 7);

    // A file the check refuses: the check's Error at start-up, a warning
    // during play, the previous values either way.
    WriteText(path, "numMines 3\n");
    // The check gets the freshly parsed tree before anything is swapped. Throwing vo::Error makes
    // load rethrow it, and reload prints its message after the path and ": ".
    const MatchConfig::Check refuse = [](const ptree& fresh) {
        if (fresh.get("numMines", 0) == 3) throw vo::Error("game_config.info: numMines: refused");
    };
    EXPECT_THROW(config.load(path, tree, refuse), vo::Error);
    {
        mg_test::StdoutCapture out;
        EXPECT_FALSE(config.reload(path, tree, refuse));
        EXPECT_EQ(CountLines(out.str(), "WARNING: couldn't reload " + path + ": game_config.info: numMines: refused"), 1)
            << out.str();
    }
    EXPECT_EQ(config.numMines, 7);
    EXPECT_EQ(tree.get<std::string>("slob.radius"), "1.5");

    WriteText(path, "numMines 2\n");
    // A file the check accepts makes reload return true and replace the tree entirely: the new
    // file has no slob group, so none is left.
    EXPECT_TRUE(config.reload(path, tree, refuse));
    EXPECT_EQ(config.numMines, 2);
    EXPECT_EQ(tree.count("slob"), 0u);
}

TEST(MatchConfigFile, TheShippedFileLoadsWithoutAWarning) {
    // The shipped file must load without an exception or any printed line and leave a tree that is
    // not empty.
    const std::string path = std::string(QV_GAME_DATA_DIR) + "/config/" + MatchConfig::FILE_NAME;
    MatchConfig config;
    ptree tree;
    mg_test::StdoutCapture out;
    ASSERT_NO_THROW(config.load(path, tree)) << path;
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(tree.empty());
}

}  // namespace
