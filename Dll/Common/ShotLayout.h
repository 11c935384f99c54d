// Shared by the programs that the libraries' screenshot tests run: the showing run writes the
// screen rectangle of the part to check to a layout file ("name left top right bottom"), and the
// checking run reads it back and looks at the screenshot's pixels inside it.
#pragma once

#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTextStream>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <string>

inline QRect ScreenRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

inline void WriteLayoutLine(const std::string& file, const char* name, const QWidget* w)
{
    const QRect r = ScreenRect(w);
    std::ofstream(file) << name << ' ' << r.left() << ' ' << r.top() << ' ' << r.right() << ' '
                        << r.bottom() << '\n';
}

// The screenshot and the first rectangle of the layout, cut to the screenshot; false (with a
// message) when either cannot be read.
inline bool ReadShotRegion(const char* shotPath, const char* layoutPath, QImage& shot, QRect& region)
{
    shot = QImage(QString::fromLocal8Bit(shotPath));
    QFile file(QString::fromLocal8Bit(layoutPath));
    if (shot.isNull() || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s or %s\n", shotPath, layoutPath);
        return false;
    }
    QTextStream in(&file);
    QString name;
    int l = 0, t = 0, r = 0, b = 0;
    in >> name >> l >> t >> r >> b;
    region = QRect(QPoint(l, t), QPoint(r, b)).intersected(shot.rect());
    return true;
}

// How many pixels of the region satisfy the test.
template <class Test>
int CountPixels(const QImage& shot, const QRect& region, Test test)
{
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) n += test(shot.pixel(x, y)) ? 1 : 0;
    return n;
}
