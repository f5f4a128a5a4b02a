#pragma once

#include "link/serial_port_handle.h"
#include "platform/instance_lock.h"

// The application: the one COM port object, the single-instance check and the
// modal run of the main window.
class CKPA_CPApp {
public:
    // The name of the single-instance lock, as the Windows tool named its mutex.
    static constexpr const char* kInstanceName = "KR44-5390F-A";
    // The folder of the profile under the configuration home.
    static constexpr const char* kProfileKey = "Orvexa";

    CKPA_CPApp() = default;
    CKPA_CPApp(const CKPA_CPApp&) = delete;
    CKPA_CPApp& operator=(const CKPA_CPApp&) = delete;

    // Runs the program: returns at once, silently, when another instance holds the
    // lock; says why in a message box when the lock cannot be taken at all (the exit
    // code is then 1); otherwise runs the main window until it is closed. Always
    // false, as the framework's InitInstance returned to end the process.
    bool InitInstance();
    // The process's exit status after InitInstance.
    int ExitCode() const { return m_exitCode; }
    bool OwnsInstanceLock() const { return m_instanceLock.IsHeld(); }
    CSerialPortHandle& SerialPort() { return m_serialPort; }

private:
    CSerialPortHandle m_serialPort;
    CInstanceLock m_instanceLock;
    int m_exitCode = 0;
};
