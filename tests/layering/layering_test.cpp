// The layers of the program depend one way: a file may include headers of
// its own layer and of the layers below it, never of a layer above. This
// test reads every #include of the sources and names the file and line of
// each include that runs against the order.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The layers from the bottom up: a path (folder or file-name prefix) and its
// rank; the longest matching prefix decides. Peers share a rank.
struct Layer {
    const char* prefix;
    int rank;
};

// The ranks are the numbers of the README's Architecture list.
const Layer kLayers[] = {
    {"base/", 0},            // text helpers and the clock every layer shares
    {"dataset/", 1},         // states, record buffers, fields, data sources and links
    {"csv/", 1},             // CSV reading and writing over the dataset's fields
    {"engine/files/", 2},    // errors, the file handler, the journal, lock ranges
    {"engine/records/", 3},  // field types and descriptors, record images and their cache
    {"engine/index/", 4},    // index file, keys, pages, the B+-tree
    {"engine/blob/", 4},     // blob file and block chains
    {"engine/data/", 5},     // the data file that owns its index and blob files
    {"engine/tables/", 6},   // creation, restructure, rebuild, repair, the integrity check
    {"query/expr/", 7},      // expression trees, typing and evaluation
    {"query/sql/", 8},       // SQL lexing and parsing, parameters
    {"query/filter/", 9},    // the filter language, record sets from indexes
    {"query/exec/", 10},     // statement analysis, execution and results
    {"cursor/", 11},         // sessions, databases, the table cursor, the query component
    {"shell/", 12},          // the larch shell
    {"data/", 12},           // the data module
    {"photo/", 13},          // the JPEG codec and picture types
    {"controls/", 13},       // the bound widgets and the seams
    {"photo_control/", 14},  // the bound photo control
    {"report/", 15},         // the banded report engine
    {"views/", 16},          // the secondary windows
    {"cli/", 17},            // the command-line commands
    {"app/", 18},            // start-up and the main window
};

// Folders of sources that are no layer of the program.
const char* const kOutsideTheLayers[] = {"tests/", "bench/", "fuzz/", "build", "dist/", "docs/", "tools/", "fuzz-out/"};

bool OutsideTheLayers(const std::string& path) {
    for (const char* prefix : kOutsideTheLayers) {
        if (path.rfind(prefix, 0) == 0) return true;
    }
    return path.find('/') == std::string::npos;
}

const Layer* LayerOf(const std::string& path) {
    const Layer* best = nullptr;
    for (const Layer& layer : kLayers) {
        const std::string prefix = layer.prefix;
        if (path.compare(0, prefix.size(), prefix) == 0 &&
            (best == nullptr || prefix.size() > std::strlen(best->prefix))) {
            best = &layer;
        }
    }
    return best;
}

TEST(Layering, NoIncludeRunsAgainstTheLayerOrder) {
    const fs::path root = LAYERING_SOURCE_DIR;
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> violations;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const Layer* own = LayerOf(relative);
        if (own == nullptr) {
            // A new folder of the program must take its place in the order.
            if (!OutsideTheLayers(relative)) violations.push_back(relative + " is in no layer");
            continue;
        }
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            const Layer* used = LayerOf(match[1].str());
            if (used != nullptr && used->rank > own->rank) {
                violations.push_back(relative + ":" + std::to_string(number) + " includes " + match[1].str() + " (" +
                                     own->prefix + " may not use " + used->prefix + ")");
            }
        }
    }
    EXPECT_GT(files, 100);  // the sources were found
    for (const std::string& violation : violations) ADD_FAILURE() << violation;
}

}  // namespace
