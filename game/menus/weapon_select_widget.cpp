/*
 * Builds a one-column grid of checkable weapon buttons, one for each entry of the weapons tree's
 * availableWeapons list. It also builds a hidden two-column info box in another widget, which
 * describes a weapon while the mouse is over its button. A bimap ties each weapon name to its
 * button both ways: names find buttons for counts, pulses and the default, and buttons find names
 * for clicks and the info text. Mouse events reach the widget through a free callback that climbs
 * from the button through the list. The info box clears the widget's pointer to it when deleted,
 * so the box may go before or after the widget.
 */
#include "game/menus/weapon_select_widget.h"

#include "engine/core/color.h"
#include "engine/core/path_provider.h"
#include "engine/core/tree_readers.h"
#include "engine/core/vector.h"
#include "engine/visuals/font.h"
#include "engine/widgets/button_widget.h"
#include "engine/widgets/text_widget.h"
#include "engine/widgets/widget_style_config.h"
#include "game/app/int_to_string.h"
#include "game/menus/grid_widget.h"
#include "game/menus/menu_kit.h"

#include <boost/optional.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/signals2/connection.hpp>

#include <iostream>

namespace vo {

namespace {

const char* const kStylesFile = "ingame_widget_styles.info";
const char* const kDefaultWeaponKey = "defaultWeapon";

constexpr int kListState = WS_ALIGN_LEFT | WS_ALIGN_BOTTOM | WS_TRANSPARENT;                       // 0x640
constexpr int kButtonState = WS_FIXED_SIZE | WS_ALIGN_RIGHT | WS_ALIGN_BOTTOM | WS_CHILDREN_IGNORE_MOUSE;  // 0x2320
constexpr float kButtonTextHeight = 20.0f;
constexpr float kInfoTextHeight = 30.0f;
constexpr double kPulseSeconds = 0.5;

// The info box tells its owner when it goes, so that an info parent
// deleting its children first leaves the owner no dangling pointer.
class InfoBox : public GridWidget {
public:
    InfoBox(Widget* parent, GridWidget** owner_slot) : GridWidget(parent, WS_DEFAULT_STATE), owner_slot_(owner_slot) {}
    ~InfoBox() override {
        // Clears the owner's pointer only while it still points at this box, so the owner's check
        // of info_box_ never meets a box already deleted.
        if (*owner_slot_ == this) *owner_slot_ = nullptr;
    }

private:
    GridWidget** owner_slot_;
};

// Writes the font's character height to standard output, or 0 when the widget has no font.
void PrintFontHeight(SmartPtr<Font> const& font) {
    std::cout << "FONT HEIGHT: " << (font ? font->character_height() : 0.0f) << std::endl;
}

// The buttons sit in the list, which sits in the widget.
void OnButtonMouse(Widget* sender, MouseEvent const& event) {
    // Any missing or mistyped link makes the callback do nothing: a null sender, a button without
    // a parent, or a list whose parent is no WeaponSelectWidget.
    Widget* const list = sender ? sender->parent() : nullptr;
    auto* const owner = dynamic_cast<WeaponSelectWidget*>(list ? list->parent() : nullptr);
    if (owner) owner->on_weapon_mouse(sender, event);
}

}  // namespace

WeaponSelectWidget::WeaponSelectWidget(ptree const& weapons, SmartPtr<Font> font, Widget* parent, int state)
    : Widget(parent, state), weapons_(weapons), font_(font) {
    // Buttons go into this grid rather than straight into the widget, which is why OnButtonMouse
    // looks two parents up.
    list_ = new GridWidget(this, WS_DEFAULT_STATE);
    list_->enable_state(kListState);

    // get_child throws when availableWeapons is missing, so such a tree stops construction before
    // any button is made.
    ptree const& available = weapons_.get_child("availableWeapons");
    SmartPtr<WidgetStyleMap> const styles =
        WidgetStyleMapFromInfoFile(PathProvider::get_path(1) + kStylesFile, "worldRotateButton", DefaultStyleMap());
    Frame const button_frame = ReadFrame(GetConfig(kStylesFile, "worldRotateButton.default.image.srcFrame"));

    // Rows follow the order of availableWeapons, one row per button in column 0; skipped entries
    // take no row, so the grid has no gaps.
    unsigned row = 0;
    std::string last_weapon;
    for (auto const& entry : available) {
        std::string const& name = entry.first;
        // The default weapon's key names a weapon; it is none itself.
        if (name == kDefaultWeaponKey) continue;
        // Checked before the button exists, so a repeated name makes no second button that no name
        // leads to.
        if (buttons_.left.count(name)) {
            std::cout << "WARNING: weapon '" << name << "' is listed twice in availableWeapons; "
                      << "the first entry keeps its button" << std::endl;
            continue;
        }
        Image const icon = ReadImage(entry.second.get_child("icon"));

        auto* button = new ButtonWidget(list_, WS_DEFAULT_STATE);
        buttons_.insert(ButtonMap::value_type(name, button));
        // A default Frame marks the resting frame as not taken yet; update_weapon takes it from
        // the button on its first pulse, once layout has placed the button.
        rest_frames_[name] = Frame();
        button->set_style_map(styles);
        button->set_frame(button_frame);
        button->enable_state(kButtonState);
        button->disable_state(WS_BORDER);
        button->set_image(icon);
        button->connect_on_click(this, &WeaponSelectWidget::on_weapon_clicked);
        button->add_mouse_callback(&OnButtonMouse);
        button->set_checkable(true);
        button->set_uncheckable(false);
        button->set_exclusive(true);
        button->set_text_overlays_image(true);
        button->set_text_height(kButtonTextHeight);
        button->set_font(font_);
        float const w = icon.dest_frame.width();
        // The count text is shifted by 30% of the icon's width on both axes; for a 64-wide icon
        // the offset is (-19.2, -19.2).
        button->set_text_align_offset(vector2(-0.3f * w, -0.3f * w));
        list_->set_widget(button, row++, 0);
        last_weapon = name;
    }

    PrintFontHeight(font_);
    create_info_box(parent);

    // The last button made is the fallback default; a defaultWeapon entry replaces it only when it
    // names a weapon that got a button.
    default_weapon_ = last_weapon;
    if (boost::optional<std::string> named = available.get_optional<std::string>(kDefaultWeaponKey)) {
        if (buttons_.left.count(*named)) {
            default_weapon_ = *named;
        } else {
            std::cout << "WARNING: the defaultWeapon '" << *named << "' has no weapon button; using '"
                      << last_weapon << "' instead" << std::endl;
        }
    }
    // Presses the default button and also sets selected_weapon_ directly, so the selection holds
    // even when no button matches default_weapon_.
    select_weapon();
}

// The box lives in info_parent_'s tree, not among this widget's children, so it has to be removed
// here explicitly.
WeaponSelectWidget::~WeaponSelectWidget() { destroy_info_box(); }

void WeaponSelectWidget::destroy_info_box() {
    if (!info_box_) return;
    // Taken into this widget first: an info parent that is deleting its
    // children (the head-up display going with this widget among them) must
    // not meet the box again after it is gone.
    add_child(info_box_);
    delete info_box_;  // the box clears info_box_
}

ButtonWidget* WeaponSelectWidget::button(std::string const& name) const {
    auto found = buttons_.left.find(name);
    // Null for a name without a button; every caller in this file checks for that.
    return found == buttons_.left.end() ? nullptr : found->second;
}

void WeaponSelectWidget::select_weapon() {
    if (ButtonWidget* b = button(default_weapon_)) b->press();
    selected_weapon_ = default_weapon_;
}

void WeaponSelectWidget::set_weapon_counts(std::map<std::string, int> const& counts) {
    for (auto const& entry : counts) {
        ButtonWidget* const b = button(entry.first);
        if (!b) {
            // Each unknown name is reported only once over the widget's life: insert's second
            // member is false for a name already in the set.
            if (unknown_weapons_.insert(entry.first).second) {
                std::cout << "WARNING: no weapon button for '" << entry.first << "'; its count is not shown"
                          << std::endl;
            }
            continue;
        }
        int const count = entry.second;
        // A count of 0 disables the button and shows 0. A positive count enables it and shows the
        // number, so 3 shows 3. A negative count enables it and leaves its text as it was.
        if (count == 0) {
            b->disable_state(WS_ENABLED);
            b->set_text("0");
        } else {
            b->enable_state(WS_ENABLED);
            if (count > 0) b->set_text(IntToString(count).c_str());
        }
    }
}

void WeaponSelectWidget::update_weapon(std::string const& name) {
    ButtonWidget* const b = button(name);
    if (!b) return;
    // The resting frame is taken only once per weapon; a pulse begun while another is still
    // tweening would otherwise take the enlarged frame as its rest and leave the button bigger.
    Frame& rest = rest_frames_[name];
    if (rest.width() == 0.0f) rest = b->frame();
    Frame pulse = rest;
    pulse.scale(2.0f, 2.0f, 0.2f, 0.5f);
    // The button jumps to the doubled frame and then tweens back to its resting frame over
    // kPulseSeconds.
    b->set_frame(pulse);
    b->tween_to(rest, kPulseSeconds);
}

void WeaponSelectWidget::create_info_box(Widget* parent) {
    info_parent_ = parent;
    // Any earlier box is deleted before the new one takes info_box_. info_parent_ is set first, so
    // later placement uses the new parent.
    destroy_info_box();
    PrintFontHeight(font_);

    info_box_ = new InfoBox(parent, &info_box_);
    info_box_->set_property("background", Color(0.0f, 0.0f, 0.0f, 1.0f));
    info_box_->disable_state(WS_BORDER);
    info_box_->set_horizontal_spacing(15.0f);
    info_box_->set_vertical_spacing(10.0f);
    // Column 0 holds the captions and column 1 the values; show_info_box finds them again by these
    // positions.
    for (unsigned column = 0; column < 2; ++column) {
        auto* text = new TextWidget(info_box_, WS_DEFAULT_STATE);
        text->disable_state(WS_BACKGROUND | WS_BORDER);
        text->set_text_color(Color(1.0f, 1.0f, 1.0f, 1.0f));
        text->set_text_height(kInfoTextHeight);
        info_box_->set_widget(text, 0, column);
    }
    // Stays hidden until the mouse enters a button.
    info_box_->disable_state(WS_VISIBLE);
}

void WeaponSelectWidget::show_info_box(ButtonWidget* button) {
    if (!button || !info_box_) return;
    auto found = buttons_.right.find(button);
    if (found == buttons_.right.end()) return;
    std::string const& name = found->second;
    // A weapon's settings sit at the top level of weapons_ under its name, beside
    // availableWeapons; get_child throws when they are missing.
    ptree const& weapon = weapons_.get_child(name);

    // Captions and values are built line for line with the same number of newlines, so each value
    // stands beside its caption, and the name's line has an empty value. With fixedVelocity 20,
    // cluster.num 4 and no clustersOnly, the captions are name, power: and clusters:, and the
    // values are blank, fixed, and directional or non-directional.
    std::string captions = name + "\n";
    std::string values = "\n";
    captions += "power:\n";
    // A missing fixedVelocity reads as -1 and so counts as dynamic.
    values += weapon.get<float>("fixedVelocity", -1.0f) >= 0.0f ? "fixed\n" : "dynamic\n";
    if (weapon.get<int>("cluster.num", 0) != 0 && !weapon.get<bool>("clustersOnly", false)) {
        captions += "clusters:\n";
        values += weapon.get<float>("cluster.directionalRelative", 0.0f) != 0.0f ? "directional\n" : "non-directional\n";
    }

    info_box_->enable_state(WS_VISIBLE);
    if (auto* text = dynamic_cast<TextWidget*>(info_box_->widget_at(0, 0))) text->set_text(captions.c_str());
    if (auto* text = dynamic_cast<TextWidget*>(info_box_->widget_at(0, 1))) text->set_text(values.c_str());
    // Measured as the window shows the text from the box's first showing on.
    SizeToContentAsShown(*info_box_, true);
    info_box_->align_children(true);

    // Beside the button: the box's bottom-left corner on the button's
    // bottom-right corner.
    vector2 corner = button->global_frame().coordinate(vector2(1.0f, 1.0f));
    // The box's frame is in info_parent_'s coordinates, not this widget's, so the corner is
    // converted first; without a parent it stays global.
    if (info_parent_) corner = info_parent_->global_to_local(corner);
    Frame placed = info_box_->frame();
    placed.move_to(corner, vector2(0.0f, 1.0f));
    info_box_->set_frame(placed);
}

void WeaponSelectWidget::on_weapon_clicked(Widget* sender) {
    // A sender that is not one of these buttons, or no ButtonWidget at all, leaves the selection
    // as it was.
    auto found = buttons_.right.find(dynamic_cast<ButtonWidget*>(sender));
    if (found != buttons_.right.end()) selected_weapon_ = found->second;
}

void WeaponSelectWidget::on_weapon_mouse(Widget* sender, MouseEvent const& event) {
    // Leaving any button hides the box, and entering one refills and places it, so one box serves
    // all buttons.
    if (event.type() == MOUSE_LEFT) {
        if (info_box_) info_box_->disable_state(WS_VISIBLE);
    } else if (event.type() == MOUSE_ENTERED) {
        show_info_box(dynamic_cast<ButtonWidget*>(sender));
    }
}

}  // namespace vo
