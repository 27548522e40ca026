/*
 * Reads engine value types out of boost property trees by child name, taking the caller's default
 * for any child that is absent or does not convert. ReadFrame works out each axis from whichever
 * pair of edge, centre and size children is present. ReadImage uses ReadFrame twice: once for the
 * source rectangle in texture pixels and once for the destination. It then pairs both with a
 * texture fetched by name. The music readers fill plain descriptions with fixed defaults.
 */
#include "engine/core/tree_readers.h"

#include "engine/core/error.h"
#include "engine/core/resources.h"
#include "engine/visuals/image.h"

#include <boost/optional.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cmath>

namespace vo {

using boost::property_tree::ptree;

Color ReadColor(const ptree& node, const Color& def) {
    return Color(node.get<float>("r", def.r), node.get<float>("g", def.g), node.get<float>("b", def.b),
                 node.get<float>("a", def.a));
}

float ReadFloat(const ptree& node, float def) { return node.get<float>("value", def); }

vector2 ReadVector2(const ptree& node, vector2 def) {
    return vector2(node.get<float>("x", def.x), node.get<float>("y", def.y));
}

Frame ReadFrame(const ptree& node) {
    // s is +1 when y grows upward, so a height is subtracted from top to reach bottom; with yUp
    // false, top 10 and height 4 give bottom 14 instead of 6.
    const float s = node.get<bool>("yUp", true) ? 1.0f : -1.0f;

    const boost::optional<float> left = node.get_optional<float>("left");
    const boost::optional<float> top = node.get_optional<float>("top");
    const boost::optional<float> right = node.get_optional<float>("right");
    const boost::optional<float> bottom = node.get_optional<float>("bottom");
    const boost::optional<float> center_x = node.get_optional<float>("centerX");
    const boost::optional<float> center_y = node.get_optional<float>("centerY");
    const boost::optional<float> width = node.get_optional<float>("width");
    const boost::optional<float> height = node.get_optional<float>("height");

    float l = 0.0f;
    float r = 0.0f;
    // When left and right are both present, width is ignored; width only supplies whichever edge
    // is missing.
    if (left) {
        l = *left;
        if (right) {
            r = *right;
        } else if (width) {
            r = l + *width;
        } else {
            throw Error("Can't read frame. Neither 'right' nor 'width' specified");
        }
    } else {
        // Without left, width is required in every case, even when right is given.
        if (!width) throw Error("Can't read frame. Neither 'left' nor 'width' specified");
        if (right) {
            r = *right;
            l = r - *width;
        } else if (center_x) {
            // centerX 5 with width 4 gives left 3 and right 7.
            l = *center_x - *width * 0.5f;
            r = *center_x + *width * 0.5f;
        } else {
            throw Error("Can't read frame. Neither 'left', nor 'centerX' nor 'right' specified");
        }
    }

    float t = 0.0f;
    float b = 0.0f;
    if (top) {
        t = *top;
        if (bottom) {
            b = *bottom;
        } else if (height) {
            b = t - s * *height;
        } else {
            throw Error("Can't read frame. Neither 'bottom' nor 'height' specified");
        }
    } else {
        if (!height) throw Error("Can't read frame. Neither 'top' nor 'height' specified");
        if (bottom) {
            b = *bottom;
            t = b + s * *height;
        } else if (center_y) {
            // With yUp true, centerY 0 and height 2 give top 1 and bottom -1.
            t = *center_y + s * *height * 0.5f;
            b = *center_y - s * *height * 0.5f;
        } else {
            throw Error("Can't read frame. Neither 'top', nor 'centerY' nor 'bottom' specified");
        }
    }

    // Edges computed from huge values (a left and a width near the largest
    // float) overflow; no picture or layout can use such a frame.
    if (!std::isfinite(l) || !std::isfinite(t) || !std::isfinite(r) || !std::isfinite(b))
        throw Error("Can't read frame. Its edges lie beyond the largest number");
    return Frame(l, t, r, b);
}

Image ReadImage(const ptree& node) {
    const std::string name = node.get<std::string>("texture");
    SmartPtr<Texture> texture = GetTexture(name);
    const Frame t = texture->frame();

    Frame source(0.0f, 0.0f, 1.0f, 1.0f);
    float pixel_width = 1.0f;
    float pixel_height = 1.0f;
    Color color(1.0f, 1.0f, 1.0f, 1.0f);

    if (const boost::optional<const ptree&> src = node.get_child_optional("srcFrame")) {
        const Frame f = ReadFrame(*src);
        // The source frame's extent in pixels, taken before normalising, becomes the default
        // destination size.
        pixel_width = std::fabs(f.right() - f.left());
        pixel_height = std::fabs(f.bottom() - f.top());
        const float texture_width = std::fabs(t.right() - t.left());
        const float texture_height = std::fabs(t.bottom() - t.top());
        // A texture frame 256 wide turns a source from 64 to 128 into 0.25 .. 0.5; a texture of
        // zero width or height leaves the source frame in pixels.
        if (texture_width > 0.0f && texture_height > 0.0f) {
            source = Frame(f.left() / texture_width, f.top() / texture_height, f.right() / texture_width,
                           f.bottom() / texture_height);
        } else {
            source = f;
        }
        if (node.get<bool>("invertSrcY", false)) {
            // Mirrors each v around 0.5, so 0.25 becomes 0.75 and top and bottom swap sides.
            source.set_top(1.0f - source.top());
            source.set_bottom(1.0f - source.bottom());
        }
    }

    Frame destination(0.0f, 0.0f, pixel_width, pixel_height);
    // A destFrame, when present, replaces the default size and origin entirely.
    if (const boost::optional<const ptree&> dest = node.get_child_optional("destFrame")) destination = ReadFrame(*dest);

    if (const boost::optional<const ptree&> c = node.get_child_optional("color")) {
        color = ReadColor(*c, Color(1.0f, 1.0f, 1.0f, 1.0f));
    }

    return Image(texture, destination, source, color);
}

MusicDesc ReadMusicDesc(const ptree& node) {
    MusicDesc desc;
    desc.file = node.get<std::string>("file", std::string());
    desc.volume = node.get<double>("volume", 100.0);
    desc.repeat = node.get<bool>("repeat", false);
    return desc;
}

MusicTransition ReadMusicTransition(const ptree& node) {
    MusicTransition transition;
    transition.fade_offset = node.get<double>("fadeOffset", 0.0);
    transition.fade_duration = node.get<double>("fadeDuration", 0.0);
    return transition;
}

}  // namespace vo
