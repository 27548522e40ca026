// Each shipped texture, sound, font and music file in turn garbled, and then
// removed, in a copy of the data folder: the checker refuses it with a line
// naming it (a music file: a warning naming it, the track stays silent);
// the application's start-up check refuses what the menus read, and a
// match's start refuses what a match reads, before its first turn, with the
// file's line on standard output and on standard error.

#include "checker.h"

#include "engine/core/error.h"
#include "engine/core/path_provider.h"
#include "engine/core/resources.h"
#include "game/level/data_rules.h"
#include "game/level/named_files.h"
#include "game/match/match_settings.h"
#include "game/menus/menu_kit.h"
#include "support/game/app_harness.h"
#include "support/game/data_folder_copy.h"
#include "support/game/game_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The media files of the shipped folder, relative to it: every file below
// textures/, sounds/, music/ and fonts/ but the fonts' copyright notice and
// the atlas table that the asset generator writes for the checker (the
// game reads neither).
std::vector<std::string> ShippedMediaFiles() {
    fs::path const data = QV_GAME_DATA_DIR;
    std::vector<std::string> files;
    for (const char* folder : {"textures", "sounds", "music", "fonts"}) {
        for (auto const& entry : fs::recursive_directory_iterator(data / folder)) {
            if (!entry.is_regular_file()) continue;
            std::string const rel = fs::relative(entry.path(), data).generic_string();
            if (rel != "fonts/copyright" && rel != "textures/atlases.info") files.push_back(rel);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The kind of a media file as the findings name it, by its folder.
std::string KindOf(std::string const& folder) {
    if (folder == "textures") return "texture";
    if (folder == "sounds") return "sound";
    if (folder == "fonts") return "font";
    return "music";
}

// The lines that hold text.
std::vector<std::string> Holding(std::vector<std::string> const& lines, std::string const& text) {
    std::vector<std::string> found;
    for (std::string const& line : lines)
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

// The configuration files that a match reads; the other files are read by
// the menus when the application starts.
bool ReadByAMatch(std::string const& config_file) {
    for (const char* file : {"game_config.info", "weapons.info", "items.info", "ingame_widget_styles.info"})
        if (config_file == file) return true;
    return false;
}

vo::NamedFile const* NamedByTheCode(std::string const& name) {
    for (vo::NamedFile const& f : vo::NamedFiles())
        if (name == f.name) return &f;
    return nullptr;
}

std::string Lines(std::vector<std::string> const& lines) {
    std::string text;
    for (std::string const& line : lines) text += "\n    " + line;
    return text;
}

// The game's loads find the files of folder; nothing loaded before is kept.
void LoadFrom(std::string const& folder) {
    vo::PathProvider::set_path(3, folder + "/fonts/");
    vo::PathProvider::set_path(4, folder + "/textures/");
    vo::PathProvider::set_path(10, folder + "/music/");
    vo::PathProvider::set_path(11, folder + "/sounds/");
    vo::Textures().clear();
    vo::Textures().path = folder + "/textures/";
    vo::SoundBuffers().clear();
}

// The character whose slob texture or voice a line of the checker refuses,
// or -1: a match reads those of the characters that play.
int CharacterRefusedBy(std::string const& line) {
    for (unsigned i = 0; i < vo::NumCharacters(); ++i) {
        if (line.rfind("characters.info: character[" + std::to_string(i) + "].textureName: ", 0) == 0 ||
            line.rfind(vo::GetCharacter(i).voiceFile + ": ", 0) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

TEST(ShippedMediaFiles, EachGarbledOrRemovedIsRefusedBeforeItsFirstUse) {
    auto const began = std::chrono::steady_clock::now();
    vo_test::GameEnvironment env;
    std::vector<std::string> const files = ShippedMediaFiles();
    ASSERT_FALSE(files.empty());
    // One copy and one checker, each file put back after its cases, so that
    // the checker decodes only the changed file again.
    vo_test::DataFolderCopy copy;
    check::Checker checker(copy.path());
    LoadFrom(copy.path());
    int cases = 0, checker_refused = 0, checker_warned = 0, start_up_refused = 0, match_refused = 0;
    for (std::string const& rel : files) {
        std::string const folder = rel.substr(0, rel.find('/'));
        std::string const name = rel.substr(folder.size() + 1);
        std::string const kind = KindOf(folder);
        for (bool const garbled : {true, false}) {
            SCOPED_TRACE(rel + (garbled ? " garbled" : " removed"));
            ++cases;
            copy.restore(rel);
            ASSERT_TRUE(garbled ? copy.garble(rel) : copy.remove(rel));
            std::string const fault =
                vo::FileFault(garbled ? vo::FileState::does_not_load : vo::FileState::missing, kind, name);

            checker.forget_file(rel);
            checker.clear_findings();
            check::CheckFiles(checker);
            std::vector<std::string> const refusals = Holding(checker.defects(), fault);
            if (kind == "music") {
                EXPECT_EQ(checker.defects(), std::vector<std::string>());
                EXPECT_FALSE(Holding(checker.warnings(), fault).empty()) << Lines(checker.warnings());
                checker_warned += Holding(checker.warnings(), fault).empty() ? 0 : 1;
                continue;
            }
            ASSERT_FALSE(refusals.empty()) << "no line says \"" << fault << "\":" << Lines(checker.defects());
            ++checker_refused;

            // Who reads the file: the code, or the configuration files whose
            // lines refuse it (a font's texture is refused with the font).
            vo::NamedFile const* named = NamedByTheCode(name);
            bool at_start_up = named && named->start_up;
            bool in_a_match = named && named->match;
            vo::MatchSettings teams = vo_test::TeamsOf(2, 1, true);
            for (std::string const& line : checker.defects()) {
                if (ReadByAMatch(line.substr(0, line.find(": ")))) in_a_match = true;
                if (line.rfind("menu_config.info: menuFont: ", 0) == 0) at_start_up = true;
                if (int const character = CharacterRefusedBy(line); character >= 0) {
                    teams.team(0).character = vo::GetCharacter(static_cast<unsigned>(character));
                    in_a_match = true;
                }
            }

            // Only the changed file's kind is loaded again.
            if (folder == "textures") vo::Textures().clear();
            if (folder == "sounds") vo::SoundBuffers().clear();
            if (at_start_up) {
                testing::internal::CaptureStdout();  // the game's diagnostics
                vo::DataFindings const found = vo::StartUpFileFindings(vo::MenuConfig(), vo::InstalledDataFiles());
                testing::internal::GetCapturedStdout();
                EXPECT_FALSE(Holding(found.defects, fault).empty()) << Lines(found.defects);
                start_up_refused += Holding(found.defects, fault).empty() ? 0 : 1;
            }
            if (in_a_match) {
                bool refused = false;
                testing::internal::CaptureStdout();
                testing::internal::CaptureStderr();
                try {
                    env.match().start_match(teams, false);
                } catch (vo::Error const&) {
                    refused = true;
                }
                std::string const errors = testing::internal::GetCapturedStderr();
                std::string const said = testing::internal::GetCapturedStdout();
                EXPECT_TRUE(refused) << "the match started";
                EXPECT_NE(said.find(fault), std::string::npos) << "the refusal does not name the file:\n" << said;
                EXPECT_NE(errors.find(fault), std::string::npos) << "standard error does not name the file:\n" << errors;
                match_refused += refused ? 1 : 0;
            }
        }
        copy.restore(rel);
        checker.forget_file(rel);
    }
    LoadFrom(QV_GAME_DATA_DIR);
    double const seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << files.size() << " media files, " << cases << " cases: the checker refused " << checker_refused
              << " and warned of " << checker_warned << ", the start-up check refused " << start_up_refused
              << ", a match's start " << match_refused << ", in " << seconds << " s" << std::endl;
}

// The application runs that start-up check itself: a garbled menu
// background stops it with a line naming the file, though no menu is shown
// yet.
TEST(ShippedMediaFiles, TheApplicationRefusesToStartWithAGarbledMenuFile) {
    vo_test::DataFolderCopy copy;
    ASSERT_TRUE(copy.garble(std::string("textures/") + vo::media::kMainMenuBackground));
    vo_test::AppSetup setup;
    setup.config_info = "userDataPath Quorvane\ngameDataPath \"" + copy.path() + "\"\n";
    vo_test::AppHarness app(setup);
    testing::internal::CaptureStdout();
    EXPECT_THROW(app.init(), vo::Error);
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("the game: main menu background: texture file 'main_menu/bg_main_menu.png' does not decode"),
              std::string::npos)
        << out;
}

}  // namespace
