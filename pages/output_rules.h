#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The register fields, texts and status reads of the Output pages. Every text is
// C-formatted.

struct RegisterField {
    uint8_t reg;
    int width;
    int shift;
};

inline constexpr RegisterField kHoldTimeField{0x38, 3, 0};
inline constexpr RegisterField kRestoreThdField{0x38, 3, 3};
inline constexpr RegisterField kIntervalRatioField{0x38, 2, 6};
inline constexpr RegisterField kMpwField{0x41, 2, 0};
inline constexpr RegisterField kPortFields[4] = {{0x3E, 3, 0}, {0x3E, 3, 3}, {0x3F, 3, 0}, {0x3F, 3, 3}};
inline constexpr RegisterField kDetectChannelField{0x2E, 2, 0};
inline constexpr RegisterField kDetectPositionField{0x2E, 1, 4};
inline constexpr RegisterField kOutputModeField{0x43, 2, 0};
inline constexpr RegisterField kSwitchingField{0x34, 2, 0};
inline constexpr RegisterField kMaskField{0x35, 2, 0};
inline constexpr RegisterField kMonitorFields[2] = {{0x76, 4, 0}, {0x76, 4, 4}};
inline constexpr RegisterField kPfcField{0x68, 4, 0};
inline constexpr RegisterField kPpcField{0x68, 4, 4};

inline constexpr uint8_t kMlpReg = 0x44;
inline constexpr uint8_t kWckReg = 0x3D;
inline constexpr uint8_t kWckOn = 0x80;
inline constexpr uint8_t kMeterReg = 0x2F;
inline constexpr uint8_t kSystemErrorReg = 0x75;
// Slider tops: position = top - value.
inline constexpr int kPfcTop = 9;
inline constexpr int kPpcTop = 12;
inline constexpr int kMlpTop = 127;
// "PWM Mask" writes 0 for "High" and 2 for "Low".
inline constexpr int kMaskLow = 2;

constexpr int FieldOf(const RegisterField& field, uint8_t value)
{
    return (value >> field.shift) & ((1 << field.width) - 1);
}

// The monitor signal codes, in the order of the radios.
inline constexpr int kMonitorCodes[7] = {0, 1, 2, 3, 4, 7, 15};
// The radio of a monitor code, -1 for a code without one.
int MonitorIndex(int code);

// The PWM phase of a PFC and a PPC value, "%3.2f" degrees.
std::string PwmPhaseText(int pfc, int ppc);
// The power meter's level text of a level byte, "%3.2f" dBFS, and its bar (0-100).
std::string MeterLevelText(uint8_t level);
int MeterProgress(uint8_t level);

// Reads one byte register of a chip over the open link: the data of an A1 01
// reply, or nothing when no such reply came (On Board mode, a time-out, another
// answer).
std::optional<uint8_t> ReadRegisterByte(uint8_t slave, uint8_t reg);
