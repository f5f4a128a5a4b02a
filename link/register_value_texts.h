#pragma once

#include <string>

// The texts the pages show for register values. The register descriptions in the
// settings files use the same texts, so a saved comment reads as the page did.

// Gain of an even mixer code (registers 0x03-0x06 without their polarity bit):
// "-150 dB" for 0, "%2.1f dB" for 1 to 127, an empty text for anything else.
std::string MixerGainText(int code);

// Master volume level of the master byte (0x0C) and the fine byte (0x16), with
// its " dB"; "-295.000 dB" for a master byte of 3 or below.
std::string MasterVolumeText(int master, int fine);

// Channel volume level of 0x17 or 0x18, with its " dB"; "-295.0 dB" for 0.
std::string ChannelVolumeText(int value);

// RS detector period of a band (0x25, 0x4D, 0x4E, 0x4F), with its " ms".
std::string RsPeriodText(int value);

// RS threshold table mapping (0x2D), without unit.
std::string ThresholdMappingText(int value);
