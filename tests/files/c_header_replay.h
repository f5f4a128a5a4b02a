#pragma once

// What the C header tests expect of a header: the registers of its word
// sections and the tables its Init hands to the writers, as the replay of
// export_test::ReplayCHeader prints them, from the numbers of the sections'
// tables.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "files/chip_export_values.h"
#include "platform/c_format.h"

namespace c_header_test {

using Entries = std::vector<std::pair<int, uint32_t>>;

// The registers of the word sections as the Part numbers them.
inline std::vector<int> Registers(std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<int> regs;
    for (const auto& [first, last] : ranges) {
        for (int r = first; r <= last; ++r)
            regs.push_back(r);
    }
    return regs;
}
inline const std::vector<int> kSplitRegisters = Registers({{0x32, 0x4F}});
inline const std::vector<int> kBiquadRegisters = Registers({{0x00, 0x31}, {0x5C, 0x79}});
inline const std::vector<int> kApeqRegisters = Registers({{0x00, 0x17}, {0x1F, 0x24}});

inline std::vector<uint32_t> AllSplitWords(const ChipExportValues& v)
{
    std::vector<uint32_t> words;
    for (const auto& filter : v.splitWords) {
        for (const auto& section : filter)
            words.insert(words.end(), section.begin(), section.end());
    }
    return words;
}

inline std::vector<uint32_t> AllBiquadWords(const ChipExportValues& v)
{
    std::vector<uint32_t> words;
    for (const auto& band : v.biquadWords)
        words.insert(words.end(), band.begin(), band.end());
    return words;
}

// One table as the replay prints it.
inline std::string Table(int width, const Entries& entries)
{
    std::string text = StrPrintf("%d %zu\n", width, entries.size());
    for (const auto& [reg, value] : entries)
        text += width == 1 ? StrPrintf("%02X %02X\n", reg, value) : StrPrintf("%02X %08X\n", reg, value);
    return text;
}

inline Entries Words(const std::vector<int>& regs, const std::vector<uint32_t>& words)
{
    Entries out;
    for (size_t i = 0; i < regs.size(); ++i)
        out.emplace_back(regs[i], words[i]);
    return out;
}

// The registers, each with its byte in v.
inline Entries Bytes(const ChipExportValues& v, std::initializer_list<int> regs)
{
    Entries out;
    for (int r : regs)
        out.emplace_back(r, v.registers[r]);
    return out;
}

inline Entries Join(Entries head, const Entries& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The nine tables Init hands over, in order, for the values and the parallel
// BTL flag.
inline std::string ExpectedReplay(const ChipExportValues& v, bool parallelBtl)
{
    return Table(1, Join(Join({{0x0B, 0x01}}, Bytes(v, {0x02})), {{0x33, 0x03}, {0x7E, 0x03}})) +
           Table(4, Words(kSplitRegisters, AllSplitWords(v))) +
           Table(1, Join(Join({{0x7E, 0x00}, {0x33, 0x00}}, Bytes(v, {0x20, 0x21, 0x22, 0x23, 0x26, 0x27, 0x2A, 0x2B,
                                                                      0x29, 0x2C, 0x17, 0x18, 0x43, 0x3C})),
                         {{0x33, 0x03}, {0x7E, 0x03}})) +
           Table(4, Words(kBiquadRegisters, AllBiquadWords(v))) + Table(1, {{0x7E, 0x08}}) +
           Table(4, Words(kApeqRegisters, std::vector<uint32_t>(v.apeqWords.begin(), v.apeqWords.end()))) +
           Table(1, Join({{0x7E, 0x00}, {0x33, 0x00}},
                         Bytes(v, {0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14,
                                   0x15, 0x68, 0x38, 0x41, 0x24, 0x25, 0x4D, 0x4E, 0x4F, 0x2D, 0x07}))) +
           Table(1, parallelBtl ? Bytes(v, {0x03, 0x04, 0x05, 0x06, 0x3E, 0x3F}) : Entries{}) +
           Table(1, Join(Bytes(v, {0x3D, 0x0C, 0x16}), {{0x35, 0x04}, {0x34, 0x00}, {0x33, 0x00}}));
}

}  // namespace c_header_test
