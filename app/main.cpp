#include <clocale>

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QWidget window;
    window.setWindowTitle("KR44-5390F-A v" KPA_VERSION);
    window.show();
    return app.exec();
}
