/*
 * Starts programs detached through QProcess, and places the updater as "update" beside the
 * viewer's program file.
 */
#include "ui/program_launcher.h"

#include <QFileInfo>
#include <QProcess>

#include "ui/qt_text.h"

namespace vellox {

bool startDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

QString updaterPath(const std::string& viewerPath) {
  return QFileInfo(toQString(viewerPath)).absolutePath() + "/update";
}

}  // namespace vellox
