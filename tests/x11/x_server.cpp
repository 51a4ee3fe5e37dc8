/*
 * Gives tests a second X connection, beside the program's, for asking where windows are and for
 * waiting on round trips instead of fixed sleeps. The constructor opens the display, interns a
 * private marker atom and the _NET_WM_STATE atoms, notes whether an EWMH window manager is
 * present, and installs itself as a native event filter on the program's Qt event stream.
 * reach_program writes the marker property on a program window and waits until the filter has
 * counted its PropertyNotify. reach_manager sends the manager a request that changes nothing and
 * waits for its rewrite of _NET_WM_STATE. settle chains program, program's own requests, manager
 * and program again.
 */
#include "x11/x_server.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <stdexcept>
// Qt first: the X headers define names that Qt's headers use.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>
// clang-format on
#include <poll.h>

#include <chrono>

namespace lootmaker::testing {

namespace {

// One limit, in milliseconds, for tool runs, pointer polling and both round trips.
const int patience_ms = 10000;

Window id_of(const QWidget* window) {
    return static_cast<Window>(window->winId());
}

// The xcb connection that Qt uses for the program itself; null when Qt does not run on its X11
// platform.
xcb_connection_t* program_connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

// False on a timeout, a crash or a non-zero exit; output is written only on success, trimmed of
// surrounding white space.
bool run_tool(const QString& program, const QStringList& arguments, QString* output) {
    QProcess process;
    process.start(program, arguments);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, patience_ms) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return false;
    }
    if (output != nullptr) {
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    }
    return true;
}

// Keeps every Xlib type out of the header.
struct XServer::Private {
    Display* display = nullptr;
    Window root = None;
    Atom marker = None;
    Atom wm_state = None;
    Atom demands_attention = None;
};

XServer::XServer() : d_(new Private) {
    d_->display = XOpenDisplay(nullptr);
    if (d_->display == nullptr) {
        // The destructor does not run when a constructor throws, so the state is freed here.
        delete d_;
        throw std::runtime_error("no X display");
    }
    d_->root = DefaultRootWindow(d_->display);
    // Passing False creates the atom when the server does not know it yet.
    d_->marker = XInternAtom(d_->display, "_LOOTMAKER_TEST_MARKER", False);
    d_->wm_state = XInternAtom(d_->display, "_NET_WM_STATE", False);
    d_->demands_attention = XInternAtom(d_->display, "_NET_WM_STATE_DEMANDS_ATTENTION", False);

    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    // An EWMH window manager puts one window id in this root property; when it is absent, items
    // stays 0 and manager_ is false.
    XGetWindowProperty(d_->display, d_->root,
                       XInternAtom(d_->display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                       XA_WINDOW, &type, &format, &items, &left, &data);
    manager_ = items == 1;
    if (data != nullptr) {
        XFree(data);
    }
    // The filter sees the events that reach the program, so seen_ counts the markers the program
    // has received.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XServer::~XServer() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    XCloseDisplay(d_->display);
    delete d_;
}

QPoint XServer::position(const QWidget* window) const {
    int x = 0, y = 0;
    Window child = None;
    // Maps the window's own origin into root coordinates, which ignores any frame around it.
    XTranslateCoordinates(d_->display, id_of(window), d_->root, 0, 0, &x, &y, &child);
    return {x, y};
}

QPoint XServer::outer_position(const QWidget* window) const {
    Window current = id_of(window);
    // Climbs the parents until the next one is the root; that last window is the manager's frame,
    // or the window itself when nothing frames it, and a failed query keeps the window reached so
    // far.
    for (;;) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d_->display, current, &root, &parent, &children, &count)) {
            break;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == root) {
            break;
        }
        current = parent;
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(d_->display, current, &attributes);
    return {attributes.x, attributes.y};
}

