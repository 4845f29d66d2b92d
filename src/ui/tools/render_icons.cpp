// vellox-render-icons SVG FOLDER: draws the program's icon at every size the
// desktop's icon theme gets, as FOLDER/hicolor/<n>x<n>/apps/vellox.png. Run
// by the build, so that the PNG files always follow the drawing.

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

#include "ui/application_icon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: vellox-render-icons SVG FOLDER\n", stderr);
    return 2;
  }
  const QString svg = QString::fromLocal8Bit(argv[1]);
  const QString root = QString::fromLocal8Bit(argv[2]);
  for (const int size : vellox::kApplicationIconSizes) {
    const QString folder = QString("%1/hicolor/%2x%2/apps").arg(root).arg(size);
    const QImage image = vellox::applicationIconImage(size, svg);
    if (image.isNull() || !QDir().mkpath(folder) || !image.save(folder + "/vellox.png", "PNG")) {
      std::fprintf(stderr, "vellox-render-icons: cannot draw %s at %d pixels into %s\n", argv[1],
                   size, qPrintable(folder));
      return 1;
    }
  }
  return 0;
}
