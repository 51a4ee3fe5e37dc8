/*
 * Tests two runtime helpers against a live Qt event loop. do_events must run a posted call or a
 * due timer, and must not enter the loop when nothing waits. WaitCursor holders, even nested ones,
 * share one override cursor. Pump tells the two cases apart by counting the dispatcher's awake
 * signals separately from the calls it posted. The last test runs run_command through four kinds
 * of failure with the message and end-program handlers replaced. It checks that the cursor is gone
 * when each message shows and that exactly one failure ends the program.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "platform/app_error.h"
#include "platform/message_box.h"
#include "support/widgets.h"

namespace lootmaker {
namespace {

// Counts the let-throughs that really run the event loop, and the calls they run.
struct Pump {
    // Drains events already queued before the awake connection exists, so runs counts only
    // wake-ups caused by the test itself.
    Pump() {
        QCoreApplication::processEvents();
        // The receiver is context, so the connection lasts only as long as the Pump. The lambda
        // captures this, so a Pump must stay where it was built.
        QObject::connect(QCoreApplication::eventDispatcher(), &QAbstractEventDispatcher::awake,
                         &context, [this] { ++runs; });
    }
    void post() {
        QMetaObject::invokeMethod(
            &context, [this] { ++calls; }, Qt::QueuedConnection);
    }
    QObject context;
    int runs = 0;
    int calls = 0;
};

TEST(DoEvents, RunsWhatWaitsAndLeavesTheLoopAloneOtherwise) {
    Pump pump;
    for (int k = 0; k < 100; ++k) {
        do_events();
    }
    EXPECT_EQ(pump.runs, 0) << "nothing waits: the event loop is not entered";

    pump.post();
    do_events();
    EXPECT_EQ(pump.calls, 1) << "a posted call runs at the next let-through";
    EXPECT_GE(pump.runs, 1);
}

TEST(DoEvents, RunsATimerOnceItIsDue) {
    Pump pump;
    bool fired = false;
    QTimer::singleShot(5, &pump.context, [&fired] { fired = true; });
    QElapsedTimer waited;
    waited.start();
    // The 5 ms single shot can fire only inside do_events. The 5000 ms bound ends the wait if it
    // never does.
    while (!fired && waited.elapsed() < 5000) {
        do_events();
    }
    EXPECT_TRUE(fired);
}

using testing::override_shape;

TEST(WaitCursor, NestedHoldersShareOneCursorThatGoesWithTheLast) {
    ASSERT_EQ(override_shape(), std::nullopt);
    {
        WaitCursor outer;
        EXPECT_EQ(override_shape(), Qt::WaitCursor);
        {
            WaitCursor inner;
            EXPECT_EQ(override_shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(override_shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(override_shape(), std::nullopt);
}

// A command that ends by any failure has put the cursor back before its message shows, the
// fatal ends included.
TEST(WaitCursor, IsGoneBeforeTheMessageOfEveryFailure) {
    const std::vector<std::function<void()>> failures = {
        [] { throw FatalError("fatal"); },
        [] { throw Refusal("refused"); },
        [] { throw AppError(3704, "closed"); },
        [] { throw std::runtime_error("other"); },
    };
    std::vector<std::optional<Qt::CursorShape>> at_message;
    std::vector<int> ends;
    set_message_handler([&](const std::string&) { at_message.push_back(override_shape()); });
    set_end_program_handler([&](int status) { ends.push_back(status); });
    for (const auto& fail : failures) {
        run_command([&] {
            WaitCursor wait;
            fail();
        });
        EXPECT_EQ(override_shape(), std::nullopt);
    }
    set_message_handler({});
    set_end_program_handler({});
    // The expected vector holds one empty optional per failure: each failure showed exactly one
    // message, and no override cursor was set when it showed.
    EXPECT_EQ(at_message, std::vector<std::optional<Qt::CursorShape>>(failures.size()));
    // Four failures give one end, with status 1, so exactly one of them ends the program and the
    // other three return after their message.
    EXPECT_EQ(ends, std::vector<int>{1});
}

}  // namespace
}  // namespace lootmaker
