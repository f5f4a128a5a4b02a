#pragma once

// The main window's control ids (template 102), apart from its table so that code
// which has a table of the same name of its own can still name them.
namespace main_window_ids {
constexpr int kSlaveAddress = 1001;
constexpr int kManualAddress = 1002;
constexpr int kManualData = 1003;
constexpr int kReadAddress = 1004;
constexpr int kReadData = 1005;
constexpr int kWordAddress = 1006;
constexpr int kWordData = 1007;
constexpr int kWordReadAddress = 1008;
constexpr int kWordReadData = 1009;
constexpr int kShowLog = 1010;
constexpr int kSaveStatus = 1011;
constexpr int kLoadStatus = 1012;
constexpr int kConnect = 1013;
constexpr int kProgress = 1014;
constexpr int kRegisterStatus = 1016;
constexpr int kValueStatus = 1017;
constexpr int kStatus = 1018;
constexpr int kSendManual = 1019;
constexpr int kSendRead = 1020;
constexpr int kSendWord = 1021;
constexpr int kSendWordRead = 1022;
constexpr int kSaveSlot1 = 1023;
constexpr int kSaveSlot2 = 1024;
constexpr int kLoadSlot1 = 1025;
constexpr int kLoadSlot2 = 1026;
constexpr int kSaveWfSlot1 = 1027;
constexpr int kSaveWfSlot2 = 1028;
constexpr int kLoadWfSlot1 = 1029;
constexpr int kLoadWfSlot2 = 1030;
constexpr int kDownSlot1 = 1031;
constexpr int kDownSlot2 = 1032;
constexpr int kTabRow0 = 1000;
constexpr int kTabRow1 = 1015;
constexpr int kTabRow2 = 1033;
constexpr int kShowTwoWay = 1035;
constexpr int kTwoWaySave = 1037;
constexpr int kIncludeDrc = 1345;
}  // namespace main_window_ids
