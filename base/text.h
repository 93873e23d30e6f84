// Text helpers every layer shares. Names, keywords and stored field texts of
// the engine compare and upper-case in ASCII only, whatever the process's
// locale, so that a file reads the same under every user's settings.
#pragma once

#include <string>
#include <string_view>

namespace hollin {

// The blank sets the callers trim: field texts pad with spaces only; typed
// values and imported cells allow tabs too; command lines any white space.
inline constexpr std::string_view kSpaces = " ";
inline constexpr std::string_view kSpacesAndTabs = " \t";
inline constexpr std::string_view kWhiteSpace = " \t\r\n";

// text without the leading and trailing characters of blanks.
std::string_view Trim(std::string_view text, std::string_view blanks);
// text without the trailing characters of blanks.
std::string_view TrimRight(std::string_view text, std::string_view blanks);

char AsciiUpper(char c);
std::string AsciiUpper(std::string_view text);
char AsciiLower(char c);
std::string AsciiLower(std::string_view text);

// Names of tables, fields, indexes and keywords: equal when they differ only
// in the case of ASCII letters.
bool SameName(std::string_view a, std::string_view b);

}  // namespace hollin
