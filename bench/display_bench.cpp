// What the user waits for: the real program with its main window shown on an X server, clicked
// there, timed from the click to the end that the user sees, in pairs with the stock client
// running the same statements.
//   display_bench PROGRAM [generation|repair|statistics|deletion|scale]
// The deletion and scale runs also print the most memory that each side held.
// The ends, seen from the X server alone:
//   Execute: the closing box is mapped; it must show what a "Completed!" box shows.
//   Repair and deletion: they let no event through while they run, so a ping sent after the click
//     is answered when it is over.
//   Show Stats: the status label is painted as it is after a press, having shown something else
//     since the click.
// Qt first: the X headers define names that Qt's headers use.
#include <QApplication>
#include <QMessageBox>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
// clang-format on
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "main_window/main_window_layout.h"
#include "platform/message_box.h"
#include "support/bench_support.h"
#include "support/sandbox.h"

using namespace lootmaker;
using Clock = std::chrono::steady_clock;

namespace {

const int pairs = 7;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Area {
    int left, top, width, height;
};

// The bench's own connection to the X server: input through XTEST, and the events it watches.
class XSession {
  public:
    XSession() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            throw std::runtime_error("no X display: run scripts/bench.sh");
        }
        int major = 0, minor = 0, event = 0, error = 0;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor) ||
            !XDamageQueryExtension(display_, &damage_event_, &error)) {
            throw std::runtime_error("the X server lacks XTEST or DAMAGE");
        }
        root_ = DefaultRootWindow(display_);
        // The bench is the window manager: the server hands the program's answers to pings to
        // the client that holds the redirection of the root window, and to no one without it.
        XSelectInput(display_, root_, SubstructureNotifyMask | SubstructureRedirectMask);
        protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        ping_ = XInternAtom(display_, "_NET_WM_PING", False);
        XSync(display_, False);
    }
    ~XSession() { XCloseDisplay(display_); }

    // Waits for the next top-level window with this title to be mapped.
    Window wait_for_window(const std::string& title, double timeout) {
        Window found = None;
        wait("a window named \"" + title + "\"", timeout, [&](XEvent& e) {
            if (e.type == MapNotify && title_of(e.xmap.window) == title) {
                found = e.xmap.window;
            }
            return found != None;
        });
        return found;
    }

    void wait_until_gone(Window window, double timeout) {
        wait("a window to close", timeout, [&](XEvent& e) {
            return (e.type == UnmapNotify && e.xunmap.window == window) ||
                   (e.type == DestroyNotify && e.xdestroywindow.window == window);
        });
    }

    void click(Window window, int x, int y) {
        int root_x = 0, root_y = 0;
        Window child = None;
        XTranslateCoordinates(display_, window, root_, x, y, &root_x, &root_y, &child);
        XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }
    // Puts the pointer on a point of the window without a click.
    void point_at(Window window, int x, int y) {
        int root_x = 0, root_y = 0;
        Window child = None;
        XTranslateCoordinates(display_, window, root_, x, y, &root_x, &root_y, &child);
        XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
        XFlush(display_);
    }
    void click_centre(Window window, const Area& area) {
        click(window, area.left + area.width / 2, area.top + area.height / 2);
    }

    void key(KeySym symbol, KeySym modifier = NoSymbol) {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        const KeyCode held = modifier == NoSymbol ? 0 : XKeysymToKeycode(display_, modifier);
        if (held != 0) {
            XTestFakeKeyEvent(display_, held, True, CurrentTime);
        }
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (held != 0) {
            XTestFakeKeyEvent(display_, held, False, CurrentTime);
        }
        XFlush(display_);
    }
    void type(const std::string& digits) {
        for (char c : digits) {
            key(XK_0 + (c - '0'));
        }
    }
    void focus(Window window) {
        XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
        XFlush(display_);
    }

    // Waits until the window shows these pixels from its top left corner.
    bool shows(Window window, const std::vector<char>& picture, const Area& area, double timeout) {
        const auto start = Clock::now();
        while (since(start) < timeout) {
            if (pixels(window, area) == picture) {
                return true;
            }
            usleep(20000);
        }
        return false;
    }

    Area size_of(Window window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        return {0, 0, attributes.width, attributes.height};
    }

    // Returns once the program's event loop has run again after everything sent before. The
    // program answers a ping as soon as it reads it, ahead of the input events it read with it,
    // which it hands to the widgets afterwards: only the answer to a second ping, sent when the
    // first has come back, waits for what those events started.
    void wait_until_idle(Window window, double timeout) {
        for (int round = 0; round < 2; ++round) {
            ping(window);
            wait_for_pong(timeout);
        }
    }
    std::vector<char> pixels(Window window, const Area& area) {
        XImage* image = XGetImage(display_, window, area.left, area.top, area.width, area.height,
                                  AllPlanes, ZPixmap);
        if (image == nullptr) {
            throw std::runtime_error("the window's pixels could not be read");
        }
        std::vector<char> copy(
            image->data, image->data + static_cast<long>(image->bytes_per_line) * image->height);
        XDestroyImage(image);
        return copy;
    }

    // Waits until the area, repainted, shows something other than the picture and then the
    // picture again.
    void wait_for_repaint_back(Window window, const Area& area, const std::vector<char>& picture,
                               double timeout) {
        if (damaged_ != window) {
            // The server drops it with the window.
            XDamageCreate(display_, window, XDamageReportNonEmpty);
            damaged_ = window;
        }
        bool changed = false;
        wait("the status label to show its state after a press", timeout, [&](XEvent& e) {
            if (e.type != damage_event_ + XDamageNotify) {
                return false;
            }
            XDamageSubtract(display_, reinterpret_cast<XDamageNotifyEvent&>(e).damage, None, None);
            const bool same = pixels(window, area) == picture;
            changed = changed || !same;
            return changed && same;
        });
    }

  private:
    void ping(Window window) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = protocols_;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(ping_);
        e.xclient.data.l[1] = ++ping_serial_;
        e.xclient.data.l[2] = static_cast<long>(window);
        XSendEvent(display_, window, False, NoEventMask, &e);
        XFlush(display_);
    }
    void wait_for_pong(double timeout) {
        wait("the answer to a ping", timeout, [&](XEvent& e) {
            return e.type == ClientMessage && e.xclient.message_type == protocols_ &&
                   e.xclient.data.l[1] == ping_serial_;
        });
    }

    std::string title_of(Window window) {
        char* name = nullptr;
        std::string title;
        if (XFetchName(display_, window, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
        return title;
    }

    // Windows appear and take the place and size that they ask for.
    void manage(const XEvent& e) {
        if (e.type == MapRequest) {
            XMapWindow(display_, e.xmaprequest.window);
        } else if (e.type == ConfigureRequest) {
            const XConfigureRequestEvent& r = e.xconfigurerequest;
            XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
            XConfigureWindow(display_, r.window, static_cast<unsigned>(r.value_mask), &changes);
        }
    }

    void wait(const std::string& what, double timeout, const std::function<bool(XEvent&)>& done) {
        const auto start = Clock::now();
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent e;
                XNextEvent(display_, &e);
                manage(e);
                if (done(e)) {
                    return;
                }
            }
            const double left = timeout - since(start);
            if (left <= 0) {
                throw std::runtime_error("timed out waiting for " + what);
            }
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left * 1000) + 1);
        }
    }

    Display* display_;
    Window root_ = None;
    Atom protocols_ = None;
    Atom ping_ = None;
    int damage_event_ = 0;
    long ping_serial_ = 0;
    Window damaged_ = None;
};

