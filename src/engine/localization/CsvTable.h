// A reader for the comma-separated translation tables: a header row, then one row per key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CsvTable {
    std::vector<std::vector<std::string>> rows;  // the header row first
    // One line per problem found ("line 12: unterminated quote"); the rows before a problem that
    // stops the reading are kept.
    std::vector<std::string> problems;
};

// Reads RFC 4180 text: fields separated by commas, rows by LF or CRLF; a field in double quotes
// may hold commas, newlines and doubled quotes (""). A UTF-8 byte-order mark is skipped. A quote
// left open at the end of the text drops the row it started and is reported; a stray quote
// inside an unquoted field is kept as text.
CsvTable ParseCsv(std::string_view text);

}  // namespace engine
