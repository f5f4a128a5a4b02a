#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/recording_host.h"

// Puts the device manager back to its start-up state: link closed, serial
// interface, no main window host, no application port, transfers not suppressed.
// The one place where tests reach into the device manager's members.
void ResetDeviceManagerState();

// Puts every piece of program-wide state back to its start-up values: the shared
// globals, the register images and slave addresses, the link mode flags, the COM
// port profile lookup, the atomic-write fault hook and the device manager.
void ResetProgramState();

// One test's program state. On construction and again on destruction it resets
// the program state; for its lifetime it
// - points XDG_CONFIG_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR into a fresh
//   temporary folder (removed at the end) and unsets KPA_COM_PORTS,
// - installs a RecordingHost as the user-notify sink (Notices()),
// and restores the environment it found. Make it the first member of a fixture,
// so that it outlives everything the test builds.
class CProgramStateScope {
public:
    CProgramStateScope();
    ~CProgramStateScope();
    CProgramStateScope(const CProgramStateScope&) = delete;
    CProgramStateScope& operator=(const CProgramStateScope&) = delete;

    // The temporary folder, and a path in it.
    const std::string& Folder() const { return m_folder; }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    // What the code told the user while no main window was the sink.
    RecordingHost& Notices() { return m_notices; }

private:
    void SetEnv(const char* name, const std::string& value);
    void UnsetEnv(const char* name);

    std::string m_folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnv;
    RecordingHost m_notices;
};