// The real program, started in the folder of the test database's db.ini, on the X server.
class Program {
  public:
    Program(XSession& screen, const std::string& path, const testing::TestDatabase& db) {
        const auto start = Clock::now();
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(db.directory().c_str()) != 0) {
                _exit(126);
            }
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        try {
            window = screen.wait_for_window(main_window_layout::title, 60);
        } catch (...) {
            stop();
            throw;
        }
        start_up = since(start);
    }

    // The most memory the program has held so far, in megabytes.
    double peak_megabytes() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0) {
                return std::stod(line.substr(6)) / 1024.0;
            }
        }
        return 0;
    }
    // The CPU that the program has used so far.
    bench::CpuTime cpu() const { return bench::process_cpu(pid_); }
    ~Program() { stop(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Window window = None;
    // Seconds from the start of the process to its main window on the screen.
    double start_up = 0;

  private:
    void stop() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

    pid_t pid_ = -1;
};

const Area execute_button{432, 48, 105, 49};
const Area stats_button{120, 336, 105, 17};
const Area repair_button{552, 600, 201, 17};
const Area delete_button{8, 264, 89, 73};
const Area share_field{312, 80, 49, 19};
const Area status_label{624, 48, 137, 25};

// The program's boxes keep their text from the X server (no selection, no copy shortcut on this
// platform), so the closing box is compared with one that the bench shows itself with the same
// title and text, focused as the program's is.
struct Picture {
    Area size;
    std::vector<char> pixels;
};

Picture completed_box(XSession& screen) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(application_title),
                    QStringLiteral("Completed!"), QMessageBox::Ok);
    fit_title(box);
    box.show();
    const Window window = screen.wait_for_window(application_title, 30);
    screen.focus(window);
    Picture picture{screen.size_of(window), {}};
    // Painted once nothing changes any more.
    const auto start = Clock::now();
    while (since(start) < 1.0) {
        QApplication::processEvents();
        usleep(10000);
    }
    picture.pixels = screen.pixels(window, picture.size);
    if (std::adjacent_find(picture.pixels.begin(), picture.pixels.end(), std::not_equal_to<>()) ==
        picture.pixels.end()) {
        throw std::runtime_error("the bench's own box was not painted");
    }
    box.hide();
    screen.wait_until_gone(window, 10);
    return picture;
}

