// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's own small icons into the folder given on the command
// line (the build puts them in bin/Icons). Shapes only, no text, so no
// fonts and no platform are needed:
//     zelkor-drawicons OUTDIR
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextStream>

namespace
{

/// A 32 px magnifier: a glass lens with a handle to the lower right and a
/// plus or a minus in the lens.
QImage magnifier(bool plus)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(QColor(90, 60, 30), 5.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20.5, 20.5), QPointF(28.5, 28.5));

    const QPointF centre(13.0, 13.0);
    QRadialGradient glass(QPointF(10.0, 10.0), 12.0);
    glass.setColorAt(0.0, QColor(255, 255, 255));
    glass.setColorAt(1.0, QColor(175, 210, 245));
    p.setBrush(glass);
    p.setPen(QPen(QColor(60, 60, 70), 2.5));
    p.drawEllipse(centre, 10.0, 10.0);

    p.setPen(QPen(QColor(20, 90, 30), 3.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(7.5, 13.0), QPointF(18.5, 13.0));
    if (plus)
        p.drawLine(QPointF(13.0, 7.5), QPointF(13.0, 18.5));
    p.end();
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: zelkor-drawicons OUTDIR\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        err << "cannot create " << out.path() << "\n";
        return 1;
    }
    const struct {
        const char* name;
        bool plus;
    } icons[] = { { "magnifier_zoom_in_32.png", true }, { "magnifier_zoom_out_32.png", false } };
    for (const auto& icon : icons) {
        const QString file = out.filePath(QString::fromLatin1(icon.name));
        if (!magnifier(icon.plus).save(file, "PNG")) {
            err << "cannot write " << file << "\n";
            return 1;
        }
    }
    return 0;
}
