/*
 * Tests text and input widgets drawn with the font that BlockFontSuite supplies, in which "abc"
 * measures 30 by 20 pixels (10 pixels per character). Probe derives from either widget only to
 * make the protected local text frame readable. TextWidgets checks alignment, wrapping, size
 * estimates and colours. Typing sends key events through a root widget to a focused input and
 * records every value its change signal passes. Cursor draws an input into a test window and
 * samples the pixel where the blinking cursor sits, timing each draw against the fractional part
 * of the engine's clock.
 */
#include "engine/widgets/input_widget.h"
#include "engine/widgets/text_widget.h"

#include "engine/core/resources.h"
#include "engine/sfml/engine.h"
#include "engine/visuals/font.h"
#include "engine/widgets/widget_style.h"
#include "support/engine/media_files.h"
#include "support/engine/test_window.h"
#include "support/engine/block_font_suite.h"
#include "support/engine/text_fixtures.h"

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace vo {
namespace {

template <class Base>
class Probe : public Base {
public:
    using Base::Base;
    // The frame is in the widget's own coordinates, so a test can compare its edges with the inner
    // frame without knowing where the widget sits.
    Frame text_frame() { return this->local_text_frame(); }
};
using ProbeText = Probe<TextWidget>;
using ProbeInput = Probe<InputWidget>;

// Compares the four channels exactly, with no tolerance.
bool SameColor(Color const& a, Color const& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class TextWidgets : public vo_test::BlockFontSuite {};

struct AlignCase {
    unsigned alignment;
    float x, y;
};

TEST_F(TextWidgets, AlignmentInsideTheInnerFrame) {
    ProbeText widget;
    widget.set_font(font());
    widget.set_text("abc");
    // Every case lands one pixel right of and below the plain position inside the inner frame. In
    // the lower right case, 102 - 30 = 72 becomes 73 and 52 - 20 = 32 becomes 33. In the centred
    // case, 2 + (100 - 30) / 2 = 37 becomes 38 and 2 + (50 - 20) / 2 = 17 becomes 18.
    widget.set_frame(Frame(0, 0, 104, 54));  // inner (2, 2)-(102, 52)
    const AlignCase cases[] = {
        {0x3C0, 38, 18},  // centred both ways, plus one pixel
        {0x300, 73, 33},  // lower right corner
        {0x000, 3, 3},    // upper left corner
        {0x040, 3, 3},    // left and top alone change nothing
        {0x080, 3, 3},
        {0x100, 73, 3},
        {0x280, 3, 18},
    };
    for (const AlignCase& c : cases) {
        widget.set_text_align(c.alignment);
        const Frame f = widget.text_frame();
        EXPECT_EQ(f.left(), c.x) << std::hex << c.alignment;
        EXPECT_EQ(f.top(), c.y) << std::hex << c.alignment;
        // The alignment moves the text but never resizes it, so every case keeps the 30 by 20 size
        // of "abc".
        EXPECT_EQ(f.width(), 30.0f);
        EXPECT_EQ(f.height(), 20.0f);
    }
    EXPECT_STREQ(widget.text(), "abc");
    EXPECT_EQ(widget.font(), font());
}

// Sized to its text (30 x 20 and a pixel on each side) the widget draws in
// coordinates 0 to 31 and 0 to 21: the text keeps a pixel's margin there
// however it is aligned, rather than being pushed over the far edges.
TEST_F(TextWidgets, TextSizedToFitStaysInsideWhateverTheAlignment) {
    ProbeText widget;
    // With the border off, the inner frame is the whole frame, so only the one-pixel text margin
    // on each side is added to 30 by 20.
    widget.disable_state(WS_BORDER);
    widget.set_font(font());
    widget.set_text("abc");
    widget.adjust_to_content(true);
    ASSERT_EQ(widget.frame().width(), 32.0f);
    ASSERT_EQ(widget.frame().height(), 22.0f);
    for (unsigned alignment : {0x000u, 0x100u, 0x300u, 0x3C0u}) {
        widget.set_text_align(alignment);
        const Frame f = widget.text_frame();
        EXPECT_EQ(f.left(), 1.0f) << std::hex << alignment;
        EXPECT_EQ(f.top(), 1.0f) << std::hex << alignment;
    }
}

TEST_F(TextWidgets, FixedSizeWidgetsWrapAtTheirInnerWidth) {
    ProbeText widget(nullptr, WS_DEFAULT_STATE | WS_FIXED_SIZE);
    widget.set_font(font());
    widget.set_frame(Frame(0, 0, 104, 54));
    widget.set_text("aaaaa bbbbb ccccc");
    // The maximum width defaults to the inner width, 104 - 4. A larger request (150) is clamped to
    // it, and zero falls back to it.
    EXPECT_EQ(widget.max_width(), 100.0f);
    widget.set_max_width(60.0f);
    EXPECT_EQ(widget.max_width(), 60.0f);
    widget.set_max_width(150.0f);
    EXPECT_EQ(widget.max_width(), 100.0f);
    widget.set_max_width(0.0f);
    EXPECT_EQ(widget.max_width(), 100.0f);
    // At 10 pixels per character, "aaaaa bbbbb" would need 110 pixels, more than 100, so each word
    // takes its own 20-pixel line and the three lines give 60.
    EXPECT_GT(widget.text_frame().height(), 40.0f);  // three lines
}

TEST_F(TextWidgets, SizeFromTheText) {
    ProbeText widget;
    widget.set_font(font());
    widget.set_text("abc");
    // 30 by 20 of text, plus a pixel of margin and two of border on each side: 30 + 2 + 4 = 36 and
    // 20 + 2 + 4 = 26.
    EXPECT_EQ(widget.estimate_width(), 36.0f);
    EXPECT_EQ(widget.estimate_height(), 26.0f);
    widget.set_frame(Frame(5, 6, 7, 8));
    // Only the size follows the text; the left edge stays at 5.
    widget.adjust_to_content(true);
    EXPECT_EQ(widget.frame().left(), 5.0f);
    EXPECT_EQ(widget.frame().width(), 36.0f);
    EXPECT_EQ(widget.frame().height(), 26.0f);

    // In a tree scaled by 2 the text height doubles in pixels.
    Widget root;
    root.set_frame(Frame(0, 0, 100, 100));
    root.transform(FrameTransform(vector2(2, 2), vector2(0, 0), false));
    ProbeText* child = new ProbeText(&root);
    child->set_font(font());
    // The requested 15 units become 30 pixels because the tree is scaled by 2, and text_height
    // reports the pixels.
    child->set_text_height(15.0f);
    EXPECT_EQ(child->text_height(), 30.0f);
    child->set_text("ab");
    // 30 x 30 pixels, plus one pixel each side, are 16 x 16 units.
    EXPECT_EQ(child->estimate_width(), 16.0f + 4.0f);
    // 30 pixels plus a 1-pixel margin on each side make 32 pixels, which is 16 units at scale 2.
    // The 2-unit border on each side is added after that conversion.
    EXPECT_EQ(child->estimate_height(), 16.0f + 4.0f);
}

TEST_F(TextWidgets, StylesDoNotRecolourTheText) {
    ProbeText widget;
    SmartPtr<WidgetStyleMap> map = DefaultStyleMap()->clone();
    map->get("default").colors()["textColor"] = Color(1, 0, 0, 1);
    widget.set_style_map(map);
    // The style's textColor is visible through get_color, but color() stays at the black default
    // until set_text_color is called.
    EXPECT_TRUE(SameColor(widget.get_color("textColor"), Color(1, 0, 0, 1)));
    EXPECT_TRUE(SameColor(widget.color(), Color(0, 0, 0, 1)));
    widget.set_text_color(Color(0, 1, 0, 1));
    EXPECT_TRUE(SameColor(widget.color(), Color(0, 1, 0, 1)));
}

// Typing ------------------------------------------------------------------

struct Values {
    std::vector<std::string> seen;
    // Stores a copy of each value in order, so the tests can also see signals that repeat an
    // unchanged value.
    void changed(Widget*, const char* value) { seen.push_back(value); }
};

class Typing : public TextWidgets {
protected:
    void SetUp() override {
        root_.set_frame(Frame(0, 0, 300, 100));
        input_ = new ProbeInput(&root_, WS_DEFAULT_STATE);
        input_->set_font(font());
        // The signal is connected before any key arrives, so seen holds the value after every
        // change.
        input_->connect_on_value_changed(&values_, &Values::changed);
        // The field needs the focus so that key events sent to the root reach it.
        input_->set_focus();
    }

    void key(KeyCode code, bool shifted = false, KeyEvents type = KEY_PRESSED) {
        // Every event, releases included, must be reported as handled by the root.
        EXPECT_TRUE(root_.process_key_event(KeyEvent(type, code, shifted)));
    }

    Widget root_;
    ProbeInput* input_ = nullptr;
    Values values_;
};

TEST_F(Typing, KeysTypeTheirCharacters) {
    EXPECT_TRUE(input_->state_is_enabled(WS_ACCEPTS_KEYS));
    key(KEY_A);
    key(KEY_B);
    EXPECT_STREQ(input_->text(), "ab");
    EXPECT_EQ(values_.seen, (std::vector<std::string>{"a", "ab"}));

    key(KEY_A, true);     // A
    // The shifted 1 and the shifted space add no character but still emit the signal. That is why
    // "abA" and "abA1" each appear twice in the expected list.
    key(KEY_1, true);     // nothing, but the signal still comes
    key(KEY_1);           // 1
    key(KEY_SPACE, true);  // nothing
    key(KEY_SPACE);       // a blank
    key(KEY_B, false, KEY_RELEASED);  // releases change nothing
    EXPECT_STREQ(input_->text(), "abA1 ");
    EXPECT_EQ(values_.seen, (std::vector<std::string>{"a", "ab", "abA", "abA", "abA1", "abA1", "abA1 "}));
    // The shown text follows the value.
    EXPECT_EQ(input_->text_frame().width(), 50.0f);

    values_.seen.clear();
    for (int i = 0; i < 6; ++i) key(KEY_BACKSPACE);
    EXPECT_STREQ(input_->text(), "");
    // The sixth backspace meets an empty field and still signals the empty value.
    EXPECT_EQ(values_.seen, (std::vector<std::string>{"abA1", "abA", "ab", "a", "", ""}));
}

TEST_F(Typing, LengthLimit) {
    input_->set_max_string_length(3);
    key(KEY_A);
    key(KEY_B);
    key(KEY_C);
    values_.seen.clear();
    // At the limit, a further key changes nothing and emits no signal; escape emits none either.
    key(KEY_D);  // ignored entirely
    key(KEY_ESCAPE);
    EXPECT_STREQ(input_->text(), "abc");
    EXPECT_TRUE(values_.seen.empty());
    key(KEY_BACKSPACE);
    EXPECT_STREQ(input_->text(), "ab");

    // -1 lifts the limit, so a third character can be typed again.
    input_->set_max_string_length(-1);
    key(KEY_C);
    values_.seen.clear();
    input_->set_max_string_length(2);
    EXPECT_STREQ(input_->text(), "ab");
    // Lowering the limit below the current length cuts the text and signals the cut value once.
    EXPECT_EQ(values_.seen, (std::vector<std::string>{"ab"}));
    input_->set_max_string_length(3);
    input_->set_text("hello");
    // set_text also cuts to the limit, so "hello" becomes "hel" and the cut value is signalled.
    EXPECT_STREQ(input_->text(), "hel");
    EXPECT_EQ(values_.seen.back(), "hel");
}

TEST_F(Typing, SizeEstimates) {
    EXPECT_EQ(input_->text_height(), 20.0f);
    EXPECT_EQ(input_->estimate_width(), 174.0f);
    EXPECT_EQ(input_->estimate_height(), 34.0f);
    input_->set_max_string_length(10);
    // The width estimate follows the maximum length: with a limit of 10 it is 104 instead of 174.
    EXPECT_EQ(input_->estimate_width(), 104.0f);
    input_->adjust_to_content(true);
    // adjust_to_content takes both estimates as the frame size.
    EXPECT_EQ(input_->frame().width(), 104.0f);
    EXPECT_EQ(input_->frame().height(), 34.0f);

    // A fixed-size input adjusts nothing, not even its children.
    InputWidget fixed(nullptr, WS_DEFAULT_STATE | WS_FIXED_SIZE);
    fixed.set_frame(Frame(0, 0, 50, 50));
    Widget* child = new Widget(&fixed);
    child->set_frame(Frame(0, 0, 30, 30));
    fixed.adjust_to_content(true);
    EXPECT_EQ(fixed.frame().width(), 50.0f);
    // A plain Widget, unlike the containers in the layout tests, does adjust its children when it
    // is not fixed; a fixed input leaves even the 30-wide child as it is.
    EXPECT_EQ(child->frame().width(), 30.0f);
}

// The cursor blinks behind the text while the field has the focus.
class Cursor : public TextWidgets {
protected:
    // Waits until the fractional part of the engine time lies in [low, high).
    static void wait_for_phase(float low, float high) {
        Engine& engine = Engine::instance();
        // 400 polls at 5 ms give up after roughly two seconds.
        for (int i = 0; i < 400; ++i) {
            const float t = engine.time();
            const float phase = t - std::floor(t);
            if (phase >= low && phase < high) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        FAIL() << "engine time never reached the phase";
    }

    // cursor_pixel drawn within [low, high) of the engine's second: a draw
    // that a busy machine stretched past the phase is drawn again.
    vo_test::Rgba cursor_pixel_in_phase(vo_test::TestWindow& window, ProbeInput& input, float low, float high) {
        Engine& engine = Engine::instance();
        // The draw counts only if it started and ended within the same second and ended inside the
        // window. A draw that crossed into the next blink phase could otherwise read the wrong
        // state.
        for (int attempt = 0; attempt < 20; ++attempt) {
            wait_for_phase(low, high);
            const float start = engine.time();
            const vo_test::Rgba pixel = cursor_pixel(window, input);
            const float end = engine.time();
            const float phase = end - std::floor(end);
            if (std::floor(end) == std::floor(start) && phase >= low && phase < high) return pixel;
        }
        ADD_FAILURE() << "no draw finished within the phase " << low << " .. " << high;
        // After the reported failure, a default pixel is returned so the caller's comparison still
        // runs.
        return vo_test::Rgba{};
    }

    // Draws the field and reads the pixel in the middle of where its cursor
    // would be.
    vo_test::Rgba cursor_pixel(vo_test::TestWindow& window, ProbeInput& input) {
        Engine& engine = window.engine();
        // Each sample begins with the window cleared to black and the blending state set, so a
        // previous draw cannot leak into the pixel.
        engine.set_clear_color(Color(0, 0, 0, 1));
        engine.clear();
        window.use_pixel_coordinates();
        engine.set_state(STATE_TEXTURING, true);
        engine.set_state(STATE_BLENDING, true);
        engine.set_blend_mode(BLEND_ALPHA);
        input.draw();
        const Frame f = input.text_frame();
        const float sx = 200.0f / 199.0f;  // the widget's projection spans width - 1
        const float sy = 40.0f / 39.0f;
        // The cursor is sampled 4 pixels right of the text's right edge and 1.5 above its bottom.
        // The 10 is the field's left and top, and the 200 by 40 frame is stretched by 200/199 and
        // 40/39 into window pixels.
        return window.pixel(static_cast<int>(10 + (f.right() + 4.0f) * sx),
                            static_cast<int>(10 + (f.bottom() - 1.5f) * sy));
    }
};

TEST_F(Cursor, BlinksOnlyWithFocus) {
    vo_test::TestWindow window(240, 80);
    ProbeInput input(nullptr, WS_DEFAULT_STATE);
    input.set_font(font());
    input.set_frame(Frame(10, 10, 210, 50));
    input.set_text("ab");
    const vo_test::Rgba white{255, 255, 255, 255};
    // Black at three quarters over white.
    const vo_test::Rgba cursor{64, 64, 64, 255};

    // Without the focus, the spot reads as white even in the phase where a focused field shows its
    // cursor.
    EXPECT_TRUE(vo_test::ColorNear(cursor_pixel_in_phase(window, input, 0.6f, 0.9f), white, 3));

    input.set_focus();
    const vo_test::Rgba shown = cursor_pixel_in_phase(window, input, 0.6f, 0.9f);
    EXPECT_TRUE(vo_test::ColorNear(shown, cursor, 3)) << shown;
    // With the focus, the cursor shows during 0.6 to 0.9 of each second and is hidden during 0.1
    // to 0.4.
    EXPECT_TRUE(vo_test::ColorNear(cursor_pixel_in_phase(window, input, 0.1f, 0.4f), white, 3));
}

}  // namespace
}  // namespace vo
