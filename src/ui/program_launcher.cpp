#include "ui/program_launcher.h"

#include <QFileInfo>
#include <QProcess>

#include "ui/qt_text.h"

namespace vellox {

bool StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

QString UpdaterPath(const std::string& viewerPath) {
  return QFileInfo(ToQString(viewerPath)).absolutePath() + "/update";
}

}  // namespace vellox
