// The game's floors: no include runs up a floor, and the folders' include graph has no cycle. The
// order is written in docs/ARCHITECTURE.md; a lower floor that must reach a higher one declares a
// host interface that the composition root (app/) installs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowest first. Folders on one floor may include each other only where that makes no cycle.
const std::map<std::string, int>& floors() {
    static const std::map<std::string, int> f = {
        {"engine", 0}, {"core", 1},     {"roads", 2},       {"career", 2}, {"editor", 2}, {"world", 3},
        {"vehicles", 4}, {"environment", 5}, {"ui", 6}, {"app", 7}, {"content", 8}, {"tools", 9},
    };
    return f;
}

struct Include {
    std::string file;
    int line = 0;
    std::string target;  // the included header
};

// Every project include of every source under `folder`, by the top folder it names.
std::vector<Include> includesOf(const fs::path& root, const std::string& folder) {
    static const std::regex pattern(R"(^\s*#\s*include\s*"([^"/]+)/([^"]+)\")");
    std::vector<Include> out;
    if (!fs::is_directory(root / folder)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(e.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (std::regex_search(text, m, pattern))
                out.push_back({fs::relative(e.path(), root).string(), n, m[1].str() + "/" + m[2].str()});
        }
    }
    return out;
}

std::string topFolder(const std::string& path) { return path.substr(0, path.find('/')); }

class FloorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [folder, floor] : floors()) {
            for (Include& inc : includesOf(root, folder)) {
                const std::string to = topFolder(inc.target);
                if (to == folder || !floors().contains(to)) continue;
                edges[folder].insert(to);
                if (floors().at(to) > floor) upward.push_back(inc);
            }
        }
    }
    const fs::path root = OPENHAUL_SOURCE_DIR;
    std::map<std::string, std::set<std::string>> edges;
    std::vector<Include> upward;
};

TEST_F(FloorsTest, NoIncludeRunsUpAFloor) {
    ASSERT_TRUE(fs::is_directory(root / "core")) << root;
    ASSERT_FALSE(edges["app"].empty()) << "the composition root includes the game";
    for (const Include& inc : upward)
        ADD_FAILURE() << inc.file << ":" << inc.line << " includes \"" << inc.target << "\" from a higher floor";
}

TEST_F(FloorsTest, TheFoldersIncludeGraphHasNoCycle) {
    // Depth-first search with colours; a grey folder met again closes a cycle.
    std::map<std::string, int> colour;
    std::vector<std::string> path;
    std::vector<std::string> cycles;
    std::function<void(const std::string&)> visit = [&](const std::string& f) {
        colour[f] = 1;
        path.push_back(f);
        for (const std::string& to : edges[f]) {
            if (colour[to] == 1) {
                std::string c;
                for (auto it = std::find(path.begin(), path.end(), to); it != path.end(); ++it) c += *it + " -> ";
                cycles.push_back(c + to);
            } else if (colour[to] == 0) {
                visit(to);
            }
        }
        path.pop_back();
        colour[f] = 2;
    };
    for (const auto& [folder, floor] : floors())
        if (colour[folder] == 0) visit(folder);
    for (const std::string& c : cycles) ADD_FAILURE() << "include cycle: " << c;
}

TEST_F(FloorsTest, TheEngineIncludesNoGameCode) {
    for (const std::string& to : edges["engine"]) ADD_FAILURE() << "engine/ includes " << to << "/";
}

}  // namespace
