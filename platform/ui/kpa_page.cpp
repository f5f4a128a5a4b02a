/*
 * The message helpers test the stored main window pointer at each call, so a page built without
 * one starts forwarding once SetMainWindow has run. A refresh runs OnInitDialog again on the same
 * controls, so a page's handler must bear being repeated.
 */
#include "platform/ui/kpa_page.h"

// Any chip value other than 1 counts as the first chip: 2 gives 0.
CKpaPage::CKpaPage(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip)
    : CDialog(tpl), m_mainWindow(mainWindow), m_chip(chip == 1 ? 1 : 0)
{
}

int64_t CKpaPage::SendToMain(uint32_t message, int64_t wParam, int64_t lParam)
{
    return m_mainWindow ? SendKpaMessage(m_mainWindow, message, wParam, lParam) : 0;
}

int64_t CKpaPage::SendToMain(KpaMessage msg)
{
    return m_mainWindow ? SendKpaMessage(m_mainWindow, std::move(msg)) : 0;
}

void CKpaPage::PostToMain(uint32_t message, int64_t wParam, int64_t lParam)
{
    if (m_mainWindow)
        PostKpaMessage(m_mainWindow, message, wParam, lParam);
}

void CKpaPage::PostToMain(KpaMessage msg)
{
    if (m_mainWindow)
        PostKpaMessage(m_mainWindow, std::move(msg));
}

void CKpaPage::RefreshFromRegisters()
{
    RerunInitDialog();
}

void CKpaPage::OnTwoChipLayout(bool twoChip)
{
    for (int id : TwoChipControls())
        ShowItem(id, twoChip);
}
