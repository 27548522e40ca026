/*
 * Opens the engine's window for drawing tests and reads its current frame back through OpenGL. The
 * constructor first calls PrepareDisplay, which pins the GL driver libraries and opens one retried
 * X connection kept for the whole process, then has the engine create the window and records its
 * size. Every read calls glFinish and glReadPixels on the frame still being drawn. OpenGL counts
 * rows from the bottom, so pixel and pixels flip y to give callers a top-left origin. count_pixels
 * and save_png both work from the whole-frame pixels().
 */
#include "support/engine/test_window.h"

#include "engine/sfml/sfml_engine.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/OpenGL.hpp>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <stdexcept>

namespace vo_test {

// Unlike ColorNear, equality also compares alpha, so two colours that differ only in alpha are
// unequal.
bool operator==(Rgba const& x, Rgba const& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }

std::ostream& operator<<(std::ostream& out, Rgba const& c) {
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

bool ColorNear(Rgba const& actual, Rgba const& expected, int tolerance) {
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

Rgba ToRgba(vo::Color const& c) {
    // Each channel is clamped to 0..1 before scaling and rounding: 1.2 gives 255, -0.1 gives 0,
    // and 0.5 gives 128, because 127.5 is rounded away from zero.
    auto channel = [](float v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    return Rgba{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// The window library aborts the process when its display connection fails.
// A busy X server now and then refuses a connection made right after another
// client left, so make sure the server answers before the library connects,
// and keep that connection for the life of the process.
void PrepareDisplay() {
    // The software GL driver is unloaded again when the last context goes;
    // pinned, it stays mapped, so that the leak checker can still name it
    // (.ci/lsan.supp) in what it reports at exit.
    static void* const driver = [] {
        // RTLD_NODELETE keeps a library mapped after the dlclose that follows. A name that fails
        // to load is skipped.
        for (const char* name : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLX_mesa.so.0"}) {
            if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) dlclose(handle);
        }
        return nullptr;
    }();
    (void)driver;
    // Makes up to 20 attempts, 20 ms apart, about 0.4 s in all. Whatever the last attempt returned
    // is kept, including null.
    static Display* connection = [] {
        Display* d = nullptr;
        for (int attempt = 0; attempt < 20 && !d; ++attempt) {
            d = XOpenDisplay(nullptr);
            if (!d) usleep(20000);
        }
        return d;
    }();
    (void)connection;
}

TestWindow::TestWindow(unsigned width, unsigned height, const char* title) : engine_(vo::Engine::instance()) {
    PrepareDisplay();
    if (!engine_.create_window(width, height, title, 7)) throw std::runtime_error("no window could be opened");
    // Later reads use the size the engine reports after creation, not the arguments.
    width_ = engine_.screen_width();
    height_ = engine_.screen_height();
}

sf::RenderWindow& TestWindow::window() {
    // Only the SFML engine has a render window. Any other Engine, or one with no window yet,
    // throws.
    auto* backend = dynamic_cast<vo::SFML_Engine*>(&engine_);
    if (!backend || !backend->render_window()) throw std::runtime_error("the engine has no window");
    return *backend->render_window();
}

void TestWindow::use_pixel_coordinates() {
    // Bottom at height_ and top at 0 put the origin at the top left, with y growing downward.
    engine_.set_ortho(0.0f, static_cast<float>(width_), static_cast<float>(height_), 0.0f, -1.0f, 1.0f);
    engine_.load_identity();
    for (int i = 0; i < 3; ++i) engine_.set_state(i, false);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
}

Rgba TestWindow::pixel(int x, int y) {
    unsigned char c[4] = {0, 0, 0, 0};
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glFinish makes the frame complete before the read. Pack alignment 1 stops row padding. GL
    // rows count from the bottom, so on a 240-high window y = 0 reads row 239.
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c);
    return Rgba{c[0], c[1], c[2], c[3]};
}

std::vector<Rgba> TestWindow::pixels() { return pixels(0, 0, width_, height_); }

std::vector<Rgba> TestWindow::pixels(int left, int top, int width, int height) {
    // Throws rather than reading outside the frame. A zero width or height passes and gives an
    // empty vector.
    if (left < 0 || top < 0 || width < 0 || height < 0 || left + width > width_ || top + height > height_) {
        throw std::runtime_error("the rectangle is not within the window");
    }
    std::vector<unsigned char> raw(static_cast<std::size_t>(width) * height * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The block's bottom row in GL terms is height_ - top - height: top 10 and height 20 on a
    // 240-high window start at row 210. The read is skipped when empty, so raw.data() is never
    // passed for zero pixels.
    if (!raw.empty()) glReadPixels(left, height_ - top - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<Rgba> out(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // GL stores the rows bottom first, so output row y takes raw row height - 1 - y.
        const unsigned char* row = &raw[static_cast<std::size_t>(height - 1 - y) * width * 4];
        for (int x = 0; x < width; ++x) {
            out[static_cast<std::size_t>(y) * width + x] = Rgba{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
        }
    }
    return out;
}

int TestWindow::count_pixels(Rgba const& colour, int tolerance) {
    int n = 0;
    for (Rgba const& p : pixels()) n += ColorNear(p, colour, tolerance) ? 1 : 0;
    return n;
}

bool TestWindow::save_png(std::string const& path) {
    // The frame is already in top-first order, which matches sf::Image, so the pixels are copied
    // straight across. The result of saveToFile is returned.
    const std::vector<Rgba> frame = pixels();
    sf::Image image;
    image.create(static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Rgba const& p = frame[static_cast<std::size_t>(y) * width_ + x];
            image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y),
                           sf::Color(static_cast<sf::Uint8>(p.r), static_cast<sf::Uint8>(p.g),
                                     static_cast<sf::Uint8>(p.b), static_cast<sf::Uint8>(p.a)));
        }
    }
    return image.saveToFile(path);
}

}  // namespace vo_test

