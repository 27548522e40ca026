/*
 * Tests the Widget layout rules with the Probe and Recorder helpers. Recorder counts frame changes
 * and carries width and height estimates that a test can set. The tests cover the frame, the inner
 * frame inside the border, and the transformed frames derived from a scale and offset that reaches
 * children with scale only; they also cover sizing to content, alignment inside the parent's inner
 * frame, and frame tweens. Tween counts are read from the static s_tweenMachine, which every
 * widget shares, so each tween test expects it to be empty once its tweens finish or their widgets
 * are deleted.
 */
#include "engine/widgets/widget.h"
#include "widget_probe.h"

#include <gtest/gtest.h>

namespace {

using vo::Frame;
using vo::FrameTransform;
using vo::vector2;
using vo_test::Probe;
using vo_test::Recorder;

// EXPECT_FLOAT_EQ allows a few units in the last place, enough for the divisions in the transform
// checks.
void ExpectFrame(Frame const& f, float left, float top, float right, float bottom) {
    EXPECT_FLOAT_EQ(f.left(), left);
    EXPECT_FLOAT_EQ(f.top(), top);
    EXPECT_FLOAT_EQ(f.right(), right);
    EXPECT_FLOAT_EQ(f.bottom(), bottom);
}

TEST(WidgetLayout, FramesAndInnerFrames) {
    Recorder w("w", nullptr);
    w.set_frame(Frame(10, 20, 110, 70));
    EXPECT_EQ(w.frame_changes, 1);
    // The inner frame is in the widget's own coordinates and lies 2 pixels inside the 100 by 50
    // frame.
    ExpectFrame(w.inner_frame(), 2, 2, 98, 48);
    w.transform(FrameTransform(vector2(2, 3), vector2(5, 5), false));
    ExpectFrame(w.inner_transformed_frame(), 4, 6, 196, 144);
    // Each edge is scaled, then offset: 10 * 2 + 5 = 25, 20 * 3 + 5 = 65, 110 * 2 + 5 = 225, 70 *
    // 3 + 5 = 215.
    ExpectFrame(w.transformed_frame(), 25, 65, 225, 215);
    w.set_transformed_frame(Frame(5, 5, 45, 35));
    // Setting a transformed frame inverts the transform: (45 - 5) / 2 = 20 and (35 - 5) / 3 = 10.
    ExpectFrame(w.frame(), 0, 0, 20, 10);
    w.set_inner_frame_dimensions(6, 8);
    // The requested inner size grows by the 2-pixel border on each side; with the border off it is
    // the frame itself.
    ExpectFrame(w.frame(), 0, 0, 10, 12);
    w.disable_state(vo::WS_BORDER);
    w.set_inner_frame_dimensions(6, 8);
    ExpectFrame(w.frame(), 0, 0, 6, 8);
    ExpectFrame(w.inner_frame(), 0, 0, 6, 8);
}

TEST(WidgetLayout, TransformsReachTheChildrenWithoutOffset) {
    Probe root;
    root.set_frame(Frame(0, 0, 100, 100));
    auto* child = new Probe(&root);
    child->set_frame(Frame(10, 10, 30, 20));
    auto* grandchild = new Recorder("g", child);
    grandchild->set_frame(Frame(1, 2, 5, 6));

    root.transform(FrameTransform(vector2(2, 2), vector2(100, 50), false));
    EXPECT_FLOAT_EQ(root.transform().offset().x, 100.0f);
    for (vo::Widget const* w : {static_cast<vo::Widget const*>(child), static_cast<vo::Widget const*>(grandchild)}) {
        EXPECT_FLOAT_EQ(w->transform().scale().x, 2.0f);
        EXPECT_FLOAT_EQ(w->transform().scale().y, 2.0f);
        // Only the root keeps the offset; children inherit the scale of 2 and an offset of zero.
        EXPECT_FLOAT_EQ(w->transform().offset().x, 0.0f);
        EXPECT_FLOAT_EQ(w->transform().offset().y, 0.0f);
    }
    EXPECT_GE(grandchild->frame_changes, 1);
    ExpectFrame(child->global_transformed_frame(), 120, 70, 160, 90);
    // The grandchild's global frame is its own frame moved by the child's corner, giving (11, 12).
    // Transformed, that is 11 * 2 + 100 = 122 and 12 * 2 + 50 = 74.
    ExpectFrame(grandchild->global_transformed_frame(), 122, 74, 130, 82);
    ExpectFrame(grandchild->global_frame(), 11, 12, 15, 16);
    ExpectFrame(root.global_transformed_frame(), 100, 50, 300, 250);
    // A frame passed in is read in the widget's local coordinates: the child's (0, 0)-(1, 1)
    // starts at its corner (120, 70) and spans 2 pixels.
    ExpectFrame(child->global_transformed_frame(Frame(0, 0, 1, 1)), 120, 70, 122, 72);
    ExpectFrame(root.global_transformed_frame(Frame(0, 0, 1, 1)), 100, 50, 102, 52);

    EXPECT_FLOAT_EQ(grandchild->upper_left_corner_global().x, 11.0f);
    EXPECT_FLOAT_EQ(grandchild->upper_left_corner_global_transformed().y, 74.0f);
    vector2 const local = grandchild->global_to_local(vector2(20, 20));
    EXPECT_FLOAT_EQ(local.x, 9.0f);
    EXPECT_FLOAT_EQ(local.y, 8.0f);
    EXPECT_FLOAT_EQ(grandchild->local_to_global(local).x, 20.0f);
    vector2 const pixel = grandchild->global_to_local_transformed(vector2(130, 80));
    EXPECT_FLOAT_EQ(pixel.x, 8.0f);
    // The transformed local point is a pixel offset from the grandchild's transformed corner and
    // is not divided by the scale: 130 - 122 = 8 and 80 - 74 = 6.
    EXPECT_FLOAT_EQ(pixel.y, 6.0f);
    EXPECT_FLOAT_EQ(grandchild->local_to_global_transformed(pixel).y, 80.0f);

    // A frame of no width or of no height hands its children the identity,
    // keeping the rounding flag; so does one not laid out yet to a child
    // built into it.
    root.transform(FrameTransform(vector2(2, 2), vector2(100, 50), true));
    // Each flat frame is checked against the existing grandchild and against a Recorder built
    // after the frame was set.
    for (Frame const& flat : {Frame(10, 10, 10, 20), Frame(10, 10, 30, 10), Frame(0, 0, 0, 0)}) {
        child->set_frame(flat);
        for (vo::Widget const* w : {static_cast<vo::Widget const*>(grandchild),
                                    static_cast<vo::Widget const*>(new Recorder("later", child))}) {
            EXPECT_FLOAT_EQ(w->transform().scale().x, 1.0f);
            EXPECT_FLOAT_EQ(w->transform().scale().y, 1.0f);
            EXPECT_FLOAT_EQ(w->transform().offset().x, 0.0f);
            EXPECT_FLOAT_EQ(w->transform().offset().y, 0.0f);
            EXPECT_TRUE(w->transform().rounding_enabled());
        }
    }
}

TEST(WidgetLayout, AdjustToContent) {
    // Without children: the estimates, at least nothing, inside the border.
    Recorder leaf("leaf", nullptr);
    // With default estimates the frame shrinks to the 4-pixel border around nothing, keeping its
    // corner at (3, 4).
    leaf.set_frame(Frame(3, 4, 50, 50));
    leaf.adjust_to_content(true);
    ExpectFrame(leaf.frame(), 3, 4, 7, 8);
    leaf.width_estimate = 24;
    leaf.height_estimate = -5;
    leaf.adjust_to_content(true);
    // An estimate of 24 gives a width of 24. The negative height estimate leaves the 4-pixel
    // height that no estimate gives.
    ExpectFrame(leaf.frame(), 3, 4, 27, 8);
    leaf.adjust_to_content(false);
    ExpectFrame(leaf.frame(), 3, 4, 27, 8);

    // With children: from the corner to the furthest child corner.
    Recorder box("box", nullptr);
    auto* a = new Recorder("a", &box, vo::WS_DEFAULT_STATE | vo::WS_FIXED_SIZE);
    auto* b = new Recorder("b", &box, vo::WS_DEFAULT_STATE | vo::WS_FIXED_SIZE);
    a->set_frame(Frame(10, 10, 50, 30));
    b->set_frame(Frame(60, 5, 80, 20));
    box.adjust_to_content(true);
    // The furthest child corner is (80, 30) from b's right and a's bottom, and the border adds 4
    // to each.
    ExpectFrame(box.frame(), 0, 0, 84, 34);
    // The own estimate counts when it is larger.
    box.width_estimate = 104;
    box.adjust_to_content(true);
    ExpectFrame(box.frame(), 0, 0, 104, 34);

    // A fixed-size container keeps its frame but adjusts its children.
    auto* c = new Recorder("c", &box);
    c->set_frame(Frame(0, 0, 1, 1));
    box.enable_state(vo::WS_FIXED_SIZE);
    box.adjust_to_content(true);
    ExpectFrame(box.frame(), 0, 0, 104, 34);
    // The non-fixed child c is shrunk to 4 by 4, as an empty leaf is, while the fixed child a
    // keeps its frame.
    ExpectFrame(c->frame(), 0, 0, 4, 4);
    ExpectFrame(a->frame(), 10, 10, 50, 30);
}

TEST(WidgetLayout, AlignChildren) {
    struct Case {
        int bits;
        float left;
        float top;
    };
    // Each expected corner is the child's 20 by 10 frame placed in the inner frame (2, 2)-(102,
    // 52). Both horizontal flags centre it: 2 + (100 - 20) / 2 = 42. Right alone gives 102 - 20 =
    // 82, and bottom gives 52 - 10 = 42. A side without a flag keeps the child's own 5 or 7.
    Case const cases[] = {
        {vo::WS_ALIGN_LEFT | vo::WS_ALIGN_RIGHT | vo::WS_ALIGN_TOP | vo::WS_ALIGN_BOTTOM, 42, 22},
        {vo::WS_ALIGN_LEFT | vo::WS_ALIGN_TOP, 2, 2},
        {vo::WS_ALIGN_RIGHT | vo::WS_ALIGN_BOTTOM, 82, 42},
        {vo::WS_ALIGN_LEFT, 2, 7},
        {vo::WS_ALIGN_BOTTOM, 5, 42},
        {0, 5, 7},
    };
    for (Case const& c : cases) {
        Probe parent;
        parent.set_frame(Frame(0, 0, 104, 54));  // inner frame (2, 2)-(102, 52)
        auto* child = new Probe(&parent, vo::WS_DEFAULT_STATE | c.bits);
        child->set_frame(Frame(5, 7, 25, 17));
        parent.align_children(false);
        SCOPED_TRACE(c.bits);
        ExpectFrame(child->frame(), c.left, c.top, c.left + 20, c.top + 10);
    }
}

TEST(WidgetLayout, AlignOffsetsAndRecursion) {
    Probe parent;
    parent.set_frame(Frame(0, 0, 104, 54));
    auto* loose = new Probe(&parent);
    loose->set_frame(Frame(5, 7, 25, 17));
    loose->set_align_offset(vector2(5, 0));
    auto* inner = new Probe(loose, vo::WS_DEFAULT_STATE | vo::WS_ALIGN_RIGHT);
    inner->set_frame(Frame(0, 0, 4, 4));
    parent.align_children(false);
    // Without recursion only the direct child moves, by its offset of 5; inner keeps its frame.
    ExpectFrame(loose->frame(), 10, 7, 30, 17);
    ExpectFrame(inner->frame(), 0, 0, 4, 4);
    parent.align_children(true);
    // Each call adds the offset to the current position again, so loose moves from 10 to 15 while
    // the stored offset stays 5.
    ExpectFrame(loose->frame(), 15, 7, 35, 17);
    // With recursion, inner aligns right in loose's inner frame, which ends at 18: 18 - 4 = 14.
    ExpectFrame(inner->frame(), 14, 0, 18, 4);
    EXPECT_FLOAT_EQ(loose->align_offset().x, 5.0f);
}

TEST(WidgetLayout, FrameTweensHalfwayAndAtTheirEnd) {
    Recorder w("w", nullptr);
    w.set_frame(Frame(0, 0, 100, 100));
    w.tween_to(Frame(100, 50, 300, 100), 0.5);
    // tween_to changes nothing until an update advances time.
    ExpectFrame(w.frame(), 0, 0, 100, 100);
    EXPECT_EQ(vo::Widget::s_tweenMachine.num_running(), 1u);
    vo::Widget::update(0.25);
    // Halfway through the 0.5 seconds, each edge is midway: (0 + 100) / 2 = 50, (0 + 50) / 2 = 25,
    // (100 + 300) / 2 = 200.
    ExpectFrame(w.frame(), 50, 25, 200, 100);
    vo::Widget::update(0.25);
    ExpectFrame(w.frame(), 100, 50, 300, 100);
    EXPECT_EQ(vo::Widget::s_tweenMachine.num_running(), 0u);
    EXPECT_GE(w.frame_changes, 3);

    // A virtual widget ignores its tween.
    Recorder v("v", nullptr, 0x180E);
    v.tween_to(Frame(1, 2, 3, 4), 0.5);
    vo::Widget::update(0.5);
    EXPECT_EQ(v.frame_changes, 0);
}

TEST(WidgetLayout, DeletingATweeningWidgetRemovesItsTweens) {
    auto* parent = new Probe();
    auto* child = new Probe(parent);
    Probe other;
    child->tween_to(Frame(0, 0, 10, 10), 1.0);
    child->tween_to(Frame(0, 0, 20, 20), 2.0);
    other.tween_to(Frame(0, 0, 30, 30), 1.0);
    parent->tween_to(Frame(0, 0, 40, 40), 1.0);
    EXPECT_EQ(vo::Widget::s_tweenMachine.num_running(), 4u);
    delete parent;
    // Deleting the parent removes its own tween and both of the child's, leaving only the tween of
    // other.
    EXPECT_EQ(vo::Widget::s_tweenMachine.num_running(), 1u);
    vo::Widget::update(1.0);
    ExpectFrame(other.frame(), 0, 0, 30, 30);
}

TEST(WidgetLayout, AWidgetDeletedByATweenStepIsSafe) {
    // A frame change that closes the widget itself, during the tween update.
    struct Fragile : Probe {
        void frame_changed() override {
            if (frame().width() > 5) close(this);
        }
    };
    auto* w = new Fragile();
    new Probe(w);
    w->tween_to(Frame(0, 0, 10, 10), 1.0);
    vo::Widget::update(0.5);
    // The first step reaches width 5, which is not above 5, so the widget closes itself on the
    // second step, inside the tween update.
    vo::Widget::update(0.5);
    EXPECT_EQ(vo::Widget::s_tweenMachine.num_running(), 0u);
}

}  // namespace
