// The modules form layers, and every include points down to a lower layer or stays within its own
// module. A new include that points up or sideways fails here with the file and the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Lower numbers are lower layers. Headers at the top of src/ (product.h, result.h, channel.h)
// are at the very bottom and may be included by anyone.
const std::map<std::string, int> kLayer = {
    {"text", 0},   {"sys", 0},      {"json", 1},   {"date", 1},     {"keys", 2},   {"ui", 2},
    {"store", 3},  {"edit", 3},     {"table", 3},  {"http", 4},     {"exchange", 4}, {"summary", 4},
    {"form", 4},   {"term", 4},     {"backend", 5}, {"mcp", 5},     {"jobs", 6},   {"app", 7},
    {"screens", 8}, {"cli", 9},     {"session", 10},
};

struct Include {
    std::string file;
    int line = 0;
    std::string target;  // the module the include names, or "" for a header at the top of src/
};

std::vector<Include> includes_of(const std::filesystem::path& file) {
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        const std::string prefix = "#include \"";
        if (text.rfind(prefix, 0) != 0) continue;
        const std::string name = text.substr(prefix.size(), text.find('"', prefix.size()) - prefix.size());
        const std::size_t slash = name.find('/');
        found.push_back({file.string(), number, slash == std::string::npos ? "" : name.substr(0, slash)});
    }
    return found;
}

TEST(Layers, EveryIncludePointsDown) {
    const std::filesystem::path src = std::filesystem::path(KELVO_SOURCE_DIR) / "src";
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::filesystem::path relative = entry.path().lexically_relative(src);
        if (relative.begin() == relative.end() || std::next(relative.begin()) == relative.end()) continue;
        const std::string module = relative.begin()->string();
        ASSERT_TRUE(kLayer.count(module)) << "module " << module << " has no layer in this test";
        for (const Include& include : includes_of(entry.path())) {
            ++checked;
            if (include.target.empty() || include.target == module) continue;
            ASSERT_TRUE(kLayer.count(include.target)) << include.file << ":" << include.line;
            EXPECT_LT(kLayer.at(include.target), kLayer.at(module))
                << include.file << ":" << include.line << " (" << module << ") includes " << include.target;
        }
    }
    EXPECT_GT(checked, 500);
}

}  // namespace
