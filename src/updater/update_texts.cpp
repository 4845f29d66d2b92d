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

QString CheckFailed() {
  return QStringLiteral("Impossible de vérifier les mises à jour : le serveur ne répond pas.");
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

QString DownloadFailed(const QString& description) {
  return QStringLiteral("Impossible de télécharger le fichier de mise à jour \"%1\"").arg(description);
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

}  // namespace vellox::texts
