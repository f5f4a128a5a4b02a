#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/files/outside_tools.h"

// The workbooks as outside tools see them: xmllint (libxml2-utils) for
// well-formedness, Python's xml.etree (tests/files/py/read_workbook.py) for the
// sheets and their text cells.

struct WorkbookSheet {
    std::string name;
    std::vector<std::vector<std::string>> rows;
};

// True when xmllint finds the file well-formed; its complaint goes to the log.
inline bool IsWellFormedXml(const std::string& path)
{
    const std::string complaint = export_test::XmllintComplaint(path);
    EXPECT_EQ(complaint, "");
    return complaint.empty();
}

// Every sheet with its rows and cells, as Python reads them.
inline std::vector<WorkbookSheet> ReadWorkbook(const std::string& path)
{
    const std::string command = "/usr/bin/python3 " +
        export_test::Quoted(export_test::SourceDir() + "/tests/files/py/read_workbook.py") + " " +
        export_test::Quoted(path) + " 2>&1";
    std::string output;
    EXPECT_EQ(export_test::RunCommand(command, &output), 0) << command << "\n" << output;
    std::vector<WorkbookSheet> sheets;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\x1f');)
            fields.push_back(field);
        // getline drops a last empty field.
        if (!line.empty() && line.back() == '\x1f')
            fields.emplace_back();
        if (fields.empty())
            continue;
        if (fields[0] == "sheet" && fields.size() == 2) {
            sheets.push_back({fields[1], {}});
        } else if (fields[0] == "row" && !sheets.empty()) {
            sheets.back().rows.emplace_back(fields.begin() + 1, fields.end());
        } else {
            ADD_FAILURE() << "unexpected reader output: " << line;
        }
    }
    return sheets;
}
