#pragma once

#include "link/device_manager.h"

// Switches the link to On Board mode with Local Echo for a test's lifetime and puts
// both flags back afterwards.
class COnBoardModeScope {
public:
    COnBoardModeScope() : m_savedMode(g_OnBoardMode.load()), m_savedEcho(g_LocalEcho.load())
    {
        g_OnBoardMode = 1;
        g_LocalEcho = 1;
    }
    ~COnBoardModeScope()
    {
        g_OnBoardMode = m_savedMode;
        g_LocalEcho = m_savedEcho;
    }
    COnBoardModeScope(const COnBoardModeScope&) = delete;
    COnBoardModeScope& operator=(const COnBoardModeScope&) = delete;

private:
    int m_savedMode;
    int m_savedEcho;
};
