#pragma once
// The updater's texts: section [Update] of the language files (keys 00001 to
// 00041; the viewer's own update messages follow), in the language the viewer
// beside it shows. Built-in French texts
// stand for the keys a file lacks, and for all of them when there is no
// language file. "%1", "%2" in a text stand for the values, in that order.

#include <QList>
#include <QSslError>
#include <QString>

#include <string>

namespace vellox::texts {

// Reads the texts of `languageFile` ("" or a missing file: the built-in ones).
void LoadTexts(const std::string& languageFile);
// LoadTexts of the language file the viewer beside `updaterFile` would use.
void LoadTextsFor(const std::string& updaterFile);

QString WindowCaption();
QString DefaultTitle();
QString Checking();
QString PublishedVersionLabel();
QString InstalledVersionLabel();
QString InstallButton();
QString CloseButton();

QString UpdateAvailable(const QString& productName);
QString UpToDate(const QString& productName);
QString CheckFailed(const QString& reason);
QString NoControlFile();
QString NoPublicKey();
QString InsecureControlAddress();
QString BadSignature();
QString SystemWideInstall(const QString& productName);

QString DownloadFolderFailed(const QString& folder);
QString DownloadStarted(const QString& description);
QString DownloadDone(const QString& description);
QString DownloadFailed(const QString& description, const QString& reason);
QString FileRefused(const QString& description, const QString& reason);
QString DigestMismatch();
QString FolderOutside(const QString& subFolder);
QString InstallFailed(const QString& description);
QString WaitingForViewer();

// Why a transfer failed: clauses that follow "could not ...: ".
QString TooLarge(qint64 size);
QString Stalled(int seconds);
QString CertificateRefused(const QList<QSslError>& errors);
QString ConnectionRefused();
QString HostNotFound(const QString& host);
QString NoAnswer();
QString HttpStatus(int status, const QString& phrase);
QString CutShort(qint64 received, qint64 announced);
QString NetworkError(const QString& detail);

}  // namespace vellox::texts
