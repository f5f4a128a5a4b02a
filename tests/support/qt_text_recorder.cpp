#include "tests/support/qt_text_recorder.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

class CTextRecorder::Engine : public QPaintEngine {
public:
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // The state's transformation, unlike the painter's own, includes the offset of
        // a child widget rendered through its parent.
        const QRectF drawn = state->transform().mapRect(box);
        m_texts.push_back({item.text(), drawn.left(), drawn.right(), drawn.top(), drawn.bottom()});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<RecordedText> m_texts;
};

CTextRecorder::CTextRecorder(const QWidget& like)
    : m_engine(std::make_unique<Engine>()), m_width(like.width()), m_height(like.height()),
      m_dpiX(like.logicalDpiX()), m_dpiY(like.logicalDpiY())
{
}

CTextRecorder::~CTextRecorder() = default;

QPaintEngine* CTextRecorder::paintEngine() const
{
    return m_engine.get();
}

const std::vector<RecordedText>& CTextRecorder::Texts() const
{
    return m_engine->m_texts;
}

int CTextRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_width;
    case PdmHeight:
        return m_height;
    case PdmWidthMM:
        return m_width * 254 / (10 * m_dpiX);
    case PdmHeightMM:
        return m_height * 254 / (10 * m_dpiY);
    case PdmDpiX:
    case PdmPhysicalDpiX:
        return m_dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY:
        return m_dpiY;
    case PdmNumColors:
        return 0x7FFFFFFF;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

std::vector<RecordedText> RecordTexts(QWidget& widget)
{
    CTextRecorder recorder(widget);
    widget.render(&recorder);
    return recorder.Texts();
}
