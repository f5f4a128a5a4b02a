#pragma once

#include <memory>
#include <vector>

#include <QPaintDevice>
#include <QString>

class QWidget;

// One text a painter drew: its characters and the box its advance covered on
// the device, after the painter's transformation (a squeeze included).
struct RecordedText {
    QString text;
    qreal left;
    qreal right;
    qreal top;
    qreal bottom;
};

// A paint device that draws nothing and keeps every text painted on it, so a
// test can tell where a widget put each of its texts and how wide it drew them,
// whatever clipping would have hidden on a screen. Its resolution is the
// widget's, so fonts measure as they do there.
class CTextRecorder : public QPaintDevice {
public:
    explicit CTextRecorder(const QWidget& like);
    ~CTextRecorder() override;

    QPaintEngine* paintEngine() const override;
    const std::vector<RecordedText>& Texts() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    std::unique_ptr<Engine> m_engine;
    int m_width;
    int m_height;
    int m_dpiX;
    int m_dpiY;
};

// The texts a widget paints, its children's included, in the widget's coordinates.
std::vector<RecordedText> RecordTexts(QWidget& widget);
