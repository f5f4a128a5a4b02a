/*
 * Runs one band editor, copying values between its controls and the band it inherits. Enter,
 * Escape and a type choice go through ReadAndRecompute, which reads the controls before it
 * notifies the parent, so the parent recomputes with the new values. IsLocked reads the box
 * itself, while m_nLock, copied from the box on a click or a read, decides which controls are
 * enabled.
 */
#include "filter/ui/unit_bq_dlg.h"

#include <QKeyEvent>

#include "platform/c_format.h"
#include "platform/kpa_messages.h"
#include "platform/ui/qt_message_hub.h"
#include "res/filter_design_template.h"
#include "res/unit_bq_template.h"

using namespace unit_bq_ids;

namespace {

constexpr int kEditLimit = 5;

}  // namespace

UnitBQDlg::UnitBQDlg(CMessageTarget* parent) : CDialog(kUnitBqTemplate), m_pParent(parent)
{
    OnSelChange(kType, [this](int) { ReadAndRecompute(); });
    OnClicked(kLock, [this] {
        m_nLock = GetCheck(kLock) ? 1 : 0;
        EnableEditing();
    });
}

bool UnitBQDlg::OnInitDialog()
{
    for (const char* name : kBiquadTypeItems)
        ComboAddString(kType, name);
    ComboSetCurSel(kType, 0);
    for (int edit : {kFc, kGain, kQ})
        LimitText(edit, kEditLimit);
    SetItemText(kFc, "20");
    SetItemText(kGain, "1.0");
    SetItemText(kQ, "0.7");
    return true;
}

void UnitBQDlg::ShowUnit()
{
    ComboSetCurSel(kType, m_Type);
    SetItemText(kFc, StrPrintf("%d", m_Fc));
    SetItemText(kGain, StrPrintf("%.2f", GetGain()));
    // Two decimals are shown, so a later ReadUnit takes back the rounded value: a Q of 0.707
    // becomes 0.71.
    SetItemText(kQ, StrPrintf("%.2f", m_Q));
    // Which controls are enabled follows the box only when the user clicks it.
    SetCheck(kLock, m_nLock != 0);
    RedrawWindow();
}

void UnitBQDlg::ReadUnit()
{
    m_Type = static_cast<uint8_t>(ComboGetCurSel(kType));
    m_Fc = ParseDecimalInt(GetItemText(kFc));
    m_Gain = ParseDouble(GetItemText(kGain));
    m_Q = ParseDouble(GetItemText(kQ));
    m_Changed = 1;
    m_nLock = GetCheck(kLock) ? 1 : 0;
    EnableEditing();
}

int UnitBQDlg::IsLocked() const
{
    return GetCheck(kLock) ? 1 : 0;
}

void UnitBQDlg::EnableEditing()
{
    for (int id : {kType, kFc, kGain, kQ})
        EnableItem(id, m_nLock == 0);
}

void UnitBQDlg::ReadAndRecompute()
{
    ReadUnit();
    if (m_pParent)
        SendKpaMessage(m_pParent, WM_KPA_PATTERN_RECOMPUTE, 0, 0);
}

// Returning true swallows the key. In the Fc edit this happens to keys that give a printable
// non-digit, so Backspace and the arrows still work.
bool UnitBQDlg::PreTranslateKey(int focusId, QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        ReadAndRecompute();
        // The dialog's own Enter and Escape handling does nothing: an editor never closes.
        return true;
    }
    // The Fc edit takes digits only.
    if (focusId == kFc && !(key >= Qt::Key_0 && key <= Qt::Key_9))
        return !event->text().isEmpty() && event->text().at(0).isPrint();
    return false;
}
