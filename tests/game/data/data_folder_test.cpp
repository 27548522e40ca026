// The data folder as a whole: the generator makes the same bytes on every
// run, and the checker passes the shipped folder, refuses broken copies of
// it, each with the line that names the file and key, and passes copies the
// game's readers repair, with a warning where one likely hides a typo.

#include "support/engine/media_files.h"
#include "support/game/data_folder_copy.h"

#include "checker.h"

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Path of the shipped data folder, fixed at build time; the generator's output is compared against
// it, and the checker runs over it and over the edited configuration files.
const std::string kData = QV_GAME_DATA_DIR;

struct ProgramRun {
    // Stays -1 when the pipe cannot be opened or the child does not exit normally, so these cases
    // never pass as the checker's 0 or 1.
    int exit_code = -1;
    std::string output;
};

// Runs a command through the shell and collects its standard output.
ProgramRun Execute(std::string const& command) {
    ProgramRun run;
    // The appended "2>&1" merges standard error into the captured text, so an expected line is
    // found whichever stream the program prints it to.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    // With no pipe the run keeps exit code -1 and empty output, so every expectation on it fails.
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    // pclose waits for the child and returns its wait status; the status is turned into an exit
    // code only for a normal exit.
    int const status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Wraps an argument in single quotes so the shell passes a path with spaces as one word.
std::string Quote(std::string const& s) { return "'" + s + "'"; }

std::string Slurp(fs::path const& path) {
    // Binary mode keeps the bytes as stored, so the comparison below is exact.
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The generator writes the whole data folder into a temporary folder and lists the names it wrote.
// Each listed file must match the shipped file byte for byte.
TEST(DataFolder, TheGeneratorWritesTheSameBytesAsTheBuildDid) {
    vo_test::TempFolder out;
    std::string const list = out.file("files.txt");
    // Arguments in order: the output data folder, the bold font, and the file that receives the
    // list of written names.
    ProgramRun const run = Execute(std::string(QV_ASSET_GEN_PROGRAM) + " " + Quote(out.path() + "/data") + " " +
                            Quote(QV_BOLD_FONT) + " " + Quote(list));
    // Stops the test here, because without a successful run the list file is absent and the loop
    // would check nothing.
    ASSERT_EQ(run.exit_code, 0) << run.output;
    std::istringstream files(Slurp(list));
    std::string name;
    int compared = 0;
    while (std::getline(files, name)) {
        SCOPED_TRACE(name);
        std::string const fresh = Slurp(out.path() + "/data/" + name);
        // Catches a name that is listed but not written: two empty strings would otherwise compare
        // equal below.
        EXPECT_FALSE(fresh.empty());
        // A plain boolean check, so a mismatch reports only the name from SCOPED_TRACE and not the
        // contents of both files.
        EXPECT_TRUE(fresh == Slurp(kData + "/" + name));
        ++compared;
    }
    // An empty or cut-short list would pass the loop vacuously, so at least 71 files must have
    // been compared.
    EXPECT_GT(compared, 70);
}

TEST(DataFolder, TheCheckerPassesTheShippedData) {
    ProgramRun const run = Execute(std::string(QV_CHECK_DATA_PROGRAM) + " " + Quote(kData));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // The checker's message for a sound folder; a zero exit alone could also come from a run that
    // printed nothing.
    EXPECT_NE(run.output.find("is sound"), std::string::npos) << run.output;
}

using BrokenCopy = vo_test::DataFolderCopy;

// A copy changed by a function (false: it found nothing to change), with a
// line the checker prints (null: none).
struct CopyCase {
    const char* what;
    // Returns false when its edit or removal found nothing to act on; CheckCopy turns that into a
    // failure.
    std::function<bool(BrokenCopy&)> changes;
    // Text expected somewhere in the checker's output, matched as a substring.
    const char* line;
};

// The checker run over the changed copy.
ProgramRun CheckCopy(CopyCase const& c) {
    BrokenCopy copy;
    // Fails the case when the edit no longer matches the shipped files. Without this, the copy
    // would stay sound and the case would test nothing.
    EXPECT_TRUE(c.changes(copy));
    return Execute(std::string(QV_CHECK_DATA_PROGRAM) + " " + Quote(copy.path()));
}

// Each case breaks one thing. The checker must exit with 1 and print the line naming the file, the
// dotted key and the reason.
TEST(DataFolder, TheCheckerNamesTheFileAndKeyOfEachDefect) {
    const CopyCase cases[] = {
        {"a missing key",
         [](BrokenCopy& d) { return d.edit("menu_config.info", "    areaMenu { left 1236 top 310 right 1580 bottom 850 }\n", ""); },
         "menu_config.info: mainMenu.areaMenu: missing"},
        {"a missing texture", [](BrokenCopy& d) { return d.remove("textures/weapons/mine.png"); },
         "weapons.info: availableWeapons.mine.icon.texture: no texture file 'weapons/mine.png'"},
        {"a cluster cycle",
         [](BrokenCopy& d) {
             // Adds a cluster of clusterBomb to bomblet, while clusterBomb already releases
             // bomblet, which gives the two-step cycle in the expected line.
             return d.edit("weapons.info", "    explosionType bomblet\n",
                           "    explosionType bomblet\n    cluster { type clusterBomb num 2 }\n");
         },
         "weapons.info: bomblet.cluster.type: cluster types form a cycle: bomblet -> clusterBomb -> bomblet"},
        {"a cluster type that is no weapon", [](BrokenCopy& d) { return d.edit("weapons.info", "type bomblet", "type pebble"); },
         "weapons.info: clusterBomb.cluster.type: names no weapon description 'pebble'"},
        {"an explosion sound that is missing", [](BrokenCopy& d) { return d.remove("sounds/explosion_small.wav"); },
         "weapons.info: explosionTypes.small.soundFile: no sound file 'explosion_small.wav'"},
        {"an explosion sound that does not decode", [](BrokenCopy& d) { return d.garble("sounds/explosion.wav"); },
         "weapons.info: explosionTypes.normal.soundFile: sound file 'explosion.wav' does not decode"},
        {"an item picture that does not decode", [](BrokenCopy& d) { return d.garble("textures/items/health.png"); },
         "items.info: items.health.image.texture: texture file 'items/health.png' does not decode"},
        {"a scream that does not decode", [](BrokenCopy& d) { return d.garble("sounds/screams/bolt_1.wav"); },
         "voices/bolt.info: screams.file: sound file 'screams/bolt_1.wav' does not decode"},
        {"two characters of one name", [](BrokenCopy& d) { return d.edit("characters.info", "name Zyra", "name Gronk"); },
         "characters.info: character[3].name: 'Gronk' is taken by an earlier character"},
        {"a music description missing", [](BrokenCopy& d) { return d.edit("music.info", "\nresults\n", "\nresultz\n"); },
         "music.info: results: missing"},
        {"a missing parallax texture", [](BrokenCopy& d) { return d.remove("textures/parallax/cave_near.png"); },
         "game_config.info: parallaxLayers.layer[1].texture: no texture file 'parallax/cave_near.png'"},
        {"a config file that does not parse", [](BrokenCopy& d) { return d.edit("items.info", "items\n{\n", "items\n{\n{\n"); },
         "items.info: -: cannot be read"},
        {"a slob texture that a character draws with, missing",
         [](BrokenCopy& d) {
             // Both edits are needed. Emptying Gronk's textureName makes a character draw with the
             // slob texture, so slob.texture is required, and its renamed file is then reported
             // missing.
             return d.edit("characters.info", "textureName chars/gronk.png", "textureName \"\"") &&
                    d.edit("game_config.info", "texture tarvessa_ball.png", "texture gone.png");
         },
         "game_config.info: slob.texture: no texture file 'gone.png'"},
    };
    for (CopyCase const& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun const run = CheckCopy(c);
        // Requires exactly 1 rather than any non-zero code, which separates a reported defect from
        // a crash or a signal (-1).
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    }
}

// The checker run as a program over copies the game plays with: it passes,
// printing each warning.
TEST(DataFolder, TheCheckerWarnsOfWhatTheGamePlaysWithAndPasses) {
    // Each case is repaired by the game. For example, numMines 100 is clamped to 64. The checker
    // must still exit 0, say "is sound" and print at most the one expected warning.
    const CopyCase cases[] = {
        {"a count the match lowers to its bound",
         [](BrokenCopy& d) { return d.edit("game_config.info", "\nnumMines 2\n", "\nnumMines 100\n"); },
         "WARNING: game_config.info: numMines: 100 is out of range, 64 used"},
        {"a voice without screams",
         [](BrokenCopy& d) { return d.edit("voices/bolt.info", "screams\n", "shouts\n"); },
         "WARNING: voices/bolt.info: screams: lists no scream: the character's slobs stay silent"},
        {"a music file that is missing", [](BrokenCopy& d) { return d.remove("music/results.wav"); },
         "WARNING: music.info: results.track[0].file: no music file 'results.wav': the track stays silent"},
        {"a negative cluster num: no clusters", [](BrokenCopy& d) { return d.edit("weapons.info", "num 5", "num -3"); },
         nullptr},
    };
    for (CopyCase const& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun const run = CheckCopy(c);
        EXPECT_EQ(run.exit_code, 0) << run.output;
        EXPECT_NE(run.output.find("is sound"), std::string::npos) << run.output;
        std::size_t warnings = 0;
        // Searching again from one past each hit counts every occurrence of "WARNING" once,
        // including a second warning the case did not expect.
        for (std::size_t at = run.output.find("WARNING"); at != std::string::npos; at = run.output.find("WARNING", at + 1))
            ++warnings;
        // A null line demands no warning at all: a negative cluster num is read as no clusters
        // without comment.
        EXPECT_EQ(warnings, c.line ? 1u : 0u) << run.output;
        if (c.line) {
            EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
        }
    }
}

// A configuration file of the shipped folder changed by replacing text,
// with the one warning the checker gives for it (null: none).
struct EditCase {
    const char* what;
    const char* file;
    // from must occur exactly once in the shipped file (asserted below) and is replaced by to.
    std::string from, to;
    // The single expected warning, compared whole, or null for none.
    const char* warning;
};

// The checker's checks run in this process over the shipped folder with one
// configuration file changed: each value the game plays with passes, with
// a warning that says what the game does where it is likely a typo.
TEST(DataFolder, EachWarningOfTheCheckerSaysWhatTheGameDoes) {
    // Unlike the cases above, these run the checker in this process on a parsed tree, so the exact
    // list of warnings can be compared. Numbers traced: fieldOfViewY 200 gives 179;
    // newTurnTransitionTime 0 gives one step of 1/60 s, 0.0166667.
    const EditCase cases[] = {
        {"an unknown addWeapon", "items.info", "addWeapon clusterBomb", "addWeapon bazooka",
         "items.info: items.clusters.addWeapon: names no available weapon 'bazooka': the pick-up leaves it out"},
        {"fixedVelocity 0", "weapons.info", "    maxVelocity 3\n", "    maxVelocity 3\n    fixedVelocity 0\n",
         "weapons.info: mine.fixedVelocity: 0 shows the weapon as fixed on its button, but it is thrown charged with "
         "its maxVelocity"},
        {"a defaultWeapon naming nothing", "weapons.info", "availableWeapons\n{\n",
         "availableWeapons\n{\n    defaultWeapon bazooka\n",
         "weapons.info: availableWeapons.defaultWeapon: names no listed weapon 'bazooka': 'grenade' is chosen first"},
        {"a mine the ground sets off", "weapons.info", "    groundTriggered false\n", "    groundTriggered true\n",
         "weapons.info: mine.groundTriggered: true: every mine goes off where it is laid at the start of a round"},
        {"a frame off the atlas", "menu_config.info", "srcFrame { left 0 top 0 right 320 bottom 64 }",
         "srcFrame { left 0 top 0 right 310 bottom 64 }",
         "menu_config.info: menuButton.default.image.srcFrame: is no region of the atlas 'main_menu/button.png' (see "
         "textures/atlases.info): the picture is drawn from what it covers"},
        {"team cards that do not fit", "menu_config.info", "scale 1\n", "scale 1.2\n",
         "menu_config.info: mainMenu.areaTeams: cannot hold four team cards 20 units apart: the cards run past it"},
        {"a character number that does not read", "characters.info",
         "    visualScale 1.1\n    isMale true\n    pitch 0.9\n", "    visualScale big\n    isMale true\n    pitch 0.9\n",
         "characters.info: character[0].visualScale: 'big' is not a number, 1 used"},
        {"a character drawn with the slob texture", "characters.info", "textureName chars/gronk.png",
         "textureName \"\"", nullptr},
        {"a cluster num that does not read", "weapons.info", "num 5", "num five",
         "weapons.info: clusterBomb.cluster.num: 'five' is not a whole number, 0 used"},
        {"a count of game_config.info that is no whole number", "game_config.info", "\nnumMines 2\n", "\nnumMines 2.5\n",
         "game_config.info: numMines: '2.5' is not a whole number, 4 used"},
        {"a turn transition the match raises to one step", "game_config.info", "\nnewTurnTransitionTime 1\n",
         "\nnewTurnTransitionTime 0\n", "game_config.info: newTurnTransitionTime: 0 is out of range, 0.0166667 used"},
        {"a field of view the camera forces into range", "game_config.info", "fieldOfViewY 90", "fieldOfViewY 200",
         "game_config.info: camera.fieldOfViewY: 200 is out of range, 179 used"},
    };
    // One checker serves every case. Each case swaps its edited tree in and puts the shipped tree
    // back at the end, so each case sees only its own change.
    check::Checker checker(kData);
    for (EditCase const& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = Slurp(kData + "/config/" + c.file);
        std::size_t const at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        // A second occurrence would leave it unclear which place the case means to change.
        ASSERT_EQ(text.find(c.from, at + 1), std::string::npos);
        text.replace(at, c.from.size(), c.to);
        std::istringstream in(text);
        boost::property_tree::ptree edited;
        // read_info throws on text it cannot parse, so each to must keep the file's syntax intact.
        boost::property_tree::read_info(in, edited);
        checker.use_config(c.file, edited);
        // Drops the previous case's findings before checking; otherwise they would add up across
        // cases.
        checker.clear_findings();
        check::CheckFiles(checker);
        // No defects, because every value in this table is one the game plays with.
        EXPECT_THAT(checker.defects(), testing::IsEmpty());
        // Exactly one warning equal to the text, or none when the case gives null.
        EXPECT_EQ(checker.warnings(), c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>());
        std::istringstream shipped(Slurp(kData + "/config/" + c.file));
        boost::property_tree::ptree original;
        boost::property_tree::read_info(shipped, original);
        // Restores the shipped tree so the next case starts from the shipped folder.
        checker.use_config(c.file, original);
    }
}

}  // namespace
