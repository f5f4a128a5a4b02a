#pragma once

// The section and key names of the registry profile, as the Windows tool named
// them; every reader and writer of the profile uses these.
namespace profile_keys {

inline constexpr const char* kMainSection = "KPA_CPDlg";
inline constexpr const char* kInterface = "Interface";
inline constexpr const char* kPortInfo = "PortInfo";
inline constexpr const char* kSlaveAddress = "Slave address";
inline constexpr const char* kSlaveAddress0 = "Slave address0";
inline constexpr const char* kSlaveAddress1 = "Slave address1";
inline constexpr const char* kCountryType = "CountryType";
inline constexpr const char* kBqXmlFilename = "BqXmlFilename";
inline constexpr const char* kAmpType = "AmpType";
inline constexpr const char* kReadbackFilePath = "ReadbackFilePath";
// The approval document dialog reads these and never writes them.
inline constexpr const char* kRqUtilEvent = "RQ_UTIL_EVENT";
inline constexpr const char* kRqUtilGrade = "RQ_UTIL_GRADE";
inline constexpr const char* kApprovalFilePath = "ApprovalFilePath";

// The Volume pages' folder of configuration files, one section per chip.
inline constexpr const char* kVolumeSection = "Volume";
inline constexpr const char* kVolumeSectionChip2 = "Volume #2";
inline constexpr const char* kBrowseConfigFile = "Browse config file";

// Our own: COM names mapped to device paths ("COM12=/dev/ttyUSB7").
inline constexpr const char* kPortsSection = "Ports";
// Our own: the VID:PID pairs of the Cypress bridges ("Device1=04B4:1004").
inline constexpr const char* kCypressSection = "Cypress USB";

}  // namespace profile_keys
