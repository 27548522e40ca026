/*
 * Lays out a tree of widgets. Each frame is kept in its parent's coordinates, and a widget's
 * screen position is the sum of the upper left corners of it and its non-virtual ancestors. A
 * virtual widget has no frame of its own; it covers the whole window, seen through its transform.
 * Setting a frame or a transform rebuilds the transform handed to the children, pushes it into
 * every child's transform(), which recurses, and then calls frame_changed down the tree.
 * adjust_to_content sizes widgets from the leaves up, and align_children places each child inside
 * its parent's inner frame.
 */
#include "engine/widgets/widget.h"

#include "engine/sfml/engine.h"

namespace vo {

namespace {

// The whole drawing area of the window in pixels.
Frame ScreenFrame() {
    Engine& engine = Engine::instance();
    return Frame(0.0f, 0.0f, static_cast<float>(engine.screen_width()), static_cast<float>(engine.screen_height()));
}

Frame Moved(Frame f, vector2 const& d) {
    f.move(d);
    return f;
}

}  // namespace

void Widget::set_frame(Frame const& frame) {
    // A virtual widget's frame is derived from the window in frame(), so a frame set on it is
    // dropped and nothing is notified.
    if (is_virtual()) return;
    frame_ = frame;
    // The child transform depends on frame_, so it is rebuilt before frame_changed lets this
    // widget and its children react to the new size.
    update_child_transform();
    frame_changed();
}

Frame Widget::frame() const {
    // Maps the window back through this widget's transform. With a scale of 2 set through
    // transform() and an 800 by 600 window, this gives 0, 0, 400, 300.
    if (is_virtual()) return transform_.transform_inv(ScreenFrame());
    return frame_;
}

// Local to the widget, not to the parent: the origin is the widget's own corner. A frame 100 wide
// with a border of 2 gives 2 to 98 across.
Frame Widget::inner_frame() const {
    Frame const f = frame();
    float const b = border_width();
    return Frame(b, b, f.width() - b, f.height() - b);
}

// inner_frame multiplied by the transform's scale, with no offset.
Frame Widget::inner_transformed_frame() const {
    Frame const f = frame();
    float const b = border_width();
    vector2 const& s = transform_.scale();
    return Frame(b * s.x, b * s.y, (f.width() - b) * s.x, (f.height() - b) * s.y);
}

// Keeps the stored upper left corner and adds the border on both sides: an inner width of 50 with
// a border of 2 makes the frame 54 wide.
void Widget::set_inner_frame_dimensions(float width, float height) {
    float const b = border_width();
    float const left = frame_.left();
    float const top = frame_.top();
    set_frame(Frame(left, top, left + width + 2.0f * b, top + height + 2.0f * b));
}

Frame Widget::transformed_frame() const { return transform_ * frame(); }

void Widget::set_transformed_frame(Frame const& frame) { set_frame(transform_.transform_inv(frame)); }

float Widget::border_width() const { return border_width_; }

// Sums the corners of this widget and each non-virtual ancestor, because every frame is relative
// to its parent. Virtual widgets add nothing.
vector2 Widget::upper_left_corner_global() const {
    vector2 corner;
    for (Widget const* w = this; w; w = w->parent_) {
        if (w->is_virtual()) continue;
        Frame const f = w->frame();
        corner += vector2(f.left(), f.top());
    }
    return corner;
}

vector2 Widget::upper_left_corner_global_transformed() const {
    vector2 corner;
    for (Widget const* w = this; w; w = w->parent_) {
        if (w->is_virtual()) continue;
        Frame const f = w->transform_ * w->frame();
        corner += vector2(f.left(), f.top());
    }
    return corner;
}

// Starts from the parent's corner sum, since the widget's own frame already holds its offset
// within the parent.
Frame Widget::global_frame() const {
    if (!parent_) return frame();
    return Moved(frame(), parent_->upper_left_corner_global());
}

Frame Widget::global_transformed_frame() const {
    if (!parent_) return transform_ * frame();
    return Moved(transform_ * frame(), parent_->upper_left_corner_global_transformed());
}

// Here the corner sum starts at this widget itself, so the given frame is taken relative to this
// widget's upper left corner.
Frame Widget::global_transformed_frame(Frame const& frame) const {
    if (!parent_) return transform_ * frame;
    return Moved(transform_ * frame, upper_left_corner_global_transformed());
}

vector2 Widget::global_to_local(vector2 point) {
    point -= upper_left_corner_global();
    return point;
}

vector2 Widget::local_to_global(vector2 const& point) {
    vector2 result = point;
    result += upper_left_corner_global();
    return result;
}

vector2 Widget::global_to_local_transformed(vector2 point) {
    point -= upper_left_corner_global_transformed();
    return point;
}

vector2 Widget::local_to_global_transformed(vector2 const& point) {
    vector2 result = point;
    result += upper_left_corner_global_transformed();
    return result;
}

void Widget::transform(FrameTransform const& transform) {
    if (!is_virtual()) {
        transform_ = transform;
    } else {
        // Keeps the scale and drops the offset: a virtual widget covers the
        // window from its corner. Without a window this is the identity.
        Frame const screen = ScreenFrame();
        vector2 const& s = transform.scale();
        transform_ = FrameTransform(Frame(0.0f, 0.0f, screen.right() / s.x, screen.bottom() / s.y), screen,
                                    transform.rounding_enabled());
    }
    update_child_transform();
    frame_changed();
}

void Widget::update_child_transform() {
    if (!is_virtual()) {
        // The scale without offset; a frame of no width or height maps to
        // nothing, and its children get the identity (with the rounding flag).
        vector2 const& s = transform_.scale();
        Frame const scaled(frame_.left() * s.x, frame_.top() * s.y, frame_.right() * s.x, frame_.bottom() * s.y);
        child_transform_ = FrameTransform(frame_, scaled, transform_.rounding_enabled());
    } else {
        child_transform_ = transform_;
    }
    // Each child's transform() rebuilds its own child transform and recurses, so one call reaches
    // the whole subtree.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->transform(child_transform_);
}

void Widget::frame_changed() {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->frame_changed();
}

float Widget::estimate_width(float inner) const { return inner + 2.0f * border_width(); }

float Widget::estimate_width() const { return 0.0f; }

float Widget::estimate_height(float inner) const { return inner + 2.0f * border_width(); }

float Widget::estimate_height() const { return 0.0f; }

void Widget::adjust_to_content(bool resize) {
    float const b = border_width();
    float w = 0.0f;
    float h = 0.0f;
    if (resize) {
        w = estimate_width() - 2.0f * b;
        h = estimate_height() - 2.0f * b;
        // Written as !(w > 0) so that a negative or NaN estimate also becomes 0.
        if (!(w > 0.0f)) w = 0.0f;
        if (!(h > 0.0f)) h = 0.0f;
        // A leaf that may resize takes exactly its estimate; a fixed-size leaf keeps its frame.
        if (children_.empty() && !(state_ & WS_FIXED_SIZE)) {
            set_inner_frame_dimensions(w, h);
            return;
        }
    }
    if (children_.empty()) return;

    Frame bounds;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Widget* child = children_[i];
        // Children are sized first, so the bounds below use their new frames. They are resized
        // even when this widget is not.
        child->adjust_to_content(true);
        Frame const f = child->frame();
        // The first child seeds the bounds, so a default Frame never enters them.
        if (i == 0) {
            bounds = f;
            continue;
        }
        if (f.left() < bounds.left()) bounds.set_left(f.left());
        if (f.top() < bounds.top()) bounds.set_top(f.top());
        if (f.right() > bounds.right()) bounds.set_right(f.right());
        if (f.bottom() > bounds.bottom()) bounds.set_bottom(f.bottom());
    }