// Clicks "Execute" and waits for the closing box; anything but "Completed!" fails the bench.
// The CPU goes into `cpu` over the same span as the time.
double execute_once(XSession& screen, const Program& program, const Picture& completed,
                    bench::CpuUse& cpu) {
    Window box = None;
    double elapsed = 0;
    bench::with_cpu(
        cpu, [&] { return program.cpu(); },
        [&] {
            elapsed = bench::seconds([&] {
                screen.click_centre(program.window, execute_button);
                box = screen.wait_for_window(application_title, 600);
            });
        });
    screen.focus(box);
    const Area size = screen.size_of(box);
    if (size.width != completed.size.width || size.height != completed.size.height ||
        !screen.shows(box, completed.pixels, size, 10)) {
        throw std::runtime_error("the run ended with a box other than \"Completed!\"");
    }
    screen.key(XK_Return);
    screen.wait_until_gone(box, 10);
    return elapsed;
}

void bench_generation(XSession& screen, const std::string& path) {
    testing::TestDatabase db;
    bench::seed_generation(db);
    const Picture completed = completed_box(screen);
    Program program(screen, path, db);
    // Every NPC of the range is picked.
    screen.click_centre(program.window, share_field);
    screen.focus(program.window);
    screen.key(XK_a, XK_Control_L);
    screen.type("101");

    testing::start_general_log(db);
    bench::CpuUse logged_run;
    execute_once(screen, program, completed, logged_run);
    const std::vector<std::string> stream = bench::logged_statements(db);
    const long long expected = db.scalar("SELECT COUNT(*) FROM lootdrop") - 1;
    bench::clear_generated_drops(db);
    if (expected != bench::generation_npcs) {
        throw std::runtime_error("the logged run made " + std::to_string(expected) + " drops");
    }

    // The client once more with the compressed protocol: the floor for the program's option set.
    std::vector<double> tool, client, compressed;
    bench::CpuUse tool_cpu, client_cpu, compressed_cpu;
    bench::in_pairs(
        pairs,
        [&] {
            tool.push_back(execute_once(screen, program, completed, tool_cpu));
            const long long made = db.scalar("SELECT COUNT(*) FROM lootdrop") - 1;
            bench::clear_generated_drops(db);
            if (made != expected) {
                throw std::runtime_error("a timed run made " + std::to_string(made) + " drops");
            }
        },
        [&] {
            bench::with_cpu(client_cpu, bench::children_cpu, [&] {
                client.push_back(bench::replay_with_client(db.name(), stream));
            });
            bench::clear_generated_drops(db);
            bench::with_cpu(compressed_cpu, bench::children_cpu, [&] {
                compressed.push_back(bench::replay_with_client(db.name(), stream, true));
            });
            bench::clear_generated_drops(db);
        });
    std::printf("drops per run: %lld, statements: %zu\n", expected, stream.size());
    std::printf("start-up to the shown window: %.3f s; peak memory after %d runs: %.1f MB\n",
                program.start_up, pairs + 1, program.peak_megabytes());
    bench::print_pairs("generation, shown window", tool, client);
    bench::print_pairs("generation, shown window, beside the compressed client", tool, compressed);
    bench::print_cpu("generation", tool_cpu, client_cpu, compressed_cpu);
}

