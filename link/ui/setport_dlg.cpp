/*
 * Lets the user choose a serial port and its line settings and packs the choice into one text
 * separated by semicolons. The lists are filled from the constant tables in table order, so a row
 * number in a list is also an index into its table; OnInitDialog uses this to preselect rows and
 * OnOK to get the texts back. The caller fills m_strPortList before the dialog opens and reads
 * m_strPortInfo after IDOK.
 */
#include "link/ui/setport_dlg.h"

#include <string_view>

#include <QKeyEvent>

#include "link/device_manager.h"
#include "link/port_info.h"
#include "platform/user_notify.h"
#include "res/setport_template.h"

namespace {

constexpr const char* kBaudRates[] = {"300",   "600",   "1200",  "1800",   "2400",   "4800",   "7200",   "9600",
                                      "14400", "19200", "38400", "57600",  "115200", "230400", "460800", "921600"};
constexpr const char* kDataBits[] = {"4", "5", "6", "7", "8"};
constexpr const char* kParities[] = {"None", "Odd", "Even", "Mark", "Space"};
constexpr const char* kStopBits[] = {"1", "1.5", "2"};

template <size_t N>
int IndexOf(const char* const (&items)[N], std::string_view text)
{
    // Compares the characters, not the pointers, and gives -1 when the text is not in the table.
    for (size_t i = 0; i < N; ++i) {
        if (text == items[i])
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

CSetportDlg::CSetportDlg() : CDialog(kSetportTemplate)
{
    OnClicked(setport_ids::kOk, [this] { OnOK(); });
    OnClicked(setport_ids::kCancel, [this] { EndDialog(IDCANCEL); });
}

bool CSetportDlg::OnInitDialog()
{
    ComboResetContent(setport_ids::kPortList);
    int added = 0;
    for (const std::string& name : m_strPortList) {
        if (name.empty())
            break;
        ComboAddString(setport_ids::kPortList, name);
        ++added;
    }
    // Selects the last port added. With no ports this is -1, no selection, and OnOK then asks for
    // a port.
    ComboSetCurSel(setport_ids::kPortList, added - 1);

    for (const char* item : kBaudRates)
        ComboAddString(setport_ids::kBaudList, item);
    for (const char* item : kDataBits)
        ComboAddString(setport_ids::kDataBitsList, item);
    for (const char* item : kParities)
        ComboAddString(setport_ids::kParityList, item);
    for (const char* item : kStopBits)
        ComboAddString(setport_ids::kStopBitsList, item);

    // The TV shell runs at 115200 baud, the bridge at 38400.
    ComboSetCurSel(setport_ids::kBaudList, IndexOf(kBaudRates, g_OnBoardMode ? "115200" : "38400"));
    ComboSetCurSel(setport_ids::kDataBitsList, IndexOf(kDataBits, "8"));
    ComboSetCurSel(setport_ids::kParityList, 0);
    ComboSetCurSel(setport_ids::kStopBitsList, 0);
    ComboSetCurSel(setport_ids::kFlowControlList, 0);
    return true;
}

void CSetportDlg::OnOK()
{
    const int port = ComboGetCurSel(setport_ids::kPortList);
    if (port < 0) {
        NotifyUser("Select Port");
        return;
    }
    const int baud = ComboGetCurSel(setport_ids::kBaudList);
    const int dataBits = ComboGetCurSel(setport_ids::kDataBitsList);
    const int parity = ComboGetCurSel(setport_ids::kParityList);
    const int stopBits = ComboGetCurSel(setport_ids::kStopBitsList);
    // Baud rate and data bits go in as text, parity and stop bits as row numbers: 115200, 8, Even
    // and 2 stop bits give ";115200;8;2;2;" after the port name. Without a selection the first two
    // are left empty, since -1 must not index a table.
    m_strPortInfo = GetItemText(setport_ids::kPortList) + ";" + (baud >= 0 ? kBaudRates[baud] : "") + ";" +
                    (dataBits >= 0 ? kDataBits[dataBits] : "") + ";" + std::to_string(parity) + ";" +
                    std::to_string(stopBits) + ";";
    EndDialog(IDOK);
}

bool CSetportDlg::PreTranslateKey(int focusId, QKeyEvent* event)
{
    // A Windows dialog: Enter presses OK, Escape cancels.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Takes the same path as the OK button, so with no port selected the dialog stays open.
        OnOK();
        return true;
    case Qt::Key_Escape:
        EndDialog(IDCANCEL);
        return true;
    default:
        return false;
    }
}
