/*
 * Fills the About box from its template and ends it on OK. The constructor registers the icon
 * resource, because the pixmap path in OnInitDialog can be resolved only after that.
 */
#include "app/ui/about_dlg.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "res/main_window_template.h"

void LoadAppIcons()
{
    Q_INIT_RESOURCE(kpa_cp);
}

CAboutDlg::CAboutDlg() : CDialog(kAboutTemplate)
{
    LoadAppIcons();
    OnClicked(IDOK, [this] { EndDialog(IDOK); });
}

bool CAboutDlg::OnInitDialog()
{
    SetWindowText("KR44-5390F-A Information");
    SetItemText(1491, "KR44-5390F-A, \nversion. 1.0");
    if (auto* icon = qobject_cast<QLabel*>(GetControl(1400)))
        icon->setPixmap(QPixmap(QStringLiteral(":/kpa_cp/icon173.png")));
    GetWindow()->setFixedSize(310, 180);
    return true;
}

bool CAboutDlg::CreateBox(QWidget* owner)
{
    return Create(owner, true);
}
