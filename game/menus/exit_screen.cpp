/*
 * Builds the farewell screen shown when the player chooses to quit: a centred message above a row
 * of Back, Visit and Quit buttons, all on the main menu background. Each button handler only sets
 * the public `finished` and `back_pressed` flags. `activate` clears both whenever the screen is
 * shown again. The main menu reads `back_pressed` when it becomes active again: true means return
 * to the menu, anything else means leave. The message's text height is worked out once, in the
 * constructor, so the longest line fits the design width.
 */
#include "game/menus/exit_screen.h"

#include "engine/core/error.h"
#include "engine/core/frame.h"
#include "engine/core/platform.h"
#include "engine/core/resources.h"
#include "engine/visuals/image.h"
#include "engine/widgets/text_widget.h"
#include "engine/widgets/widget.h"
#include "game/level/named_files.h"
#include "game/menus/grid_widget.h"
#include "game/menus/menu_kit.h"
#include "game/menus/menu_screen_helpers.h"

#include <iostream>
#include <string>

namespace vo {

namespace {

std::string Message() {
    return "Thank you for playing QUORVANE!\n\nVisit " + ProductAddressForDisplay() +
           " for updates and new versions.\n\n"
           "If you happen to like this game and if you'd like to support its development,\n"
           "we'd greatly appreciate a small donation. Thank you very much!";
}

}  // namespace

// The big credits text height `h` is used three ways: as the message's text height, as the gap
// between the message and the button row, and as the gap between buttons.
ExitScreen::ExitScreen() {
    const float h = MenuFloat("credits.bigTextHeight");
    const Color c = MenuColor("credits.bigTextColor");
    const Frame reference = MenuReferenceFrame();
    const Image background(GetTexture(media::kMainMenuBackground));

    // The root takes the full reference frame and the main menu background. `set_tree` hands it to
    // the screen, and `tree()` later reads it back for drawing and transforms.
    auto* root = new Widget(nullptr, kMenuBackgroundState);
    set_tree(root);
    root->set_frame(reference);
    root->set_color("background", Color(1.0f, 1.0f, 1.0f, 1.0f));
    root->set_background_image(background);

    // The outer grid stacks two cells in one column: the message in row 0 and the button row in
    // row 1.
    auto* outer_grid = new GridWidget(root, WS_DEFAULT_STATE);
    outer_grid->enable_state(kCentred);
    outer_grid->disable_state(kNoBackgroundOrBorder);
    outer_grid->set_vertical_spacing(h);

    // The message sits on a white background at a quarter opacity, over the background image.
    auto* message = new TextWidget(outer_grid, WS_DEFAULT_STATE);
    message->enable_state(kCentred);
    message->disable_state(kNoBackgroundOrBorder);
    message->set_text_height(h);
    message->set_text_color(c);
    message->set_color("background", Color(1.0f, 1.0f, 1.0f, 0.25f));
    message->set_text(Message().c_str());
    outer_grid->set_widget(message, 0, 0);

    // The button grid is nested in the outer grid's second row and lays its buttons out in a
    // single row, left to right.
    auto* button_grid = new GridWidget(outer_grid, WS_DEFAULT_STATE);
    button_grid->enable_state(kCentred);
    button_grid->disable_state(kNoBackgroundOrBorder);
    button_grid->set_horizontal_spacing(h);
    outer_grid->set_widget(button_grid, 1, 0);

    // Back is the only button that sets `back_pressed`. Visit and Quit finish the screen without
    // it, so the main menu then leaves.
    AddMenuButton(button_grid, 0, 0, "Back", this, &ExitScreen::back_clicked);
    AddMenuButton(button_grid, 0, 1, "Visit", this, &ExitScreen::visit_clicked);
    AddMenuButton(button_grid, 0, 2, "Quit", this, &ExitScreen::quit_clicked);

    // The longest line must not run off the screen: with a wide menu font
    // the message's text is made smaller until it fits the design's width.
    root->adjust_to_content(true);
    // Worked example: with a reference width of 1000 the room is 950. A message 1200 wide gets
    // text height h * 950 / 1200, about 0.79h, which is then laid out anew for the window.
    const float room = reference.width() * 0.95f;
    const float width = message->frame().width();
    if (width > room) message->set_text_height(h * room / width);
    lay_out_for_window(true);
}

void ExitScreen::draw() { DrawMenuOnBlack(tree()); }

bool ExitScreen::is_opaque() { return true; }

void ExitScreen::new_resolution(int, int) { tree()->transform(MenuTransform()); }

// Clears both flags, so a screen shown again does not carry the previous choice.
void ExitScreen::activate(IScreen*) {
    finished = false;
    back_pressed = false;
}

void ExitScreen::transform(FrameTransform const& transform) { transform_and_align(transform); }

// The only path that reports "go back" to the main menu.
void ExitScreen::back_clicked(Widget*) {
    finished = true;
    back_pressed = true;
}

// Tries to open the product page. The screen finishes whether or not that succeeded.
void ExitScreen::visit_clicked(Widget*) {
    try {
        OpenURL(kProductUrl);
    } catch (Error const& e) {
        // No browser is no reason to end the game with an error: the player
        // was leaving anyway.
        std::cout << "WARNING: couldn't open " << kProductUrl << " in a browser: " << e.message() << std::endl;
    }
    // Reached after success or a caught error. `back_pressed` stays false, so the main menu treats
    // this like Quit.
    finished = true;
}

// Finishes without `back_pressed`, which the main menu reads as leaving.
void ExitScreen::quit_clicked(Widget*) { finished = true; }

}  // namespace vo
