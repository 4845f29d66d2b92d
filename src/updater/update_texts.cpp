#include "updater/update_texts.h"

namespace vellox::texts {

QString UpdateAvailable(const QString& productName) {
  return QStringLiteral("Une nouvelle version de %1 est disponible !")
      .arg(productName.isEmpty() ? QStringLiteral("l'application") : productName);
}

QString UpToDate(const QString& productName) {
  return QStringLiteral("%1 est à jour")
      .arg(productName.isEmpty() ? QStringLiteral("L'application") : productName);
}

QString CheckFailed(const QString& reason) {
  return QStringLiteral("Impossible de vérifier les mises à jour : %1.").arg(reason);
}

QString NoControlFile() {
  return QStringLiteral("Aucun fichier de contrôle n'est configuré : les mises à jour ne peuvent pas "
                        "être vérifiées.");
}

QString NoPublicKey() {
  return QStringLiteral("Aucune clé publique n'est configurée : les mises à jour ne peuvent pas "
                        "être vérifiées, rien ne sera installé.");
}

QString InsecureControlAddress() {
  return QStringLiteral("L'adresse du fichier de contrôle n'est pas en https : aucune mise à jour "
                        "n'est proposée.");
}

QString BadSignature() {
  return QStringLiteral("La signature du fichier de contrôle n'est pas valable : aucune mise à jour "
                        "n'est proposée.");
}

QString SystemWideInstall(const QString& productName) {
  return QStringLiteral("Cette copie de %1 est installée pour tout le système : c'est le "
                        "gestionnaire de paquets du système qui la met à jour.")
      .arg(productName.isEmpty() ? QStringLiteral("l'application") : productName);
}

QString DownloadFolderFailed(const QString& folder) {
  return QStringLiteral("Impossible de télécharger les fichiers de mise à jour dans \"%1\"").arg(folder);
}

QString DownloadStarted(const QString& description) {
  return QStringLiteral("Téléchargement de \"%1\" en cours...").arg(description);
}

QString DownloadDone(const QString& description) {
  return QStringLiteral("Téléchargement de \"%1\" terminé").arg(description);
}

QString DownloadFailed(const QString& description, const QString& reason) {
  return QStringLiteral("Impossible de télécharger le fichier de mise à jour \"%1\" : %2. Rien n'a été "
                        "installé.")
      .arg(description, reason);
}

QString FileRefused(const QString& description, const QString& reason) {
  return QStringLiteral("Le fichier de mise à jour \"%1\" est refusé : %2. Rien n'a été installé.")
      .arg(description, reason);
}

QString DigestMismatch() {
  return QStringLiteral("son contenu ne correspond pas à l'empreinte sha256 du fichier de contrôle");
}

QString InstallFailed(const QString& description) {
  return QStringLiteral("Impossible d'installer le fichier de mise à jour \"%1\"").arg(description);
}

QString WaitingForViewer() { return QStringLiteral("Fermeture de la visionneuse..."); }

QString TooLarge(qint64 size) {
  return QStringLiteral("le serveur envoie plus que les %1 octets attendus").arg(size);
}

QString Stalled(int seconds) {
  return QStringLiteral("le serveur n'a rien envoyé pendant %1 s, le transfert est abandonné").arg(seconds);
}

QString CertificateRefused(const QList<QSslError>& errors) {
  // The error a person can act on comes first: a self-signed certificate
  // usually also fails the chain and name checks.
  QSslError::SslError error = errors.isEmpty() ? QSslError::UnspecifiedError : errors.first().error();
  for (const QSslError& each : errors)
    if (each.error() == QSslError::SelfSignedCertificate ||
        each.error() == QSslError::SelfSignedCertificateInChain)
      error = each.error();
  QString why;
  switch (error) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
      why = QStringLiteral("il est auto-signé");
      break;
    case QSslError::CertificateExpired:
      why = QStringLiteral("il a expiré");
      break;
    case QSslError::CertificateNotYetValid:
      why = QStringLiteral("il n'est pas encore valable");
      break;
    case QSslError::HostNameMismatch:
      why = QStringLiteral("il est établi pour un autre nom de serveur");
      break;
    case QSslError::CertificateRevoked:
      why = QStringLiteral("il a été révoqué");
      break;
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::CertificateUntrusted:
      why = QStringLiteral("son émetteur n'est pas une autorité reconnue");
      break;
    default:
      why = QStringLiteral("la connexion sécurisée n'a pas pu être établie");
      break;
  }
  return QStringLiteral("le certificat du serveur n'est pas reconnu (%1)").arg(why);
}

QString ConnectionRefused() { return QStringLiteral("le serveur refuse la connexion"); }

QString HostNotFound(const QString& host) {
  return QStringLiteral("le serveur \"%1\" est introuvable").arg(host);
}

QString NoAnswer() { return QStringLiteral("le serveur ne répond pas"); }

QString HttpStatus(int status, const QString& phrase) {
  const QString answer = (QString::number(status) + QLatin1Char(' ') + phrase).trimmed();
  return QStringLiteral("le serveur répond \"%1\"").arg(answer);
}

QString CutShort(qint64 received, qint64 announced) {
  return QStringLiteral("la connexion a été coupée après %1 octets sur %2").arg(received).arg(announced);
}

QString NetworkError(const QString& detail) {
  return QStringLiteral("erreur réseau (%1)").arg(detail);
}

}  // namespace vellox::texts
