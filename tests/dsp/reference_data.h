/*
 * Loads a reference text file into lists of tokens when constructed, then hands the records out in
 * file order. Callers loop until AtEnd, take a record with Next and convert its tokens with the
 * static helpers, which keep no state.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/coefficient_word.h"

// Reads the committed reference data of tests/dsp/reference (written by
// make_reference.py). Each record is one line of blank-separated tokens;
// lines starting with '#' are comments.
class ReferenceFile {
public:
    // A file that cannot be opened fails the running test but still yields an object, one with no
    // records and AtEnd true from the start.
    explicit ReferenceFile(const std::string& name)
    {
        const std::string path = Folder() + "/" + name;
        std::ifstream in(path);
        EXPECT_TRUE(in.is_open()) << "cannot open " << path;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream fields(line);
            std::vector<std::string> tokens;
            for (std::string t; fields >> t;)
                tokens.push_back(t);
            m_Lines.push_back(tokens);
        }
    }

    bool AtEnd() const { return m_Next >= m_Lines.size(); }
    // Throws std::out_of_range past the last record. The reference stays valid while the object
    // lives, as m_Lines is not changed after construction.
    const std::vector<std::string>& Next() { return m_Lines.at(m_Next++); }
    size_t LineCount() const { return m_Lines.size(); }

    // std::stod follows the current C locale, so values with a decimal point need a locale that
    // uses one.
    static double Number(const std::string& t) { return std::stod(t); }
    static CoefficientWord Word(const std::string& t)
    {
        return static_cast<CoefficientWord>(std::stoul(t, nullptr, 16));
    }
    // Reads five hexadecimal words from index first on; at() throws if the record is too short.
    static BiquadWords Words(const std::vector<std::string>& tokens, size_t first)
    {
        BiquadWords w{};
        for (size_t i = 0; i < 5; ++i)
            w[i] = Word(tokens.at(first + i));
        return w;
    }
    static std::vector<double> Numbers(const std::vector<std::string>& tokens)
    {
        std::vector<double> v;
        for (const std::string& t : tokens)
            v.push_back(Number(t));
        return v;
    }

private:
    // The source tree's copy: KPA_SOURCE_DIR when set, else beside this header.
    static std::string Folder()
    {
        // A variable that is set but empty counts as unset.
        if (const char* root = std::getenv("KPA_SOURCE_DIR"); root && *root)
            return std::string(root) + "/tests/dsp/reference";
        return (std::filesystem::path(__FILE__).parent_path() / "reference").string();
    }

    std::vector<std::vector<std::string>> m_Lines;
    size_t m_Next = 0;
};
