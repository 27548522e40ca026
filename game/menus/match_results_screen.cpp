/*
 * Shows the results after a round: Fight again and Main Menu buttons, a table of the round's
 * statistics and a table of totals summed over the rounds played. `set_results` rebuilds both
 * tables from a `MatchStats`. The totals carry on between calls as long as the same teams appear
 * in the same order, and restart otherwise. A choice sets `close_requested_`, which makes `update`
 * return false, plus one of two request flags that `activate` clears again. In each table, row 0
 * holds team portraits, column 0 holds captions, and every statistic takes a row.
 */
#include "game/menus/match_results_screen.h"

#include "engine/audio/music_controller.h"
#include "engine/core/color.h"
#include "engine/core/frame_transform.h"
#include "engine/core/resources.h"
#include "engine/sfml/engine.h"
#include "engine/visuals/image.h"
#include "engine/widgets/button_widget.h"
#include "engine/widgets/text_widget.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_style.h"
#include "game/app/characters.h"
#include "game/level/named_files.h"
#include "game/match/match_stats.h"
#include "game/menus/grid_widget.h"
#include "game/menus/menu_kit.h"

#include <boost/signals2/connection.hpp>

namespace vo {

namespace {

// The StatId names: the captions' configuration keys.
const char* const kStatNames[NUM_STATS] = {"wins",           "mostKills",     "killsWithOneShot", "mostDmg",
                                           "dmgWithOneShot", "mostSelfKills", "mostSelfDmg"};

constexpr int kAreaFlags = WS_TRANSPARENT | WS_FIXED_SIZE;                                            // 0x420
constexpr int kCentred = WS_ALIGN_LEFT | WS_ALIGN_TOP | WS_ALIGN_RIGHT | WS_ALIGN_BOTTOM;              // 0x3c0
constexpr int kCentredGridFlags = WS_TRANSPARENT | kCentred;                                          // 0x7c0
// The state bits every results button is created with.
constexpr int kMenuButtonState = 0x1bc6;

// Less is better for the self-inflicted statistics.
bool LessIsBetter(int id) { return id == mostSelfKills || id == mostSelfDmg; }

// The team name and character name pairs that identify one series of rounds. They are compared as
// a whole, so order counts.
std::vector<std::pair<std::string, std::string>> TeamKeys(std::vector<TeamDesc> const& teams) {
    std::vector<std::pair<std::string, std::string>> keys;
    keys.reserve(teams.size());
    for (TeamDesc const& team : teams) keys.emplace_back(team.name, team.character.name);
    return keys;
}

}  // namespace

// Builds only the fixed parts: buttons, the two table areas and their captions. The tables are
// added by `set_results`.
MatchResultsScreen::MatchResultsScreen() {
    text_height_ = MenuFloat("resultsMenu.statsTextHeight");
    number_styles_ = MenuStyleMap("resultsMenu.numberWidgetStyle", DefaultStyleMap());
    Frame const reference = MenuReferenceFrame();
    Frame const buttons_frame = MenuFrame("resultsMenu.areaButtons");
    Frame const round_frame = MenuFrame("resultsMenu.areaRoundStats");
    Frame const match_frame = MenuFrame("resultsMenu.areaMatchStats");
    Image const background(GetTexture(media::kResultsBackground));

    // The root is registered with the screen before anything can throw, which is why the failure
    // path unregisters it before deleting it.
    root_ = new Widget(nullptr, WS_DEFAULT_STATE);
    set_root_widget(root_);
    // A menu key missing on the way must not leave the tree behind.
    try {
        root_->set_frame(reference);
        root_->set_color("background", Color(1.0f, 1.0f, 1.0f, 1.0f));
        root_->set_background_image(background);

        auto* button_area = new Widget(root_, WS_DEFAULT_STATE);
        button_area->enable_state(kAreaFlags);
        button_area->set_frame(buttons_frame);
        auto* buttons = new GridWidget(button_area, WS_DEFAULT_STATE);
        buttons->enable_state(kCentredGridFlags);
        buttons->set_horizontal_spacing(50.0f);
        ButtonWidget* fight_again = CreateMenuButton(buttons, "Fight again!", kMenuButtonState);
        buttons->set_widget(fight_again, 0, 0);
        fight_again->connect_on_click(this, &MatchResultsScreen::on_fight_again);
        ButtonWidget* main_menu = CreateMenuButton(buttons, "Main Menu", kMenuButtonState);
        buttons->set_widget(main_menu, 0, 1);
        main_menu->connect_on_click(this, &MatchResultsScreen::on_main_menu);

        round_area_ = new Widget(root_, WS_DEFAULT_STATE);
        round_area_->enable_state(kAreaFlags);
        round_area_->set_frame(round_frame);
        match_area_ = new Widget(root_, WS_DEFAULT_STATE);
        match_area_->enable_state(kAreaFlags);
        match_area_->set_frame(match_frame);

        root_->adjust_to_content(false);
        root_->align_children(true);
        // The captions are created after this transform; `set_results` later transforms the whole
        // tree again.
        root_->transform(MenuTransform());

        for (auto const& caption : {std::make_pair(round_area_, "Round Stats"), std::make_pair(match_area_, "Match Stats")}) {
            auto* text = new TextWidget(caption.first, WS_DEFAULT_STATE);
            text->set_text_height(1.5f * text_height_);
            text->enable_state(WS_ALIGN_LEFT | WS_ALIGN_TOP);
            text->disable_state(WS_BACKGROUND | WS_BORDER);
            text->set_text(caption.second);
        }
    } catch (...) {
        // Unregisters the root before deleting it and rethrows, so the screen holds no pointer to
        // a deleted tree.
        set_root_widget(nullptr);
        delete root_;
        throw;
    }
}

MatchResultsScreen::~MatchResultsScreen() { delete root_; }

// Keeps running until a button or Escape requests the close.
bool MatchResultsScreen::update(double) { return !close_requested_; }

void MatchResultsScreen::draw() {
    Engine::instance().clear();
    root_->draw();
}

bool MatchResultsScreen::is_opaque() { return true; }

bool MatchResultsScreen::process_key_event(KeyEvent const& event) {
    // Escape leaves as "Main Menu" does: a close without a choice would
    // leave the match standing idle behind the closed screen.
    if (event.type() == KEY_RELEASED && event.key() == KEY_ESCAPE) {
        on_main_menu(nullptr);
        return true;
    }
    return root_->process_key_event(event);
}

// Clears all three flags, so a screen shown again waits for a fresh choice.
void MatchResultsScreen::activate(IScreen*) {
    GetMusicController().play_music_desc("results");
    close_requested_ = false;
    fight_again_requested_ = false;
    main_menu_requested_ = false;
}

// Requests the close together with a rematch, for the caller to read.
void MatchResultsScreen::on_fight_again(Widget*) {
    close_requested_ = true;
    fight_again_requested_ = true;
}

// Also the Escape path, which calls it with a null sender.
void MatchResultsScreen::on_main_menu(Widget*) {
    close_requested_ = true;
    main_menu_requested_ = true;
}

// Each call replaces both tables. The old ones are deleted and their pointers cleared first, so a
// throw while building leaves null rather than stale tables.
void MatchResultsScreen::set_results(MatchStats const& stats) {
    delete round_table_;
    round_table_ = nullptr;
    delete match_table_;
    match_table_ = nullptr;

    ResultStats round;
    round.compute(stats);
    std::vector<TeamDesc> const& teams = stats.settings().teams();

    // Totals belong to one set of teams: other teams, or the same teams in
    // other columns, start a new series.
    std::vector<std::pair<std::string, std::string>> keys = TeamKeys(teams);
    // Example: two teams in swapped order, or with a different character, give different keys, so
    // the totals start from zero before this round is added.
    if (keys != totals_teams_) match_totals_ = ResultStats();

    round_table_ = build_stats_table(round, teams, round_area_, 0);
    // Added after the round table is built and before the totals table, so the totals shown
    // include this round.
    match_totals_.add(round);
    // The new keys become the series' identity. Swapping them in avoids a copy, since the local is
    // not used again.
    totals_teams_.swap(keys);
    match_table_ = build_stats_table(match_totals_, teams, match_area_, 1);

    // The labels take their size from the text as the window shows it: the
    // face of the window's text height is hinted to other proportions than
    // the reference face, so a label sized in reference units and then
    // scaled would cut off the end of its text. The tables are then aligned
    // in reference units and mapped into the window again.
    root_->transform(MenuTransform());
    SizeToContentAsShown(*root_, false);
    root_->transform(FrameTransform(false));
    root_->align_children(true);
    root_->transform(MenuTransform());
}

// The table is built under `parent` and returned. The caller keeps the pointer so the next
// `set_results` can delete it. `kind` 0 selects round captions, and any other value selects match
// captions.
GridWidget* MatchResultsScreen::build_stats_table(ResultStats const& stats, std::vector<TeamDesc> const& teams,
                                                  Widget* parent, int kind) {
    auto* grid = new GridWidget(parent, WS_DEFAULT_STATE);
    grid->set_horizontal_spacing(30.0f);
    grid->set_vertical_spacing(10.0f);
    grid->enable_state(kCentredGridFlags);

    // A caption missing from the configuration takes the half-built table along.
    try {
        // Row id + 1 of column 0 is the caption for statistic id. `kStatNames` must list the names
        // in `StatId` order, because the same `id` selects both the name and the statistic.
        for (int id = 0; id < NUM_STATS; ++id) {
            grid->set_widget(make_stat_label(kStatNames[id], grid, kind), static_cast<unsigned>(id + 1), 0);
        }

        // Portraits are square, twice the statistics text height.
        float const portrait_size = 2.0f * text_height_;
        // Team t fills column t + 1, in the order of the settings' teams. That order must match
        // the team index used by `stats.value`.
        for (std::size_t t = 0; t < teams.size(); ++t) {
            unsigned const column = static_cast<unsigned>(t + 1);
            auto* portrait = new Widget(grid, WS_DEFAULT_STATE);
            portrait->enable_state(kCentred | WS_FIXED_SIZE);
            portrait->disable_state(WS_BORDER);
            portrait->set_frame(Frame(0.0f, 0.0f, portrait_size, portrait_size));
            portrait->set_background_image(teams[t].character.portrait);
            grid->set_widget(portrait, 0, column);

            for (int id = 0; id < NUM_STATS; ++id) {
                StatId const stat = static_cast<StatId>(id);
                int const v = stats.value(stat, static_cast<int>(t));
                TextWidget* cell = make_number_widget(StatValueText(v), grid);
                grid->set_widget(cell, static_cast<unsigned>(id + 1), column);
                // "max" marks the best team, "min" the worst.
                int const best = LessIsBetter(id) ? stats.min_value(stat) : stats.max_value(stat);
                // "max" is tested first, so a value that is both best and worst gets "max". That
                // happens when every team ties. Example: kills 3, 1, 3 give "max" to both 3s and
                // "min" to the 1. Self damage 0 and 5 give "max" to 0 and "min" to 5.
                int const worst = LessIsBetter(id) ? stats.max_value(stat) : stats.min_value(stat);
                if (v == best) {
                    cell->activate_style("max");
                } else if (v == worst) {
                    cell->activate_style("min");
                }
            }
        }
    } catch (...) {
        delete grid;
        throw;
    }
    return grid;
}

TextWidget* MatchResultsScreen::make_stat_label(const char* stat, Widget* parent, int kind) {
    auto* label = new TextWidget(parent, WS_DEFAULT_STATE);
    label->set_text_height(text_height_);
    // Example: kind 0 and "wins" read the key "resultsMenu.statTexts.round.wins"; any other kind
    // reads "resultsMenu.statTexts.match.wins".
    std::string const key = std::string("resultsMenu.statTexts.") + (kind == 0 ? "round." : "match.") + stat;
    label->set_text(MenuString(key).c_str());
    label->enable_state(WS_ALIGN_RIGHT | WS_ALIGN_TOP | WS_ALIGN_BOTTOM);
    label->disable_state(WS_BACKGROUND | WS_BORDER);
    return label;
}

// Number cells use the configured number styles, which supply the "max" and "min" styles activated
// in `build_stats_table`.
TextWidget* MatchResultsScreen::make_number_widget(std::string const& text, Widget* parent) {
    auto* cell = new TextWidget(parent, WS_DEFAULT_STATE);
    cell->set_text_height(text_height_);
    cell->set_style_map(number_styles_);
    cell->set_text(text.c_str());
    cell->enable_state(kCentred | WS_FIXED_SIZE);
    cell->disable_state(WS_BORDER);
    return cell;
}

}  // namespace vo
