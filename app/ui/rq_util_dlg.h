#pragma once

#include <string>

#include "app/approval_document.h"
#include "platform/ui/kpa_page.h"

// The approval document dialog (template 108): gathers the data of a TV model's
// sound-quality approval document, proposes its file name, lets the user choose a
// document file to write or to load, and tells the main window
// (WM_KPA_APPROVAL_WRITTEN, WM_KPA_APPROVAL_LOADED). The main window holds one for
// its whole life and never creates its window; everything the dialog does needs a
// window made as a child of the main window. The document itself is neither
// written nor read here.
class RQ_UtilDlg : public CKpaPage {
public:
    explicit RQ_UtilDlg(CMessageTarget* mainWindow = nullptr);

    // Button 1588 "승인서 작성": choose the file to write, make room for it, post
    // WM_KPA_APPROVAL_WRITTEN.
    void OnWriteDocument();
    // Button 1611 "승인서 Load": choose the file to load, post WM_KPA_APPROVAL_LOADED.
    void OnLoadDocument();

    // The proposed file name from the model, the chassis, the event list's text
    // and the date (app/approval_document.h).
    std::string DefaultDocumentName() const;

    const ApprovalDocument& Document() const { return m_doc; }
    bool IsInitialized() const { return m_bInitialized != 0; }

protected:
    bool OnInitDialog() override;
    bool OnWindowEvent(QEvent* event) override;
    bool PreTranslateKey(int focusId, QKeyEvent* event) override;

private:
    void OnShowWindow();
    void OnPaint();

    ApprovalDocument m_doc;
    int m_bInitialized = 0;
};
