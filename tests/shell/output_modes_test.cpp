// The output modes, one case per mode and setting, on a small result with a
// number column, a NULL, a quote, a comma and a two-byte letter.
#include <sstream>

#include <gtest/gtest.h>

#include "shell/output_modes.h"

namespace larch::shell {
namespace {

struct ModeCase {
    const char* name;
    TOutputSettings settings;
    const char* expected;
};

TOutputSettings With(TOutputMode mode, bool headers = true, std::string separator = "|", std::string null = "") {
    return TOutputSettings{mode, headers, std::move(separator), std::move(null)};
}

std::string Printed(const TOutputSettings& settings, int rows) {
    std::ostringstream out;
    TResultPrinter printer(settings, out);
    printer.Begin({{"Name", false}, {"N", true}, {"Note", false}});
    const std::vector<std::optional<std::string>> values[] = {{"Zoë", "7", std::nullopt}, {"Al \"B\"", "-12.5", "a,b"}};
    for (int i = 0; i < rows; ++i) printer.Row(values[i]);
    printer.End();
    return out.str();
}

TEST(OutputModes, EachModePrintsAsSqlite3Does) {
    const ModeCase cases[] = {
        {"csv", With(TOutputMode::Csv), "Name,N,Note\r\nZoë,7,\r\n\"Al \"\"B\"\"\",-12.5,\"a,b\"\r\n"},
        {"csv without headers, null text", With(TOutputMode::Csv, false, "|", "NULL"),
         "Zoë,7,NULL\r\n\"Al \"\"B\"\"\",-12.5,\"a,b\"\r\n"},
        {"list", With(TOutputMode::List), "Name|N|Note\nZoë|7|\nAl \"B\"|-12.5|a,b\n"},
        {"list with a tab", With(TOutputMode::List, false, "\t", "-"), "Zoë\t7\t-\nAl \"B\"\t-12.5\ta,b\n"},
        {"line", With(TOutputMode::Line, true, "|", "(null)"),
         "Name = Zoë\n   N = 7\nNote = (null)\n\nName = Al \"B\"\n   N = -12.5\nNote = a,b\n"},
        {"column", With(TOutputMode::Column),
         "Name    N      Note\n------  -----  ----\nZoë         7\nAl \"B\"  -12.5  a,b\n"},
        {"column without headers", With(TOutputMode::Column, false), "Zoë         7\nAl \"B\"  -12.5  a,b\n"},
        {"table", With(TOutputMode::Table, false),
         "+--------+-------+------+\n| Name   | N     | Note |\n+--------+-------+------+\n"
         "| Zoë    |     7 |      |\n| Al \"B\" | -12.5 | a,b  |\n+--------+-------+------+\n"},
        {"json", With(TOutputMode::Json, true, "|", "ignored"),
         "[{\"Name\":\"Zoë\",\"N\":7,\"Note\":null},\n{\"Name\":\"Al \\\"B\\\"\",\"N\":-12.5,\"Note\":\"a,b\"}]\n"},
    };
    for (const ModeCase& c : cases) {
        EXPECT_EQ(Printed(c.settings, 2), c.expected) << c.name;
    }
}

// A result without rows: only the streaming modes with headers print the names.
TEST(OutputModes, AnEmptyResult) {
    const ModeCase cases[] = {
        {"csv", With(TOutputMode::Csv), "Name,N,Note\r\n"},
        {"list", With(TOutputMode::List), "Name|N|Note\n"},
        {"line", With(TOutputMode::Line), ""},
        {"column", With(TOutputMode::Column), ""},
        {"table", With(TOutputMode::Table), ""},
        {"json", With(TOutputMode::Json), ""},
    };
    for (const ModeCase& c : cases) EXPECT_EQ(Printed(c.settings, 0), c.expected) << c.name;
}

TEST(OutputModes, JsonEscapesAndNonFiniteNumbers) {
    std::ostringstream out;
    TResultPrinter printer(With(TOutputMode::Json), out);
    printer.Begin({{"T", false}, {"F", true}});
    printer.Row({std::string("a\\b\n\t\x01"), std::string("inf")});
    printer.End();
    EXPECT_EQ(out.str(), "[{\"T\":\"a\\\\b\\n\\t\\u0001\",\"F\":\"inf\"}]\n");
}

TEST(OutputModes, ModeNames) {
    for (const char* name : {"csv", "list", "line", "column", "table", "json"}) {
        ASSERT_TRUE(ModeByName(name).has_value()) << name;
        EXPECT_NE(std::string(ModeNames()).find(name), std::string::npos);
    }
    EXPECT_FALSE(ModeByName("box").has_value());
    EXPECT_FALSE(ModeByName("CSV").has_value());
}

}  // namespace
}  // namespace larch::shell
