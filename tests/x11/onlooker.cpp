/*
 * Reads the screen and the pointer's picture over an Xlib connection of its own, opened in the
 * constructor and closed in the destructor. The connection counts as usable only when it opened
 * and the server offers the XFixes extension, which ready() reports. screen() copies a rectangle
 * of the root window pixel by pixel, and cursor() copies the pointer image that XFixes hands out.
 */
#include "onlooker.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace lootmaker::testing {

namespace {
// The header holds the display as void* so that it needs no Xlib header; this turns it back.
Display* as_display(void* display) {
    return static_cast<Display*>(display);
}
}  // namespace

Onlooker::Onlooker() : display_(XOpenDisplay(nullptr)) {
    int event_base = 0;
    int error_base = 0;
    // Both conditions are needed: cursor() relies on XFixes, not just on a connection.
    ready_ = display_ != nullptr &&
             XFixesQueryExtension(as_display(display_), &event_base, &error_base) != 0;
}

Onlooker::~Onlooker() {
    if (display_ != nullptr) {
        XCloseDisplay(as_display(display_));
    }
}

std::vector<std::uint32_t> Onlooker::screen(int x, int y, int width, int height) const {
    Display* display = as_display(display_);
    // A ZPixmap of every plane of the root window, so overlapping windows appear as the screen
    // composes them; a failed read gives null, and screen() then returns an empty vector.
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::vector<std::uint32_t> pixels;
    if (image == nullptr) {
        return pixels;
    }
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Only the low 24 bits are kept, which drops any bits above the colour and yields
            // 0xRRGGBB.
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFFu);
        }
    }
    XDestroyImage(image);
    return pixels;
}

std::vector<unsigned long> Onlooker::cursor() const {
    XFixesCursorImage* image = XFixesGetCursorImage(as_display(display_));
    if (image == nullptr) {
        return {};
    }
    // The first two entries are the width and height, so a caller can split the rest into rows;
    // one entry per pixel follows.
    std::vector<unsigned long> picture = {image->width, image->height};
    picture.insert(picture.end(), image->pixels,
                   image->pixels + static_cast<std::size_t>(image->width) * image->height);
    // The pixels have been copied into the vector, so the server's image is released here.
    XFree(image);
    return picture;
}

}  // namespace lootmaker::testing
