#pragma once

#include "dsp/unit_bq.h"
#include "platform/ui/qt_dialog.h"

class CMessageTarget;

// One band editor of the pattern filter page (template 111), which is at the same
// time the band it edits. It shows the band (ShowUnit), takes the user's values
// back on Enter, Escape or a type choice (ReadUnit) and then asks its parent to
// recompute (WM_KPA_PATTERN_RECOMPUTE); the band's words change only when the
// parent calls Compute. While "Lock" is ticked the band cannot be edited, and the
// page neither drags nor selects its marker.
class UnitBQDlg : public CDialog, public UnitBQ {
public:
    explicit UnitBQDlg(CMessageTarget* parent = nullptr);

    void SetParentTarget(CMessageTarget* parent) { m_pParent = parent; }
    void ShowUnit();
    void ReadUnit();
    // The "Lock" box as it stands (not the lock flag); 0 without a window.
    int IsLocked() const override;

    int m_nLock = 0;

protected:
    bool OnInitDialog() override;
    bool PreTranslateKey(int focusId, QKeyEvent* event) override;

private:
    void ReadAndRecompute();
    void EnableEditing();

    CMessageTarget* m_pParent;
};
