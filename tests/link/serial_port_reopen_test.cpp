#include "link/serial_port_handle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/sim/bridge_sim.h"

namespace {

// The Main page closes and reopens its port every time it is shown. This must
// work for a normal user too: a tty left exclusive would refuse the reopen.
TEST(SerialPortReopen, ClosesAndReopensItsOwnPty)
{
    CBridgeSim sim;
    ASSERT_TRUE(sim.IsRunning());
    CSerialPortHandle port;
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(port.Open(sim.SlavePath(), 38400, 0, 8, 0), 1) << round;
        EXPECT_TRUE(port.IsOpen());
        EXPECT_TRUE(sim.IsExclusive());
        port.Close();
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(sim.IsExclusive());
        int plain = ::open(sim.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(plain, 0) << "tty left exclusive";
        if (plain >= 0)
            ::close(plain);
    }
    // Reopening an open port closes it first and takes the new settings.
    ASSERT_EQ(port.Open(sim.SlavePath(), 9600, 0, 8, 0), 1);
    ASSERT_EQ(port.Open(sim.SlavePath(), 115200, 0, 8, 0), 1);
    EXPECT_EQ(sim.LineSpeed(), 115200);
}

}  // namespace