    if (resize && !(state_ & WS_FIXED_SIZE)) {
        // The union keeps the widget's own estimate as a floor. An estimate of 0 by 0 and one
        // child at 5, 5 to 25, 15 give an inner size of 25 by 15.
        Frame const r = FrameUnion(Frame(0.0f, 0.0f, w, h), bounds);
        set_inner_frame_dimensions(r.width(), r.height());
    }
}

void Widget::align_children(bool recursive) {
    Frame const inner = inner_frame();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Widget* child = children_[i];
        if (!child->is_virtual()) {
            Frame const c = child->frame();
            int const s = child->state_;

            float x = c.left();
            bool const left = (s & WS_ALIGN_LEFT) != 0;
            bool const right = (s & WS_ALIGN_RIGHT) != 0;
            // Both flags centre the child, one flag pins it to that side, and neither keeps its x.
            // An inner frame of 2 to 98 and a child 40 wide give 2 + (96 - 40) / 2 = 30.
            if (left && right) {
                x = inner.left() + (inner.width() - c.width()) * 0.5f;
            } else if (left) {
                x = inner.left();
            } else if (right) {
                x = inner.left() + inner.width() - c.width();
            }

            float y = c.top();
            bool const top = (s & WS_ALIGN_TOP) != 0;
            bool const bottom = (s & WS_ALIGN_BOTTOM) != 0;
            if (top && bottom) {
                y = inner.top() + (inner.height() - c.height()) * 0.5f;
            } else if (top) {
                y = inner.top();
            } else if (bottom) {
                y = inner.top() + inner.height() - c.height();
            }

            vector2 const o = child->align_offset_;
            child->set_frame(Frame(x + o.x, y + o.y, x + c.width() + o.x, y + c.height() + o.y));
        }
        // Recursion reaches virtual children too, although they are not moved themselves.
        if (recursive) child->align_children(true);
    }
}

}  // namespace vo
