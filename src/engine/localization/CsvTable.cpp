// A reader for the comma-separated translation tables.
#include "engine/localization/CsvTable.h"

namespace engine {

CsvTable ParseCsv(std::string_view text) {
    CsvTable table;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    std::vector<std::string> row;
    std::string field;
    bool quoted = false;       // inside a quoted field
    bool fieldQuoted = false;  // the current field began with a quote
    int line = 1, rowLine = 1;
    auto endField = [&] {
        row.push_back(std::move(field));
        field.clear();
        fieldQuoted = false;
    };
    auto endRow = [&] {
        endField();
        // A blank line is no row.
        if (!(row.size() == 1 && row[0].empty())) table.rows.push_back(std::move(row));
        row.clear();
    };

    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        switch (c) {
            case '"':
                if (field.empty() && !fieldQuoted) {
                    quoted = fieldQuoted = true;
                } else {
                    field += c;  // a quote in the middle of plain text is just a character
                }
                break;
            case ',':
                endField();
                break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') break;  // CRLF: the LF ends it
                field += c;
                break;
            case '\n':
                endRow();
                rowLine = ++line;
                break;
            default:
                field += c;
        }
    }
    if (quoted) {
        table.problems.push_back(
            "line " + std::to_string(rowLine) +
            ": a quoted field is never closed; the rest of the file is skipped");
        return table;
    }
    if (!field.empty() || !row.empty() || fieldQuoted) endRow();
    return table;
}

}  // namespace engine
