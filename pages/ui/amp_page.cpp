#include "pages/ui/amp_page.h"

#include <algorithm>

#include <QKeyEvent>

#include "link/device_manager.h"
#include "link/register_images.h"
#include "state/shared_state.h"

CAmpPage::CAmpPage(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip, int markId)
    : CKpaPage(tpl, mainWindow, chip), m_markId(markId)
{
}

CAmpPage::~CAmpPage()
{
    // The window goes while the slider maps and the wheel filter still exist; members are
    // destroyed only after this body.
    DestroyWindow();
}

uint8_t CAmpPage::Slave() const
{
    return g_SlaveAddress[Chip()];
}

std::atomic<uint8_t>* CAmpPage::Image() const
{
    // Looked up by slave address on each call, so a changed address takes effect at once.
    return ByteImageForSlave(Slave());
}

uint8_t CAmpPage::ImageByte(int reg) const
{
    return Image()[reg & 0xFF];
}

std::string CAmpPage::SectionName(const std::string& base) const
{
    return Chip() == 1 ? base + " #2" : base;
}

void CAmpPage::WriteImageRegister(int reg, uint8_t value)
{
    // The image must be stored first: WriteRegister is given only the register number, not the
    // value.
    Image()[reg & 0xFF] = value;
    CDeviceManager::GetInstance().WriteRegister(Slave(), static_cast<uint8_t>(reg));
}

void CAmpPage::RefreshFromRegisters()
{
    // Members come first, since FillControls draws from them.
    ReadFromImage();
    if (HasWindow())
        FillControls();
}

void CAmpPage::OnTwoChipLayout(bool twoChip)
{
    CKpaPage::OnTwoChipLayout(twoChip);
    ShowChipMark();
}

void CAmpPage::ShowChipMark()
{
    if (!g_TwoChipMode.load())
        return;
    SetItemFont(m_markId, "MS Shell Dlg", 20);
    SetItemText(m_markId, Chip() == 1 ? "#2" : "#1");
    ShowItem(m_markId, true);
}

void CAmpPage::AddSliderRule(int id, std::function<void(int)> write, SliderWheel wheel)
{
    m_sliderWrites[id] = write;
    // A wheel notch is one line, one position here, and a scroll action.
    if (wheel == SliderWheel::Ignored)
        IgnoreSliderWheel(id);
    OnSliderReleased(id, write);
    OnSliderPressed(id, write);
    OnSliderKeyUp(id, write);
    OnSliderMoved(id, write);
    OnSliderAction(id, std::move(write));
}

void CAmpPage::CheckRadioOf(std::span<const int> ids, int index)
{
    for (size_t i = 0; i < ids.size(); ++i)
        SetCheck(ids[i], static_cast<int>(i) == index);
}

bool CAmpPage::OnInitDialog()
{
    return InitPage();
}

bool CAmpPage::PreTranslateKey(int focusId, QKeyEvent* event)
{
    // The page's own keys come first, so a page can still use Esc or Enter before they are
    // swallowed below.
    if (OnPageKey(focusId, event))
        return true;
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;
    auto write = m_sliderWrites.find(focusId);
    // Writes the position before the key moves the slider. The false below then lets the key
    // through, and the new position is written by the slider's own events.
    if (write != m_sliderWrites.end() && std::find(m_cursorKeys.begin(), m_cursorKeys.end(), key) != m_cursorKeys.end())
        write->second(GetSliderPos(focusId));
    return false;
}
