#include "platform/frame_gate.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/controls.h"

namespace lootmaker {
namespace {

TEST(FrameGate, HoldsBackUpdatesWithinAFrameAndShowsTheNewest) {
    QWidget window;
    Label label(&window, "lx", {0, 0, 100, 20});
    label.set_caption_soon("> 1/3");
    EXPECT_EQ(label.text(), "> 1/3") << "the first change shows at once";
    label.set_caption_soon("> 2/3");
    label.set_caption_soon("> 3/3");
    EXPECT_EQ(label.caption(), "> 3/3") << "the code reads the newest caption at once";
    QTRY_COMPARE(label.text(), QStringLiteral("> 3/3"));
}

}  // namespace
}  // namespace lootmaker
