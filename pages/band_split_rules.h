#pragma once

#include <string_view>

// The number rules of the band-split pages. Pure functions.

// Frequencies typed into the edits reach 50000 Hz; the sliders 10 to 20000 Hz
// (position = 20000 - frequency, 0 to 19990).
constexpr int kSplitTypedMaxHz = 50000;
constexpr int kSplitSliderTopHz = 20000;
constexpr int kSplitSliderMaxPosition = 19990;

// The frequency a design and a marker use for an edit's text: its integer value
// within 0..50000, taken before any 16-bit conversion, so that a file's 70000
// cannot wrap to 4464 nor a negative value to 65000-odd. The design raises it
// to its own lowest frequency.
int SplitFrequencyOfText(std::string_view text);

// The slider position that shows frequency f, kept on the slider.
int SplitSliderPosition(int f);

// The marker's x pixel for frequency f: 65 + 4 i at graph point i, the first
// point at or above f, less up to 4 pixels between points. At the last point
// the step before it sets the scale; above 50000 Hz the marker stays at the
// right end and below 20 Hz it never leaves the window's left edge.
int SplitMarkerX(int f);
