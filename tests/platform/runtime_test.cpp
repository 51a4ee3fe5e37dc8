#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>

namespace lootmaker {
namespace {

// Counts the let-throughs that really run the event loop, and the calls they run.
struct Pump {
    Pump() {
        QCoreApplication::processEvents();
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
    while (!fired && waited.elapsed() < 5000) {
        do_events();
    }
    EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace lootmaker
