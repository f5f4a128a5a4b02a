// What the TV-shell readback leaves in a Filter Design page: the words read back
// from the chip, and the page's bands shown as passing everything through.
#include "filter/ui/filter_design_dlg.h"

#include "res/filter_design_template.h"

using namespace filter_design_ids;

void CFilterDesignDlg::SetReadbackBiquadWord(int index, CoefficientWord word)
{
    if (index < 0 || index >= 5 * kEqBands)
        return;
    m_readbackWords[index / 5][index % 5] = word;
}

void CFilterDesignDlg::SetReadbackApeqWord(int index, CoefficientWord word)
{
    if (index < 0 || index >= kApeqWordCount)
        return;
    m_readbackApeqWords[index] = word;
    if (TakesReadbackApeqWords())
        m_bands.m_apeqWords[index] = word;
}

void CFilterDesignDlg::ShowBandsAsReadBack()
{
    for (int i = 0; i < kEqBands; ++i) {
        ComboSetCurSel(Id(kType + i), 0);
        m_bands.m_words[i] = kUnityBiquadWords;
    }
}