bool XServer::input(const QStringList& words, const QPoint& pointer, bool left_held) {
    if (!run_tool("xdotool", words)) {
        return false;
    }
    // The server has handled the input; the pointer shows that it is the input meant.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        Window root = None, child = None;
        int x = 0, y = 0, local_x = 0, local_y = 0;
        unsigned int mask = 0;
        XQueryPointer(d_->display, d_->root, &root, &child, &x, &y, &local_x, &local_y, &mask);
        // Both the position and the left button's state must match, so a "mousedown" is waited for
        // with left_held true and a "mouseup" or click with false.
        if (QPoint(x, y) == pointer && ((mask & Button1Mask) != 0) == left_held) {
            return true;
        }
        // qWait keeps the program's events flowing while the test polls.
        QTest::qWait(10);
    }
    return false;
}

bool XServer::settle(const QWidget* window) {
    if (!reach_program(window)) {
        return false;
    }
    // What the program asked for while it handled them reaches the server before the manager is
    // asked for its marker.
    if (xcb_connection_t* connection = program_connection()) {
        // A round trip on the program's own connection: its reply comes only after the server has
        // handled every request the program sent before it.
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    if (!reach_manager(id_of(window))) {
        return false;
    }
    return reach_program(window);
}

bool XServer::reach_program(const QWidget* window) {
    // The server sends the program events in order: once it sees this property change, it has
    // seen everything before it.
    const long value = ++sent_;
    XChangeProperty(d_->display, id_of(window), d_->marker, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    // Pushes the property change to the server before the wait starts.
    XSync(d_->display, False);
    if (!QTest::qWaitFor([&] { return seen_ >= value; }, patience_ms)) {
        return false;
    }
    // The marker arrived among other events; this lets the program handle the ones queued with it.
    QCoreApplication::processEvents();
    return true;
}

bool XServer::reach_manager(unsigned long window) {
    if (!manager_) {
        // Without a manager, only the test's own requests need to have reached the server.
        XSync(d_->display, False);
        return true;
    }
    // Taking away a state that the window does not have changes nothing, but the manager writes
    // the window's state property again when it handles the request, and it handles its events in
    // order: what it did before reaches the server before that write.
    XSelectInput(d_->display, window, PropertyChangeMask);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = d_->wm_state;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 0;  // remove
    request.xclient.data.l[1] = static_cast<long>(d_->demands_attention);
    // Index 2, a second state, stays 0; index 3 marks the request as coming from a normal
    // application.
    request.xclient.data.l[3] = 1;  // from an application
    // EWMH requests go to the root with these masks, which is where a window manager receives
    // them.
    XSendEvent(d_->display, d_->root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XSync(d_->display, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience_ms);
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        // Drains whatever has already arrived and otherwise sleeps up to 50 ms on the connection's
        // socket, so the loop neither busy-waits nor oversleeps the deadline.
        while (!answered && XPending(d_->display) > 0) {
            XEvent event;
            XNextEvent(d_->display, &event);
            answered = event.type == PropertyNotify && event.xproperty.window == window &&
                       event.xproperty.atom == d_->wm_state;
        }
        if (!answered) {
            pollfd wait{ConnectionNumber(d_->display), POLLIN, 0};
            poll(&wait, 1, 50);
        }
    }
    // Stops listening, so later changes to this window do not pile up on the test connection.
    XSelectInput(d_->display, window, NoEventMask);
    return answered;
}

bool XServer::pointer_grabbed() const {
    // Grabbing the pointer itself is the probe: AlreadyGrabbed means another client holds it, and
    // any other failure counts as not held.
    const int result = XGrabPointer(d_->display, d_->root, False, 0, GrabModeAsync, GrabModeAsync,
                                    None, None, CurrentTime);
    if (result == GrabSuccess) {
        // A successful probe grab is released at once and synced, so the test does not itself hold
        // the pointer afterwards.
        XUngrabPointer(d_->display, CurrentTime);
        XSync(d_->display, False);
    }
    return result == AlreadyGrabbed;
}

bool XServer::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") {
        // Always false, here and below, so Qt still handles every event it sees.
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The high bit marks an event sent by a client through SendEvent; masking it keeps such events
    // countable too.
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
        // Any marker change on any window counts, which matches reach_program's single running
        // count.
        if (property->atom == d_->marker) {
            ++seen_;
        }
    }
    return false;
}

}  // namespace lootmaker::testing
