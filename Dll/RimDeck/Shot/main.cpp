// RimDeck's frame dialog on a real screen. "--layout FILE" runs the dialog and writes the screen
// rectangle of its preview ("preview left top right bottom") once it shows; "--check SHOT FILE"
// reads a screenshot of the screen and checks that the preview shows the frame on the sheet (exit
// code 0 when good).
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "CDlgFrame.h"
#include "RimDeckIds.h"

namespace {

QRect ScreenRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

int Check(const char* shotPath, const char* layoutPath)
{
    QImage shot(QString::fromLocal8Bit(shotPath));
    QFile file(QString::fromLocal8Bit(layoutPath));
    if (shot.isNull() || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s or %s\n", shotPath, layoutPath);
        return 1;
    }
    QTextStream in(&file);
    QString name;
    int l = 0, t = 0, r = 0, b = 0;
    in >> name >> l >> t >> r >> b;
    const QRect preview = QRect(QPoint(l, t), QPoint(r, b)).intersected(shot.rect());
    int frame = 0;
    int sheet = 0;
    for (int y = preview.top(); y <= preview.bottom(); ++y) {
        for (int x = preview.left(); x <= preview.right(); ++x) {
            const QRgb c = shot.pixel(x, y);
            frame += qRed(c) > qBlue(c) + 60 && qGreen(c) > qBlue(c) + 30 ? 1 : 0;
            sheet += qBlue(c) > qRed(c) + 40 ? 1 : 0;
        }
    }
    const int area = preview.width() * preview.height();
    std::printf("preview %d px: frame %d, sheet %d\n", area, frame, sheet);
    return area > 0 && frame > area / 10 && sheet > area / 10 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--check") == 0) return Check(argv[2], argv[3]);
    std::string layout;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--layout") == 0) layout = argv[i + 1];
    QApplication toolkit(argc, argv);
    CDlgFrame dialog(nullptr);
    QTimer::singleShot(0, [&dialog] {
        dialog.DoModal();
        QApplication::quit();
    });
    if (!layout.empty()) {
        QTimer::singleShot(1500, [&dialog, layout] {
            CWnd* preview = dialog.GetDlgItem(IDC_SAMPLE);
            if (!preview || !preview->GetWidget()) return;
            const QRect r = ScreenRect(preview->GetWidget());
            std::ofstream(layout) << "preview " << r.left() << ' ' << r.top() << ' ' << r.right()
                                  << ' ' << r.bottom() << '\n';
        });
    }
    return toolkit.exec();
}
