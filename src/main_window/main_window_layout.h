/*
 * Fixed geometry and text of the main window's controls. level_entries sets the length of
 * count_columns here and of MainWindow::count_labels, which has one more slot because count
 * columns are numbered from 1. option_widths follows loot_category_count. If either count changes,
 * the lengths of those arrays change, and their initialisers must change with them.
 */
#pragma once

#include <array>

#include "loot/loot_categories.h"

namespace lootmaker::main_window_layout {

inline constexpr const char* title = "Vorlake Like LOOT maker ver 1.1.0";
inline constexpr int width = 776;
inline constexpr int height = 620;

// on_show_stats gives a count column to at most this many level list entries, because it stops at
// count_labels.size() - 1.
inline constexpr std::array<const char*, 8> level_entries = {"01-10", "11-20", "21-30", "31-40",
                                                             "41-50", "51-60", "61-99", "65-99"};

inline constexpr std::array<int, loot_category_count> option_widths = {89,  89, 153, 129, 89,  161,
                                                                       145, 89, 233, 153, 217, 289};

struct Column {
    int left, width;
};
// Each pair is a left edge and then a width, one pair per level entry, in the order of
// level_entries.
inline constexpr std::array<Column, level_entries.size()> count_columns = {
    {{200, 49}, {264, 57}, {336, 57}, {408, 57}, {480, 57}, {552, 57}, {624, 49}, {688, 49}}};

inline constexpr const char* column_titles =
    "    01-10         11-20          21-30          31-40          41-50          51-60         "
    "61-99        65-99";

inline constexpr const char* share_tooltip =
    "From selected npc level range, what % of those get the selected custom loot";
inline constexpr const char* items_tooltip =
    "What is the chance all npc's in selected level range will drop this loot";
inline constexpr const char* delete_tooltip =
    "Deletes custom loot from selected level ranges. Hit refresh to see updated stats.";
inline constexpr const char* repair_tooltip =
    "Repairs all non-existant drops with basic low level stuff - Not Reversible!";

// delete_button (MainWindow::on_delete) and repair_button (MainWindow::on_repair).
inline constexpr const char* delete_caption = "Delete ALL Custom Loot Drops For SELECTED Levels";
inline constexpr const char* repair_caption = "Repair NPC's Without Lootdrops";

// The progress line, in twips.
inline constexpr double progress_x1 = 9800;
inline constexpr double progress_x2 = 11210;
inline constexpr double progress_y = 555;

}  // namespace lootmaker::main_window_layout
