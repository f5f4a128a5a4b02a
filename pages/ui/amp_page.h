#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/kpa_page.h"

// The base of the amplifier block pages: one chip's context (slave address, image,
// section names, the "#1"/"#2" mark) and the rules every page shares: how sliders
// write, which keys a page swallows, radio groups that may show none ticked, and
// a refresh that rebuilds the members from the image whether or not the window
// exists and the controls only while it does.
class CAmpPage : public CKpaPage {
public:
    // markId: the control that shows the chip mark.
    CAmpPage(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip, int markId);
    ~CAmpPage() override;

    uint8_t Slave() const;
    // The image a write through Slave() lands in.
    std::atomic<uint8_t>* Image() const;
    uint8_t ImageByte(int reg) const;
    // A section name of this chip: "Input" on chip 1, "Input #2" on chip 2.
    std::string SectionName(const std::string& base) const;

    // Members from the image, then, with a window, the controls.
    void RefreshFromRegisters() override;
    // Also puts the chip mark up when two-chip mode comes on.
    void OnTwoChipLayout(bool twoChip) override;

protected:
    // Stores value in the image and sends the register.
    void WriteImageRegister(int reg, uint8_t value);

    // The page's members from the image (RefreshFromRegisters, every time).
    virtual void ReadFromImage() {}
    // The controls from the members and the image (only with a window).
    virtual void FillControls() {}

    // In two-chip mode the chip mark ("#1" or "#2" in a 20-point font) is set
    // and shown; otherwise it is left as it is.
    void ShowChipMark();

    // A slider that writes: write(position) runs when the thumb is pressed and
    // released, at each step of a drag, after each scroll action (a key, a click
    // on the groove) and when its key is let go,
    // before one of the page's cursor keys takes effect (with the position it
    // leaves), and after a wheel notch moved it one position (the notch's action,
    // then its end). The writer compares with the register, so a position already
    // written costs nothing. With SliderWheel::Ignored the wheel leaves the thumb
    // where it is.
    enum class SliderWheel { Steps, Ignored };
    void AddSliderRule(int id, std::function<void(int position)> write, SliderWheel wheel = SliderWheel::Steps);
    // The keys that write the position before they move a slider (Qt key codes).
    void SetCursorKeys(std::vector<int> keys) { m_cursorKeys = std::move(keys); }
    // Ticks ids[index], or none when index is outside the group.
    void CheckRadioOf(std::span<const int> ids, int index);

    bool OnInitDialog() override;
    // A page's own keys, before Esc and Enter are swallowed; true swallows.
    virtual bool OnPageKey(int focusId, QKeyEvent* event) { return false; }
    // The controls' contents when the window is made.
    virtual bool InitPage() { return true; }

private:
    bool PreTranslateKey(int focusId, QKeyEvent* event) final;

    std::map<int, std::function<void(int)>> m_sliderWrites;
    std::vector<int> m_cursorKeys;
    int m_markId;
};
