#pragma once
// The updater's texts. It has no language files: every text is French.

#include <QList>
#include <QSslError>
#include <QString>

namespace vellox::texts {

inline const QString kWindowCaption = QStringLiteral("Mise à jour");
inline const QString kDefaultTitle = QStringLiteral("MISE A JOUR");
inline const QString kChecking = QStringLiteral("Vérification des mises à jour");
inline const QString kPublishedVersionLabel = QStringLiteral("Dernière version disponible  :");
inline const QString kInstalledVersionLabel = QStringLiteral("Version actuelle du logiciel :");
inline const QString kInstallButton = QStringLiteral("Mettre à jour");
inline const QString kCloseButton = QStringLiteral("Femer");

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
QString InstallFailed(const QString& description);
QString WaitingForViewer();

// Why a transfer failed: clauses that follow "Impossible de ... : ".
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
