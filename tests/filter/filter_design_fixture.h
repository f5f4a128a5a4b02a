#pragma once

// The Filter Design pages in the real main window against the simulated bridge:
// helpers to reach them and to spell the packets they send.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "filter/filter_registers.h"
#include "filter/ui/filter_design_dlg.h"
#include "link/register_images.h"
#include "res/filter_design_template.h"
#include "state/shared_state.h"
#include "tests/support/qt_main_window_fixture.h"

namespace filter_test {

using namespace filter_design_ids;

// Peaking 1000 Hz, 6 dB, Q 0.7 from the reference data (tests/dsp/reference/apeq.txt).
constexpr BiquadWords kPeakPlain = {0x11041410, 0x11F7461B, 0x106773BD, 0x1177461B, 0x10EF9BDD};
constexpr BiquadWords kPeakDiff = {0x0C032116, 0x20000000, 0x0C832116, 0x1177461B, 0x10EF9BDD};
// P0 and P2 of that band in APEQ mode; P1 is 1.0 and P3 0.
constexpr CoefficientWord kPeakP0 = 0x10004DCF;
constexpr CoefficientWord kPeakP2 = 0x107EC982;
// P0 and P2 at 0.1 dB (a ByPass band), the first and third Limit words.
constexpr CoefficientWord kTenthDbP0 = 0x107D11D0;
constexpr CoefficientWord kTenthDbP2 = 0x0A3DB800;

inline Bytes ByteOut(uint8_t slave, uint8_t reg, uint8_t value)
{
    return {0x8D, 0x03, slave, reg, value};
}

inline Bytes WordOut(uint8_t slave, uint8_t reg, uint32_t word)
{
    return {0x86,
            0x06,
            slave,
            reg,
            static_cast<uint8_t>(word >> 24),
            static_cast<uint8_t>(word >> 16),
            static_cast<uint8_t>(word >> 8),
            static_cast<uint8_t>(word)};
}

// The five words of a band as the bridge sees them.
inline void AppendBand(std::vector<Bytes>& out, uint8_t slave, int band, const BiquadWords& words)
{
    for (int c = 0; c < 5; ++c)
        out.push_back(WordOut(slave, BiquadRegisterTable[5 * band + c], words[c]));
}

class FilterDesignPage : public MainWindowFixture {
protected:
    static constexpr uint8_t kSlave1 = 0x54;
    static constexpr uint8_t kSlave2 = 0x56;

    CFilterDesignDlg* Design() { return Page<CFilterDesignDlg>(PageId::FilterDesign); }
    CFilterDesignDlg* DesignWF() { return Page<CFilterDesignDlg>(PageId::FilterDesignWF); }
    void ShowDesign()
    {
        ShowTab(0, 4);
        DeliverPosted();
        ASSERT_TRUE(Design()->HasWindow());
    }
    void ShowDesignWF()
    {
        g_TwoChipMode = 1;
        SendKpaMessage(&Window(), WM_KPA_MAIN_COMMAND, KPA_CMD_TWO_CHIP_LAYOUT, 0);
        ShowTab(2, 0);
        DeliverPosted();
        ASSERT_TRUE(DesignWF()->HasWindow());
    }
    void LeaveDesign()
    {
        ShowTab(0, 0);
        DeliverPosted();
        ASSERT_FALSE(Design()->HasWindow());
    }
    void Click(int id) { MainWindowFixture::Click(PageId::FilterDesign, id); }
    void TypeInto(int id, const std::string& text) { MainWindowFixture::TypeInto(PageId::FilterDesign, id, text); }
    // Picks an item in a drop-down list's open list, as a user does (arrow keys on
    // the closed list of a type would also move the selected band).
    void ChooseType(PageId page, int combo, int type)
    {
        auto* box = qobject_cast<QComboBox*>(Control(page, combo));
        ASSERT_NE(box, nullptr);
        box->setFocus(Qt::MouseFocusReason);
        box->showPopup();
        QAbstractItemView* list = box->view();
        list->setCurrentIndex(list->model()->index(type, 0));
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_FALSE(list->isVisible());
        // The closed list may hand the activation to another of our windows.
        ActivateMain();
    }
    // Makes the main window the active one again, as a click into it does: a graph
    // window (a tool window of the page) may have taken the activation.
    void ActivateMain()
    {
        QApplication::setActiveWindow(Window().GetWindow());
        ASSERT_EQ(QApplication::activeWindow(), Window().GetWindow());
    }
    // A band designed as Peaking 1000 Hz, 6 dB, Q 0.7 through its controls.
    void EnterPeakBand(int band)
    {
        ChooseType(PageId::FilterDesign, kType + band, 1);
        TypeInto(kFc + band, "1000");
        TypeInto(kGain + band, "6");
        TypeInto(kQ + band, "0.7");
    }
    // The 80 words of "Apply" when every band has the unity set but those given.
    static std::vector<Bytes> BandWords(uint8_t slave, const std::vector<std::pair<int, BiquadWords>>& bands = {})
    {
        std::vector<Bytes> out;
        for (int b = 0; b < kEqBands; ++b) {
            BiquadWords words = kUnityBiquadWords;
            for (const auto& [band, set] : bands) {
                if (band == b)
                    words = set;
            }
            AppendBand(out, slave, b, words);
        }
        return out;
    }
};

}  // namespace filter_test
