#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/block_on_board_readback.h"

// The window messages between pages, graph windows, the log window, the download
// worker and the main window, with their Windows numbers (WM_USER + n), and the
// sub-commands of WM_KPA_MAIN_COMMAND.
constexpr uint32_t WM_USER = 0x400;

constexpr uint32_t WM_KPA_REGISTER_LOG = 0x401;
constexpr uint32_t WM_KPA_WRITE_BIQUAD = 0x402;
constexpr uint32_t WM_KPA_SHOW_DRC_EDITOR = 0x403;
constexpr uint32_t WM_KPA_MAIN_COMMAND = 0x405;
constexpr uint32_t WM_KPA_MAIN_WINDOW_MOVED = 0x406;
constexpr uint32_t WM_KPA_START_DOWNLOAD = 0x407;
constexpr uint32_t WM_KPA_WRITE_BIQUAD_WF = 0x408;
constexpr uint32_t WM_KPA_SHOW_DRC_EDITOR_WF = 0x409;
constexpr uint32_t WM_KPA_CHANNEL_OFFSET = 0x40A;
constexpr uint32_t WM_KPA_VOLUME_LINK = 0x40B;
constexpr uint32_t WM_KPA_LINKED_VOLUME = 0x40C;
constexpr uint32_t WM_KPA_PRESCALER_LINK = 0x427;
constexpr uint32_t WM_KPA_LINKED_PRESCALER = 0x428;
constexpr uint32_t WM_KPA_SAVE_CHIP_STATUS = 0x432;
constexpr uint32_t WM_KPA_LOAD_CHIP_STATUS = 0x433;
constexpr uint32_t WM_KPA_EXPORT_C_HEADER = 0x436;
constexpr uint32_t WM_KPA_SET_CONTROL_MODE = 0x437;
constexpr uint32_t WM_KPA_READBACK_RESULT = 0x43B;
constexpr uint32_t WM_KPA_START_READBACK = 0x43C;
constexpr uint32_t WM_KPA_READBACK_DONE = 0x43E;
constexpr uint32_t WM_KPA_READBACK_PROGRESS = 0x43F;
constexpr uint32_t WM_KPA_READBACK_END = 0x440;
constexpr uint32_t WM_KPA_SEND_SHELL = 0x441;
constexpr uint32_t WM_KPA_SHELL_PROMPT = 0x442;
constexpr uint32_t WM_KPA_COMPARE_STATUS = 0x443;
constexpr uint32_t WM_KPA_SNAPSHOT_READBACK = 0x444;
constexpr uint32_t WM_KPA_READBACK_IDLE = 0x445;
constexpr uint32_t WM_KPA_RESET_CHIP = 0x446;
constexpr uint32_t WM_KPA_APPROVAL_WRITTEN = 0x447;
constexpr uint32_t WM_KPA_SAVE_COEFF_CFG = 0x448;
constexpr uint32_t WM_KPA_LOAD_COEFF_CFG = 0x449;
constexpr uint32_t WM_KPA_AMP_TYPE_CHANGED = 0x44A;
constexpr uint32_t WM_KPA_PATTERN_RECOMPUTE = 0x44B;
constexpr uint32_t WM_KPA_PATTERN_MARKER_DRAG = 0x44C;
constexpr uint32_t WM_KPA_PATTERN_SELECT_BAND = 0x44D;
constexpr uint32_t WM_KPA_PATTERN_REDRAW = 0x44E;
constexpr uint32_t WM_KPA_APPROVAL_LOADED = 0x44F;
constexpr uint32_t WM_KPA_SAVE_XML = 0x450;
constexpr uint32_t WM_KPA_GRAPH_MARKER_DRAG = 0x451;
constexpr uint32_t WM_KPA_GRAPH_MARKER_SELECT = 0x452;

// Sub-commands of WM_KPA_MAIN_COMMAND (wParam).
constexpr int KPA_CMD_TWO_CHIP_LAYOUT = 0;
constexpr int KPA_CMD_SELECT_INPUT_PORT = 1;
constexpr int KPA_CMD_SELECT_MIXER = 2;
constexpr int KPA_CMD_SELECT_PREPROCESSOR = 3;
constexpr int KPA_CMD_SELECT_VOLUME = 4;
constexpr int KPA_CMD_SELECT_OUTPUT_PORT = 5;
constexpr int KPA_CMD_SELECT_DRC = 6;
constexpr int KPA_CMD_PROGRESS = 7;
constexpr int KPA_CMD_BQ1_CHANGED = 15;
constexpr int KPA_CMD_BQ1_CHANGED_WF = 16;
constexpr int KPA_CMD_SAVE_SPEC = 17;
constexpr int KPA_CMD_SAVE_SPEC_WF = 18;
constexpr int KPA_CMD_UPDATE_TWO_WAY = 19;
constexpr int KPA_CMD_EQ_ENABLE = 20;

// wParam of WM_KPA_MAIN_WINDOW_MOVED when the system move command starts.
constexpr int64_t KPA_SC_MOVE = 0xF010;

// A point or rectangle carried by value in a message payload.
struct KpaPoint {
    int x = 0;
    int y = 0;
};
struct KpaRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What a message carries besides its numbers and text. A closed set, so that a
// receiver asks for the type its message carries (std::get_if) and gets null,
// not a wrong reinterpretation, when the sender put in something else.
using KpaPayload = std::variant<std::monostate, KpaPoint, KpaRect, BlockOnBoardReadback>;

// One message. Whatever the Windows message carried by pointer travels here by
// value: texts in `text` (UTF-8), points, rectangles and readback blocks in
// `payload`, so a queued message never points into its sender's memory.
struct KpaMessage {
    uint32_t message = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
    std::string text;
    KpaPayload payload;
};