// One repair in a program of its own: it runs once per program run.
double repair_once(XSession& screen, const std::string& path, testing::TestDatabase& db,
                   bench::CpuUse& cpu, int npcs = bench::repair_npcs, double* peak = nullptr) {
    Program program(screen, path, db);
    // A click that comes before the new window takes input is lost.
    screen.wait_until_idle(program.window, 60);
    double elapsed = 0;
    bench::with_cpu(
        cpu, [&] { return program.cpu(); },
        [&] {
            elapsed = bench::seconds([&] {
                screen.click_centre(program.window, repair_button);
                screen.wait_until_idle(program.window, 600);
            });
        });
    if (bench::repaired_npcs(db, npcs) != npcs) {
        throw std::runtime_error("the repair did not repair every NPC");
    }
    if (peak != nullptr) {
        *peak = program.peak_megabytes();
    }
    return elapsed;
}

void bench_repair(XSession& screen, const std::string& path) {
    testing::TestDatabase db;
    bench::seed_repair(db);
    testing::start_general_log(db);
    bench::CpuUse logged_run;
    repair_once(screen, path, db, logged_run);
    const std::vector<std::string> stream = bench::logged_statements(db);

    std::vector<double> tool, client, compressed;
    bench::CpuUse tool_cpu, client_cpu, compressed_cpu;
    bench::in_pairs(
        pairs,
        [&] {
            bench::reset_repair(db);
            tool.push_back(repair_once(screen, path, db, tool_cpu));
        },
        [&] {
            bench::reset_repair(db);
            bench::with_cpu(client_cpu, bench::children_cpu, [&] {
                client.push_back(bench::replay_with_client(db.name(), stream));
            });
            bench::reset_repair(db);
            bench::with_cpu(compressed_cpu, bench::children_cpu, [&] {
                compressed.push_back(bench::replay_with_client(db.name(), stream, true));
            });
        });
    std::printf("NPCs per run: %d, statements: %zu\n", bench::repair_npcs, stream.size());
    bench::print_pairs("repair, shown window", tool, client);
    bench::print_pairs("repair, shown window, beside the compressed client", tool, compressed);
    bench::print_cpu("repair", tool_cpu, client_cpu, compressed_cpu);
}

// Peak memory needs a program of its own per run: the most it ever held stays with the process.
const int scale_pairs = 3;

// One press of a command in a new program; its time and the program's peak memory.
using ScaleRun = std::function<double(double& peak)>;

// The program and the stock client, plain and compressed, each after `reset` and the server's
// purge of what the reset deleted, replaying the statements of a first, logged run.
void pairs_at_scale(const std::string& what, testing::TestDatabase& db,
                    const std::function<void()>& reset, const ScaleRun& run) {
    reset();
    bench::wait_for_purge(db);
    testing::start_general_log(db);
    double logged_peak = 0;
    run(logged_peak);
    const std::vector<std::string> stream = bench::logged_statements(db);

    std::vector<double> tool, client, compressed, tool_peak, client_peak, compressed_peak;
    const auto fresh = [&] {
        reset();
        bench::wait_for_purge(db);
    };
    bench::in_pairs(
        scale_pairs,
        [&] {
            fresh();
            double peak = 0;
            tool.push_back(run(peak));
            tool_peak.push_back(peak);
        },
        [&] {
            double peak = 0;
            fresh();
            client.push_back(bench::replay_with_client(db.name(), stream, false, &peak));
            client_peak.push_back(peak);
            fresh();
            compressed.push_back(bench::replay_with_client(db.name(), stream, true, &peak));
            compressed_peak.push_back(peak);
        });
    std::printf("%s: statements %zu\n", what.c_str(), stream.size());
    const std::string plain = what + ", beside the plain client";
    const std::string packed = what + ", beside the compressed client";
    bench::print_pairs(plain.c_str(), tool, client);
    bench::print_peaks(plain.c_str(), tool_peak, client_peak);
    bench::print_pairs(packed.c_str(), tool, compressed);
    bench::print_peaks(packed.c_str(), tool_peak, compressed_peak);
}

// The deletion of the generated drops of the range 01-10, with their entries and links.
void bench_deletion(XSession& screen, const std::string& path) {
    for (const int drops : {1000, 10000, 100000}) {
        testing::TestDatabase db;
        const auto reset = [&] {
            db.exec("DELETE FROM lootdrop");
            db.exec("DELETE FROM lootdrop_entries");
            db.exec("DELETE FROM loottable_entries");
            bench::seed_drops(db, drops);
        };
        pairs_at_scale(
            "deletion of " + std::to_string(drops) + " drops", db, reset, [&](double& peak) {
                Program program(screen, path, db);
                screen.wait_until_idle(program.window, 60);
                const double elapsed = bench::seconds([&] {
                    screen.click_centre(program.window, delete_button);
                    screen.wait_until_idle(program.window, 600);
                });
                const long long left = db.scalar("SELECT COUNT(*) FROM lootdrop") +
                                       db.scalar("SELECT COUNT(*) FROM lootdrop_entries") +
                                       db.scalar("SELECT COUNT(*) FROM loottable_entries");
                if (left != 0) {
                    throw std::runtime_error("the deletion left " + std::to_string(left) + " rows");
                }
                peak = program.peak_megabytes();
                return elapsed;
            });
    }
}

