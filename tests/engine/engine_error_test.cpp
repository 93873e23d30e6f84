#include <cerrno>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/files/engine_error.h"

namespace larch {
namespace {

ELarchEngineError Catch(int code, const std::string& file, const std::string& field = {},
                        const std::string& detail = {}, const std::string& index = {}) {
    try {
        RaiseEngineError(code, {.file = file, .field = field, .index = index, .detail = detail});
    } catch (const ELarchEngineError& e) {
        return e;
    }
    ADD_FAILURE() << "no exception";
    return ELarchEngineError(0, {});
}

TEST(EngineError, MessagesOfTheTable) {
    struct Case {
        int code;
        const char* field;
        const char* index;
        const char* detail;
        const char* message;
    } cases[] = {
        {10029, "", "", "", "Larch Engine Error # 10029 Invalid blob length in data file /t/Hollin.BLB"},
        {9999, "", "", "", "Larch Engine Error # 9999 Unknown error occurred with data file /t/Hollin.BLB"},
        {10758, "", "", "", "Larch Engine Error # 10758 Larch engine not initialized"},
        {9729, "", "Primary", "",
         "Larch Engine Error # 9729 Duplicate key found in index Primary of data file /t/Hollin.BLB"},
        {9732, "FirstName", "", "",
         "Larch Engine Error # 9732 A value must be provided for the field FirstName in data file /t/Hollin.BLB"},
        {11949, "", "", "Expected FROM", "Larch Engine Error # 11949 SQL - Expected FROM"},
        {10023, "7", "Edate", "",
         "Larch Engine Error # 10023 Invalid field number 7 specified in index Edate for data file /t/Hollin.BLB"},
    };
    for (const Case& c : cases) {
        ELarchEngineError e = Catch(c.code, "/t/Hollin.BLB", c.field, c.detail, c.index);
        EXPECT_STREQ(e.what(), c.message);
        ASSERT_EQ(e.Errors().size(), 1u);
        EXPECT_EQ(e.Errors()[0].ErrorCode, c.code);
    }
}

TEST(EngineError, LongTextIsCutTo127) {
    std::string path(200, 'p');
    ELarchEngineError e = Catch(9217, path);
    EXPECT_EQ(e.EntryMessage().size(), 127u);
    EXPECT_EQ(std::string(e.what()), "Larch Engine Error # 9217 " + e.EntryMessage());
    EXPECT_EQ(e.EntryMessage().substr(0, 29), "Error reading from data file ");
}

TEST(EngineError, OsErrorMapping) {
    struct Case {
        int osError;
        int code;
    } cases[] = {{ENOENT, 11010}, {ENOTDIR, 11010}, {EMFILE, 11012}, {ENFILE, 11012}, {EACCES, 11013},
                 {EPERM, 11013},  {EROFS, 11013},   {EBADF, 11014},  {ENOMEM, 11016}, {ENXIO, 11023},
                 {ENODEV, 11023}, {EXDEV, 11025},   {EIO, 11047}};
    for (const Case& c : cases) EXPECT_EQ(MapOsError(c.osError), c.code) << c.osError;
}

TEST(EngineError, UnknownOsErrorShowsItsNumberAndKeepsIt) {
    try {
        RaiseOsError(1117, "/t/Hollin.DAT");
        FAIL();
    } catch (const ELarchEngineError& e) {
        EXPECT_EQ(e.EntryMessage(), "An unknown operating system error #1117 occurred with data file /t/Hollin.DAT");
        EXPECT_EQ(e.Context().osError, 1117);
        EXPECT_EQ(e.Context().file, "/t/Hollin.DAT");
    }
    // A plain raise has no system error number.
    EXPECT_EQ(Catch(11047, "/t/x").Context().osError, 0);
    EXPECT_EQ(Catch(11047, "/t/x").EntryMessage(), "An unknown operating system error #0 occurred with data file /t/x");
}

TEST(EngineError, TheContextTravelsWithTheErrorNotWithTheProcess) {
    // An error raised and swallowed while the first one is handled must not
    // change what the first one says.
    try {
        RaiseEngineError(err::DuplicateKey, {.file = "/t/A.DAT", .index = "Edate"});
    } catch (const ELarchEngineError& first) {
        try {
            RaiseEngineError(err::ValueRequired, {.file = "/t/B.DAT", .field = "Event"});
        } catch (const ELarchEngineError&) {}
        EXPECT_EQ(first.Context().index, "Edate");
        EXPECT_EQ(first.Context().file, "/t/A.DAT");
        EXPECT_EQ(first.Context().field, "");
    }
}

// The codes are named in the header and their texts keyed by those names in
// the text table: every name has a number of its own and exactly one text.
TEST(EngineError, EveryNamedCodeHasOneTextAndNoNumberTwoNames) {
    std::ifstream header(ENGINE_ERROR_HEADER);
    ASSERT_TRUE(header) << ENGINE_ERROR_HEADER;
    std::stringstream text;
    text << header.rdbuf();
    const std::string source = text.str();
    const std::regex named(R"(constexpr int (\w+) = (\d+);)");
    std::map<int, std::string> names;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), named); it != std::sregex_iterator(); ++it) {
        const int code = std::stoi((*it)[2]);
        EXPECT_TRUE(names.emplace(code, (*it)[1]).second) << (*it)[1] << " reuses " << code;
    }
    ASSERT_GT(names.size(), 60u);  // the names were found

    std::map<int, int> texts;
    for (const TCodeText& entry : ErrorTexts()) ++texts[entry.code];
    for (const auto& [code, count] : texts) {
        EXPECT_EQ(count, 1) << code << " has " << count << " texts";
        EXPECT_TRUE(names.count(code)) << code << " has a text but no name";
    }
    for (const auto& [code, name] : names) EXPECT_TRUE(texts.count(code)) << name << " has no text";
}

}  // namespace
}  // namespace larch
