// The folders of src/ depend on each other one way: the windows on the operations, the
// operations on the database layer, everything on the platform. A cycle between folders, or a
// window folder other than the main window's reaching into it, fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// For each folder of src/, the other folders that its files include, with one including file
// each.
std::map<std::string, std::map<std::string, std::string>> folder_includes() {
    const fs::path src = fs::path(LOOTMAKER_SOURCE_DIR) / "src";
    const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/)");
    std::map<std::string, std::map<std::string, std::string>> graph;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), src);
        if (relative.parent_path().empty()) {
            continue;
        }
        const std::string folder = relative.begin()->string();
        std::ifstream file(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(file, line)) {
            if (std::regex_search(line, match, include) && match[1] != folder) {
                graph[folder].emplace(match[1], relative.string());
            }
        }
    }
    return graph;
}

// Whether a cycle runs through `folder`; path then holds it.
bool find_cycle(const std::map<std::string, std::map<std::string, std::string>>& graph,
                const std::string& folder, std::vector<std::string>& path,
                std::set<std::string>& done) {
    if (std::find(path.begin(), path.end(), folder) != path.end()) {
        path.push_back(folder);
        return true;
    }
    if (done.count(folder) != 0) {
        return false;
    }
    path.push_back(folder);
    if (const auto found = graph.find(folder); found != graph.end()) {
        for (const auto& [next, file] : found->second) {
            if (find_cycle(graph, next, path, done)) {
                return true;
            }
        }
    }
    path.pop_back();
    done.insert(folder);
    return false;
}

TEST(SourceLayout, FoldersIncludeEachOtherWithoutACycle) {
    const auto graph = folder_includes();
    ASSERT_FALSE(graph.empty());
    std::set<std::string> done;
    for (const auto& [folder, includes] : graph) {
        std::vector<std::string> path;
        if (find_cycle(graph, folder, path, done)) {
            std::string shown;
            for (const std::string& step : path) {
                shown += (shown.empty() ? "" : " -> ") + step;
            }
            ADD_FAILURE() << "folder cycle: " << shown;
            return;
        }
    }
}

TEST(SourceLayout, OnlyTheMainWindowAndTheProgramReachTheMainWindow) {
    const auto graph = folder_includes();
    for (const char* folder :
         {"platform", "database", "loot", "maintenance", "rules", "custom_list"}) {
        const auto found = graph.find(folder);
        if (found == graph.end()) {
            continue;
        }
        const auto reach = found->second.find("main_window");
        EXPECT_TRUE(reach == found->second.end())
            << reach->second << " includes a main window header";
    }
}

}  // namespace
