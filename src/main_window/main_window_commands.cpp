// The handlers of the main window's command buttons: each runs its operation with what the
// window holds and shows the operation's progress on the window's controls.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "database/db_session.h"
#include "loot/generate_loot.h"
#include "loot/loot_state.h"
#include "loot/progress.h"
#include "main_window/main_window.h"
#include "main_window/main_window_layout.h"
#include "maintenance/drop_deletion.h"
#include "maintenance/drop_statistics.h"
#include "maintenance/loot_repair.h"
#include "platform/app_error.h"
#include "platform/command_lock.h"
#include "platform/conversions.h"
#include "platform/frame_gate.h"
#include "platform/message_box.h"
#include "platform/runtime.h"

namespace lootmaker {

namespace layout = main_window_layout;

namespace {

constexpr const char* working = "WORKING...";
constexpr const char* ready = ">Ready";

// The wait cursor of a command that lets events through as it goes: held over its start, which
// connects and runs its first queries without a let-through (up to the connection timeout on a
// server that does not answer), and gone at the first let-through after its progress has
// moved. From then on the window answers at least once per step and the progress shows the
// work, so the ordinary cursor tells the truth: the window can be used.
class StartingStretch {
  public:
    void moved(double done) {
        if (done > 0) {
            moved_ = true;
        }
    }
    void let_events_run() {
        if (moved_) {
            wait_.reset();
        }
        do_events();
    }

  private:
    std::optional<WaitCursor> wait_{std::in_place};
    bool moved_ = false;
};

// Shows an operation's status on one label and its fraction on the progress line, both in one
// paint at most once a frame; the code reads the newest of each at once.
class LineProgress : public Progress {
  public:
    LineProgress(Label& status, Line& line, float end)
        : status_(status), line_(line), start_(line.x1()), width_(end - line.x1()) {}

    void status(const std::string& text) override {
        status_.hold_caption(text);
        gate_.request([this] { show(); });
    }
    void fraction(double done) override {
        line_.hold_x2(static_cast<float>(start_ + width_ * done));
        gate_.request([this] { show(); });
        starting_.moved(done);
    }
    void let_events_run() override { starting_.let_events_run(); }
    void message(const std::string& text) override { show_message(text); }

  private:
    void show() {
        status_.show_caption();
        line_.show_x2();
    }

    Label& status_;
    Line& line_;
    double start_;
    double width_;
    FrameGate gate_;
    StartingStretch starting_;
};

// Shows an operation's status on its own button, drawn at once but at most once a frame.
class ButtonProgress : public Progress {
  public:
    explicit ButtonProgress(CommandButton& button) : button_(button) {}

    void status(const std::string& text) override {
        button_.set_caption(text);
        button_.repaint_soon();
    }
    void fraction(double) override {}
    void let_events_run() override { do_events(); }
    void message(const std::string& text) override { show_message(text); }

  private:
    CommandButton& button_;
};

// The statistics: counts into the columns, the line stepping and drawn at once per entry. A
// column's caption takes each count at once but is shown when events run, or when the
// statistics end early: nothing paints in between.
class StatisticsView : public StatisticsProgress {
  public:
    explicit StatisticsView(MainWindow& window)
        : window_(window),
          start_(window.progress_line.x1()),
          width_(window.progress_line.x2() - start_) {}
    ~StatisticsView() { show_column(); }

    void status(const std::string& text) override { window_.status_label->set_caption(text); }
    void fraction(double done) override {
        window_.progress_line.set_x2(static_cast<float>(start_ + width_ * done));
        // The emptied line shows with the first entry's step.
        if (done > 0) {
            window_.progress_line.refresh();
        }
        starting_.moved(done);
    }
    void let_events_run() override {
        show_column();
        starting_.let_events_run();
    }
    void message(const std::string& text) override { show_message(text); }
    void column(int column, const std::string& counts) override {
        column_ = window_.count_labels[static_cast<std::size_t>(column)];
        column_->hold_caption(counts);
    }

  private:
    void show_column() {
        if (column_ != nullptr) {
            column_->show_caption();
        }
    }

    MainWindow& window_;
    float start_;
    float width_;
    Label* column_ = nullptr;
    StartingStretch starting_;
};

}  // namespace

void MainWindow::on_delete() {
    if (loot.level_low.empty() || loot.level_high.empty()) {
        return;
    }
    run_command(
        [&] {
            // The deletion lets no events through: the wait cursor and one repaint of the
            // button's caption are all that the user sees of it.
            WaitCursor wait;
            delete_button->set_caption(working);
            delete_button->repaint();
            delete_generated_drops(loot, session);
            delete_button->set_caption(layout::delete_caption);
            beep();
        },
        [&] { delete_button->set_caption(layout::delete_caption); });
}

void MainWindow::on_execute() {
    if (loot.level_high.empty() || loot.level_low.empty()) {
        return;
    }
    const float progress_end = progress_line.x2();
    auto back_to_idle = [this, progress_end] {
        progress_line.set_x2(progress_end);
        status_label->set_caption(ready);
        execute_button->setEnabled(true);
        show_stats_button->setEnabled(true);
    };
    run_command(
        [&] {
            execute_button->setEnabled(false);
            show_stats_button->setEnabled(false);
            {
                CommandLock::Scope lock;
                RunSettings run;
                run.level_low = loot.level_low;
                run.level_high = loot.level_high;
                run.per_drop = loot.items_per_drop;
                run.npc_perc = floor_to_int16(number_from_text(npc_share_box->value()));
                run.lootdrop_perc = floor_whole(number_from_text(lootdrop_share_box->value()));
                run.loottable_perc = floor_whole(number_from_text(loottable_share_box->value()));
                select_checked_category();
                run.take_category(loot);
                LineProgress shown(*status_label, progress_line, progress_end);
                generate_loot(loot, session, run, shown);
            }
            back_to_idle();
            show_message("Completed!");
        },
        back_to_idle);
}

void MainWindow::on_show_stats() {
    const std::string status = status_label->caption();
    const float x2 = progress_line.x2();
    run_command(
        [&] {
            // Events run between the entries; the other database commands wait meanwhile.
            CommandLock::Scope lock;
            std::vector<std::string> entries;
            const int n = std::min(level_list->count(), static_cast<int>(count_labels.size()) - 1);
            for (int i = 0; i < n; ++i) {
                entries.push_back(level_list->entry(i));
            }
            StatisticsView shown(*this);
            count_generated_drops(session, entries, shown);
            status_label->set_caption(ready);
            progress_line.set_x2(x2);
        },
        [&] {
            status_label->set_caption(status);
            progress_line.set_x2(x2);
        });
}

void MainWindow::on_repair() {
    // An error puts back the status found at the click; a refusal leaves the window ready.
    std::string status = status_label->caption();
    ButtonProgress shown(*repair_button);
    run_command(
        [&] {
            WaitCursor wait;
            status_label->set_caption(working);
            try {
                repair_npcs_without_loot(session, shown);
            } catch (const Refusal&) {
                status = ready;
                throw;
            }
            repair_button->set_caption("Repaired");
            repair_button->setEnabled(false);
            status_label->set_caption(ready);
        },
        [&] {
            repair_button->set_caption(layout::repair_caption);
            status_label->set_caption(status);
        });
}

void MainWindow::on_remove_list() {
    loot.remove_item_list();
    enable_rules(true);
    show_message("Custom List Deleted!");
    show_item_list_caption(no_custom_list_caption);
}

}  // namespace lootmaker
