#pragma once
// Hands a finished PDF to where a print dialog's printer points: the file
// of a printer that prints to a PDF file, or the print system (CUPS takes
// PDF as it is) for a real printer, through `lp` started with a fixed list
// of arguments, never through a shell. Text stays text on paper.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QPrinter;

namespace vellox {

// Writes `bytes` to `path` whole (through a temporary file renamed over it),
// with the mode the user's umask gives a new file. The system's reason when
// it cannot.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error);

// The printer's page ranges, copies and name, as `lp` reads them.
QStringList lpArguments(const QPrinter& printer, const QString& title);

// Sends `pdf` to `printer`; `done` gets "" once it is handed over, else the
// reason. Returns at once: `lp` runs while the event loop goes on; `done`
// never comes when `context` goes first.
void deliverPdf(const QPrinter& printer, const QByteArray& pdf, const QString& title,
                QObject* context, std::function<void(const QString& error)> done);

}  // namespace vellox