// Execute and the repair over large items tables: Execute over 100,000 NPCs in range, of which
// 1,000 get a drop; the repair of 1,000 NPCs.
void bench_scale(XSession& screen, const std::string& path) {
    const Picture completed = completed_box(screen);
    const int picked = 1000;
    for (const int items : {100000, 1000000}) {
        const std::string rows = std::to_string(items) + " items";
        {
            testing::TestDatabase db;
            bench::seed_scale_generation(db, items, picked);
            const auto reset = [&] { bench::clear_generated_drops(db); };
            pairs_at_scale("generation over " + rows, db, reset, [&](double& peak) {
                Program program(screen, path, db);
                screen.wait_until_idle(program.window, 60);
                screen.click_centre(program.window, share_field);
                screen.focus(program.window);
                screen.key(XK_a, XK_Control_L);
                screen.type("101");
                bench::CpuUse cpu;
                const double elapsed = execute_once(screen, program, completed, cpu);
                if (db.scalar("SELECT COUNT(*) FROM lootdrop") - 1 != picked) {
                    throw std::runtime_error("a run made another number of drops");
                }
                peak = program.peak_megabytes();
                return elapsed;
            });
        }
        {
            testing::TestDatabase db;
            bench::seed_repair(db, picked, items);
            const auto reset = [&] { bench::reset_repair(db, picked); };
            pairs_at_scale("repair over " + rows, db, reset, [&](double& peak) {
                bench::CpuUse cpu;
                return repair_once(screen, path, db, cpu, picked, &peak);
            });
        }
    }
}

void bench_statistics(XSession& screen, const std::string& path) {
    testing::TestDatabase db;
    bench::seed_statistics(db);
    Program program(screen, path, db);

    // A first press gives the queries and the picture of the status label after a press.
    testing::start_general_log(db);
    screen.click_centre(program.window, stats_button);
    // It lets events through between entries: wait for its last count, then for its end.
    while (db.scalar("SELECT COUNT(*) FROM mysql.general_log WHERE argument LIKE "
                     "'select count(id)%'") < 96) {
        usleep(10000);
    }
    screen.wait_until_idle(program.window, 60);
    std::vector<std::string> queries = bench::logged_statements(db);
    // Without what the driver says when it connects.
    std::erase_if(queries,
                  [](const std::string& q) { return q.rfind("select count(id)", 0) != 0; });
    if (queries.size() != 96) {
        throw std::runtime_error("a press ran " + std::to_string(queries.size()) + " queries");
    }
    const std::vector<char> after_press = screen.pixels(program.window, status_label);

    const int presses = 4 * pairs;
    std::vector<double> tool, client;
    bench::in_pairs(
        presses,
        [&] {
            const auto start = Clock::now();
            screen.click_centre(program.window, stats_button);
            screen.wait_for_repaint_back(program.window, status_label, after_press, 60);
            tool.push_back(since(start));
        },
        [&] { client.push_back(bench::time_inside_client_session(db.name(), queries)); });
    std::printf("lootdrop rows: %lld, queries per press: %zu\n",
                db.scalar("SELECT COUNT(*) FROM lootdrop"), queries.size());
    bench::print_pairs("statistics, shown window", tool, client);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [generation|repair|statistics|deletion|scale]\n",
                     argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const std::string only = argc > 2 ? argv[2] : "";
    // The bench's own box goes to the same X server as the program's.
    int qt_argc = 3;
    char platform_option[] = "-platform";
    char platform[] = "xcb";
    char* qt_argv[] = {argv[0], platform_option, platform, nullptr};
    QApplication app(qt_argc, qt_argv);
    try {
        XSession screen;
        if (only.empty() || only == "statistics") {
            bench_statistics(screen, path);
        }
        if (only.empty() || only == "repair") {
            bench_repair(screen, path);
        }
        if (only.empty() || only == "generation") {
            bench_generation(screen, path);
        }
        if (only.empty() || only == "deletion") {
            bench_deletion(screen, path);
        }
        if (only.empty() || only == "scale") {
            bench_scale(screen, path);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "display_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
