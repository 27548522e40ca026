// menu_config.info, widget_styles.info and ingame_widget_styles.info: the
// keys the menus and the HUD read, their style groups, and whether the menu
// layouts fit the reference frame.

#include "checker.h"

#include "engine/core/error.h"
#include "engine/core/tree_readers.h"
#include "game/level/named_files.h"

#include <set>

namespace check {

namespace {

// The colour names a widget knows; any other name throws when its style is
// activated.
const std::set<std::string> kColourNames = {"background", "overlay", "borderLight", "borderDark", "textColor"};

// A frame at key, or nothing (reported) when it is missing or incomplete.
boost::optional<vo::Frame> FrameAt(Checker& c, ptree const& tree, std::string const& file, std::string const& key) {
    // A missing frame and one ReadFrame rejects are both reported and give none, so callers skip
    // the layout tests that need the frame.
    auto const node = tree.get_child_optional(key);
    if (!node) {
        c.add(file, key, "missing");
        return boost::none;
    }
    try {
        return vo::ReadFrame(*node);
    } catch (vo::Error const& e) {
        c.add(file, key, e.message());
        return boost::none;
    }
}

// A missing key and a value that is not a float are both reported, and both give none.
boost::optional<float> FloatAt(Checker& c, ptree const& tree, std::string const& file, std::string const& key) {
    auto const node = tree.get_child_optional(key);
    if (!node) {
        c.add(file, key, "missing");
        return boost::none;
    }
    auto const v = node->get_value_optional<float>();
    // For example, "12px" is reported as not a number.
    if (!v) c.add(file, key, "'" + node->data() + "' is not a number");
    return v;
}

// Every child of the colour node must read as a float; the number of components is not checked,
// and a node with no children passes.
void ColourAt(Checker& c, ptree const& tree, std::string const& file, std::string const& key) {
    auto const node = tree.get_child_optional(key);
    if (!node) {
        c.add(file, key, "missing");
        return;
    }
    for (auto const& part : *node)
        if (!part.second.get_value_optional<float>()) c.add(file, key + "." + part.first, "is not a number");
}

// Edges may touch; for example, 0..1024 lies inside 0..1024.
bool Inside(vo::Frame const& inner, vo::Frame const& outer) {
    return inner.left() >= outer.left() && inner.right() <= outer.right() && inner.top() >= outer.top() &&
           inner.bottom() <= outer.bottom();
}

// The frame of the first image of style.default, as the widgets read it.
boost::optional<vo::Frame> ButtonFrame(Checker& c, ptree const& tree, std::string const& file, std::string const& group) {
    // Reports a srcFrame that is missing or unreadable and gives none for it, so later layout
    // tests are skipped.
    return FrameAt(c, tree, file, group + ".default.image.srcFrame");
}

// A missing group is reported once, without a separate line for each of its styles.
void RequireStyles(Checker& c, ptree const& tree, std::string const& file, std::string const& group,
                   std::initializer_list<const char*> styles) {
    auto const node = tree.get_child_optional(group);
    if (!node) {
        c.add(file, group, "missing");
        return;
    }
    for (const char* style : styles)
        if (!node->get_child_optional(style)) c.add(file, group + "." + style, "missing");
}

}  // namespace

// Walks groups, then styles, then entries; each key joins the prefix, group, style and kind, so
// prefix "resultsMenu." with group numberWidgetStyle, style max and an image entry gives
// "resultsMenu.numberWidgetStyle.max.image".
void CheckStyleGroups(Checker& c, ptree const& groups, std::string const& file, std::string const& prefix) {
    for (auto const& group : groups) {
        for (auto const& style : group.second) {
            std::string const key = prefix + group.first + "." + style.first;
            for (auto const& entry : style.second) {
                std::string const where = key + "." + entry.first;
                auto const name = entry.second.get_optional<std::string>("name");
                // Every entry needs a name, whatever its kind.
                if (!name) {
                    c.add(file, where, "has no name");
                    continue;
                }
                if (entry.first == "color") {
                    if (!kColourNames.count(*name)) c.add(file, where, "unknown colour name '" + *name + "'");
                } else if (entry.first == "image") {
                    c.image(entry.second, file, where);
                } else if (entry.first == "frame") {
                    try {
                        vo::ReadFrame(entry.second);
                    } catch (vo::Error const& e) {
                        c.add(file, where, e.message());
                    }
                } else if (entry.first != "float" && entry.first != "vector2") {
                    c.add(file, where, "unknown kind of style entry");
                }
            }
        }
    }
}

void CheckMenuConfig(Checker& c) {
    std::string const file = "menu_config.info";
    ptree const* tree = c.config(file);
    if (!tree) return;
    auto const ref = FrameAt(c, *tree, file, "referenceFrame");
    // Zero or negative sizes fail, and so does a NaN size, because the test is negated.
    if (ref && !(ref->width() > 0 && ref->height() > 0)) c.add(file, "referenceFrame", "needs a positive width and height");
    // The menu font and the files the code names for the menus, as the
    // application checks them when it starts.
    c.add(vo::StartUpFileFindings(*tree, c.files()));

    RequireStyles(c, *tree, file, "menuButton", {"default", "pressed", "disabled"});
    if (auto const b = tree->get_child_optional("menuButton")) {
        ptree groups;
        groups.add_child("menuButton", *b);
        CheckStyleGroups(c, groups, file, "");
    }
    // The button frame feeds the menu column and credits estimates below; when it does not read,
    // those tests are skipped.
    auto const button = ButtonFrame(c, *tree, file, "menuButton");

    // The main menu's areas lie in the reference frame; the menu column holds
    // the CPU button and five buttons with their spacing.
    std::map<std::string, vo::Frame> areas;
    for (const char* area : {"areaTeams", "areaMap", "areaMenu", "areaCharacters"}) {
        std::string const key = std::string("mainMenu.") + area;
        if (auto const f = FrameAt(c, *tree, file, key)) {
            // Only areas that read are kept, and they are kept even when they reach outside, for
            // the later size tests.
            areas[area] = *f;
            // Areas are compared with a frame at the origin that has the reference size, so only
            // the reference frame's size matters.
            if (ref && !Inside(*f, vo::Frame(0, 0, ref->width(), ref->height())))
                c.warn(file, key, "reaches outside the reference frame: part of the menu lies off the screen");
        }
    }
    if (button && areas.count("areaMenu")) {
        vo::Frame const& m = areas["areaMenu"];
        // Six button heights plus five gaps of 15 must fit; for example, buttons 60 high need 6 *
        // 60 + 75 = 435 units of areaMenu height.
        if (button->width() > m.width() || 6 * button->height() + 5 * 15 > m.height())
            c.warn(file, "mainMenu.areaMenu",
                   "cannot hold the CPU button and five menu buttons with their spacing: the buttons run past it");
    }

    // Credits and How To Play: every line and the Ok button fit the height.
    for (const char* colour : {"screenBackground", "textBackground", "smallTextColor", "bigTextColor"})
        ColourAt(c, *tree, file, std::string("credits.") + colour);
    auto const vspacer = FloatAt(c, *tree, file, "credits.vspacer");
    // hspacer is only required to be present and numeric; nothing below uses it.
    FloatAt(c, *tree, file, "credits.hspacer");
    auto const small = FloatAt(c, *tree, file, "credits.smallTextHeight");
    auto const big = FloatAt(c, *tree, file, "credits.bigTextHeight");
    // Each input that failed to read has already been reported, so the estimate is skipped rather
    // than reported twice.
    if (ref && button && vspacer && small && big) {
        // A text line takes about 1.25 times its text height; How To Play has
        // 4 big and 14 small lines, the credits 3 big and 16 small.
        float const how_to_play = 1.25f * (4 * *big + 14 * *small) + button->height() + 19 * *vspacer;
        // For example, big 40, small 20, button 50 and vspacer 10 give How To Play 1.25 * 440 + 50
        // + 190 = 790 and credits 1.25 * 440 + 50 + 200 = 800, so a reference height below 800
        // warns.
        float const credits = 1.25f * (3 * *big + 16 * *small) + button->height() + 20 * *vspacer;
        if (std::max(how_to_play, credits) > ref->height())
            c.warn(file, "credits",
                   "the instructions or the credits do not fit the reference frame's height: their last lines lie off the screen");
    }

    // The results screen.
    for (const char* area : {"areaButtons", "areaRoundStats", "areaMatchStats"}) {
        std::string const key = std::string("resultsMenu.") + area;
        // Only areas that read and a reference frame that reads are compared.
        if (auto const f = FrameAt(c, *tree, file, key); f && ref && !Inside(*f, vo::Frame(0, 0, ref->width(), ref->height())))
            c.warn(file, key, "reaches outside the reference frame: part of the screen lies off the window");
    }
    FloatAt(c, *tree, file, "resultsMenu.statsTextHeight");
    RequireStyles(c, *tree, file, "resultsMenu.numberWidgetStyle", {"max", "min"});
    if (auto const styles = tree->get_child_optional("resultsMenu.numberWidgetStyle")) {
        ptree groups;
        // The prefix "resultsMenu." keeps the full path of the style entries in the messages.
        groups.add_child("numberWidgetStyle", *styles);
        CheckStyleGroups(c, groups, file, "resultsMenu.");
    }
    for (const char* kind : {"round", "match"}) {
        for (const char* stat : {"wins", "mostKills", "killsWithOneShot", "mostDmg", "dmgWithOneShot", "mostSelfKills",
                                 "mostSelfDmg"}) {
            // Two kinds times seven stats give fourteen texts, and each must be present.
            std::string const key = std::string("resultsMenu.statTexts.") + kind + "." + stat;
            if (!tree->get_optional<std::string>(key)) c.add(file, key, "missing");
        }
    }

    // The team cards: their atlas frames, their areas inside the card, and
    // four cards with 20 units between them inside the team area.
    auto const scale = FloatAt(c, *tree, file, "teamRepresentation.scale");
    std::string const card_texture = tree->get<std::string>("teamRepresentation.texture", "");
    // With an empty name the frame checks below still run; the empty name is cached as missing, so
    // texture_frame stops after reading each frame.
    if (card_texture.empty())
        c.add(file, "teamRepresentation.texture", "missing");
    else
        c.file(c.texture(card_texture).state, file, "teamRepresentation.texture", "texture", card_texture);
    for (const char* src : {"srcBGUnselected", "srcBGSelected", "srcBtnHuman", "srcBtnHumanSelected", "srcBtnCpu",
                            "srcBtnCpuSelected"}) {
        std::string const key = std::string("teamRepresentation.") + src;
        // Each source frame is read, measured against the card texture and, when that texture is
        // an atlas, matched to one of its regions.
        if (auto const node = tree->get_child_optional(key))
            c.texture_frame(*node, card_texture, file, key);
        else
            c.add(file, key, "missing");
    }
    auto const card = tree->get_child_optional("teamRepresentation.srcBGSelected");
    boost::optional<vo::Frame> card_frame;
    if (card) {
        try {
            // A frame that does not read has already been reported by texture_frame; here it
            // leaves the card size unknown, so the area tests are skipped.
            vo::Frame const f = vo::ReadFrame(*card);
            // The card is moved to the origin so that its areas are compared in card coordinates;
            // for example, srcBGSelected 100..300 x 0..150 gives a 200 x 150 card.
            card_frame = vo::Frame(0, 0, f.width(), f.height());
        } catch (vo::Error const&) {
        }
    }
    for (const char* area : {"areaHuman", "areaCpu", "areaText", "areaHumanText", "areaCpuText", "areaCharacter"}) {
        std::string const key = std::string("teamRepresentation.") + area;
        if (auto const f = FrameAt(c, *tree, file, key); f && card_frame && !Inside(*f, *card_frame))
            c.warn(file, key, "reaches outside the card: it is drawn beside the card");
    }
    if (card_frame && scale && areas.count("areaTeams")) {
        vo::Frame const& t = areas["areaTeams"];
        // Four scaled cards plus three gaps of 20 must fit the width; for example, a 200-wide card
        // at scale 0.5 needs 4 * 100 + 60 = 460 units. Only one card height must fit.
        if (4 * card_frame->width() * *scale + 3 * 20 > t.width() || card_frame->height() * *scale > t.height())
            c.warn(file, "mainMenu.areaTeams", "cannot hold four team cards 20 units apart: the cards run past it");
    }
}

void CheckWidgetStyles(Checker& c) {
    std::string const file = "widget_styles.info";
    ptree const* tree = c.config(file);
    if (!tree) return;
    for (const char* group : {"messageBox", "mapBackground", "charactersBackground", "characterButtonStyle"})
        if (!tree->get_child_optional(group)) c.add(file, group, "missing");
    if (auto const geometry = tree->get_child_optional("messageBox.geometry")) {
        std::set<std::string> colours, frames;
        for (auto const& entry : *geometry) {
            // Each geometry entry goes into colours when its kind is color and into frames
            // otherwise, by its name; an entry without a name counts as the empty name.
            std::string const name = entry.second.get<std::string>("name", "");
            (entry.first == "color" ? colours : frames).insert(name);
        }
        if (!colours.count("surrounding")) c.add(file, "messageBox.geometry", "no colour 'surrounding'");
        for (const char* frame : {"main", "textArea", "buttonArea"})
            if (!frames.count(frame)) c.add(file, "messageBox.geometry", std::string("no frame '") + frame + "'");
    } else {
        c.add(file, "messageBox.geometry", "missing");
    }
    RequireStyles(c, *tree, file, "characterButtonStyle", {"default", "pressed", "disabled"});
    // The message box's own entries are geometry, not widget properties.
    ptree groups = *tree;
    // erase removes every child with that key from the copy, leaving the loaded tree untouched.
    groups.erase("messageBox");
    CheckStyleGroups(c, groups, file, "");
}

void CheckIngameStyles(Checker& c) {
    std::string const file = "ingame_widget_styles.info";
    ptree const* tree = c.config(file);
    if (!tree) return;
    for (const char* group : {"timer", "teamName", "lifebar"})
        if (!tree->get_child_optional(group)) c.add(file, group, "missing");
    for (const char* group : {"timerButton", "contactButton", "worldRotateButton"}) {
        RequireStyles(c, *tree, file, group, {"default", "pressed", "disabled"});
        // The frame itself is not needed; the call is made for its reports.
        ButtonFrame(c, *tree, file, group);
    }
    if (auto const icon = tree->get_child_optional("worldRotateIconImage")) {
        c.image(*icon, file, "worldRotateIconImage");
        // FrameAt also reports a missing or unreadable srcFrame, which image reports only when the
        // texture decodes.
        FrameAt(c, *tree, file, "worldRotateIconImage.srcFrame");
    } else {
        c.add(file, "worldRotateIconImage", "missing");
    }
    if (auto const v = tree->get_child_optional("general.weaponButtonTextOverlay"); v && !v->get_value_optional<bool>())
        c.warn(file, "general.weaponButtonTextOverlay", vo::NotA<bool>(v->data()) + ", true used");
    if (auto const v = tree->get_child_optional("general.weaponButtonTextScale"); v && !v->get_value_optional<float>())
        c.warn(file, "general.weaponButtonTextScale", vo::NotA<float>(v->data()) + ", 0.75 used");
    ptree groups;
    for (auto const& group : *tree) {
        // Every group except the icon image and general, whose entries are checked above, goes to
        // the style-group walk.
        if (group.first != "worldRotateIconImage" && group.first != "general") groups.add_child(group.first, group.second);
    }
    CheckStyleGroups(c, groups, file, "");
}

}  // namespace check
