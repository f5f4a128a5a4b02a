/*
 * Plays a USB bridge from the script in ScriptedBridges. Open picks a device and sets up its two
 * endpoints; BulkTransfer then records what is sent, hands out the queued answers and notes
 * whether the caller held the link's locks. The results live in the shared struct, so they outlast
 * the device object.
 */
#include "tests/support/scripted_cypress_device.h"

#include <algorithm>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "link/device_manager.h"

ScriptedCypressDevice::ScriptedCypressDevice(ScriptedBridges& bridges) : m_bridges(bridges)
{
    ++m_bridges.liveDevices;
}

ScriptedCypressDevice::~ScriptedCypressDevice()
{
    --m_bridges.liveDevices;
}

int ScriptedCypressDevice::DeviceCount()
{
    return static_cast<int>(m_bridges.opens.size());
}

bool ScriptedCypressDevice::Open(int index)
{
    // at() throws for an index outside the opens list.
    m_open = m_bridges.opens.at(index);
    m_bridges.openedIndex = m_open ? index : -1;
    // Bit 7 of a USB endpoint address gives the direction: 0x02 is an OUT endpoint, 0x86 an IN
    // endpoint.
    m_out = {0x02, m_bridges.maxPacketSize};
    m_in = {0x86, m_bridges.maxPacketSize};
    return m_open;
}

void ScriptedCypressDevice::Close()
{
    m_open = false;
    m_bridges.openedIndex = -1;
}

int ScriptedCypressDevice::BulkTransfer(const CUsbBulkEndPoint& endPoint, uint8_t* bytes, int length,
                                        std::chrono::milliseconds timeout)
{
    EXPECT_EQ(timeout, std::chrono::milliseconds(100));
    CDeviceManager& device = CDeviceManager::GetInstance();
    std::mutex& lock = device.TransferLock();
    // try_lock is undefined on a thread that already owns the std::mutex, so another thread tries
    // it and get() waits for the result. The |= keeps a single unlocked transfer on record.
    m_bridges.lockFreeDuringTransfer |= std::async(std::launch::async, [&lock] {
                                            if (!lock.try_lock())
                                                return false;
                                            lock.unlock();
                                            return true;
                                        }).get();
    m_bridges.frameFreeDuringTransfer |= !device.FrameLock().IsHeldByThisThread();
    // A forced result returns before anything is recorded, so a failed send leaves no entry in
    // sent.
    if (m_bridges.failWith != 0)
        return m_bridges.failWith;
    if (endPoint.address == m_out.address) {
        m_bridges.sent.emplace_back(bytes, bytes + length);
        return length;
    }
    m_bridges.inRequests.push_back(length);
    if (m_bridges.answers.empty())
        return 0;
    std::vector<uint8_t> answer = m_bridges.answers.front();
    m_bridges.answers.pop_front();
    // The answer is used up whole: if 10 bytes are requested of a 64-byte answer, 10 are copied
    // and the other 54 are dropped.
    const int count = std::min<int>(length, static_cast<int>(answer.size()));
    std::copy(answer.begin(), answer.begin() + count, bytes);
    return count;
}
