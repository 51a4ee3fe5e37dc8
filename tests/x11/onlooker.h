#pragma once

#include <cstdint>
#include <vector>

namespace lootmaker::testing {

// A client of the X server of its own: what it reads has reached the server, whatever the
// program under test still holds back. Kept apart from Qt, whose names Xlib's macros clash with.
class Onlooker {
  public:
    Onlooker();
    ~Onlooker();
    Onlooker(const Onlooker&) = delete;
    Onlooker& operator=(const Onlooker&) = delete;

    // Whether the server is reached and shows its pointer through XFixes.
    bool ready() const { return ready_; }

    // The screen's pixels in a rectangle, row by row, as 0xRRGGBB.
    std::vector<std::uint32_t> screen(int x, int y, int width, int height) const;

    // The pointer's picture as the server shows it now: width, height, then its pixels.
    std::vector<unsigned long> cursor() const;

  private:
    void* display_;
    bool ready_ = false;
};

}  // namespace lootmaker::testing
