#pragma once

#include <cstdint>
#include <string>

// The numbers behind a Filter Design page's band editing: where a band's marker
// sits on the graph, what a dragged marker means, how the arrow keys step a band
// and how a typed Fc is taken over. Pure functions of the fixed frequency table.

constexpr int kMinBandFcHz = 20;
constexpr int kMaxBandFcHz = 50000;
// Arrow keys move a band's gain only inside these limits (tested before the step).
constexpr double kArrowGainTop = 14.0;
constexpr double kArrowGainBottom = -18.0;
constexpr double kArrowGainStep = 0.1;

// Pixels per graph frequency point: 8.0 for graph size 1 ("x1.5") and 2 ("Ex"),
// 5.75 for size 0 ("x1").
double MarkerPointStep(int graphSize);

// The marker's x for an Fc: Fc is clamped to 20..50000 first; an Fc between two
// table points lies left of the upper point by its fraction of the interval.
int MarkerX(int fcHz, int graphSize);
// The marker's height above the zero line: trunc(grid x gain / 2).
int MarkerY(double gainDb, int gridStep);

// A dragged marker's position as the band's new Fc (a table point) and gain.
struct MarkerDragValue {
    int fcHz = kMinBandFcHz;
    double gainDb = 0.0;
};
MarkerDragValue MarkerDragToBand(int x, int y, int graphSize, int gridStep);

// The Fc after a right / left arrow from the Fc shown (taken as 16 bits); false
// when the key changes nothing (at 50000 or above, at 20 or below).
bool ArrowRightFc(int shownFc, int& newFc);
bool ArrowLeftFc(int shownFc, int& newFc);
// The gain after an up / down arrow; false at the limit.
bool ArrowUpGain(double gainDb, double& newGain);
bool ArrowDownGain(double gainDb, double& newGain);

// An Fc text taken over into a band: the value clamped to 20..50000, and the
// text the edit must show instead when it was clamped (empty when it stays).
struct CommittedFc {
    int fcHz = kMinBandFcHz;
    std::string replacementText;
};
CommittedFc CommitFcText(const std::string& text);

// The label of an APEQ threshold slider position: "12.0 dB" at 0, "0 dB" at 40,
// "-57.0 dB" at 127, empty at 128 and above.
std::string ThresholdLabel(int position);
