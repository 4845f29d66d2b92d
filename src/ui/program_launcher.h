#pragma once
// Starting other programs: the viewer itself again after a language change,
// and the updater. Each runs on its own, outliving the viewer, with its
// arguments passed as they are (no shell, no quoting).

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace vellox {

// Starts `program` with `arguments`; true when it started.
using ProgramLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;

// The launcher of a real run: QProcess::startDetached.
bool startDetached(const QString& program, const QStringList& arguments);

// "update" in the folder of the viewer's program file.
QString updaterPath(const std::string& viewerPath);

}  // namespace vellox
