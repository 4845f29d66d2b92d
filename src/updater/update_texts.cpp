/*
 * Supplies every message of the updater as built-in French text, replaced key by key from the
 * Update section of a language file. Each Text value indexes kEntries and Loaded, so the two
 * orders must match. Loaded holds the current strings and LoadTexts refills it, while each public
 * function fetches one string and fills its %1 or %2. Until LoadTexts runs, every function returns
 * the French text.
 */
#include "updater/update_texts.h"

#include <array>
#include <fstream>
#include <iterator>

#include "mail/utf8_text.h"
#include "present/language_file.h"
#include "shared/ini_file.h"
#include "updater/update_language.h"

namespace vellox::texts {
namespace {

// In the order of the language file's keys.
enum class Text : size_t {
  // The enumerator's value is the index into kEntries and Loaded, so a text added here needs its
  // entry at the same place in kEntries.
  WindowCaption,  // 00001,
  DefaultTitle,  // 00002,
  Checking,  // 00003,
  PublishedVersionLabel,  // 00004,
  InstalledVersionLabel,  // 00005,
  InstallButton,  // 00006,
  CloseButton,  // 00007,
  UpdateAvailable,  // 00008,
  UpToDate,  // 00009,
  TheApplication,  // 00010,
  CheckFailed,  // 00011,
  NoControlFile,  // 00012,
  NoPublicKey,  // 00013,
  InsecureControlAddress,  // 00014,
  BadSignature,  // 00015,
  SystemWideInstall,  // 00016,
  DownloadFolderFailed,  // 00017,
  DownloadStarted,  // 00018,
  DownloadDone,  // 00019,
  DownloadFailed,  // 00020,
  FileRefused,  // 00021,
  DigestMismatch,  // 00022,
  FolderOutside,  // 00023,
  InstallFailed,  // 00024,
  WaitingForViewer,  // 00025,
  TooLarge,  // 00026,
  Stalled,  // 00027,
  CertificateRefused,  // 00028,
  SelfSigned,  // 00029,
  Expired,  // 00030,
  NotYetValid,  // 00031,
  OtherHostName,  // 00032,
  Revoked,  // 00033,
  UnknownIssuer,  // 00034,
  NoSecureConnection,  // 00035,
  ConnectionRefused,  // 00036,
  HostNotFound,  // 00037,
  NoAnswer,  // 00038,
  HttpStatus,  // 00039,
  CutShort,  // 00040,
  NetworkError,  // 00041
  // Count is the number of texts and sizes both arrays.
  Count
};

// Pairs a language-file key with the text used when the file gives none.
struct TextEntry {
  const char* key;
  const char* builtIn;  // French, as the viewer's own built-in texts
};

// Sized by Text::Count; it is the order, not the key, that links each entry to its enumerator.
constexpr std::array<TextEntry, static_cast<size_t>(Text::Count)> kEntries{{
    {"00001", "Mise à jour"},
    {"00002", "MISE A JOUR"},
    {"00003", "Vérification des mises à jour"},
    {"00004", "Dernière version disponible  :"},
    {"00005", "Version actuelle du logiciel :"},
    {"00006", "Mettre à jour"},
    {"00007", "Fermer"},
    {"00008", "Une nouvelle version de %1 est disponible !"},
    {"00009", "%1 est à jour"},
    {"00010", "l'application"},
    {"00011", "Impossible de vérifier les mises à jour : %1."},
    {"00012", "Aucun fichier de contrôle n'est configuré : les mises à jour ne peuvent pas être vérifiées."},
    {"00013", "Aucune clé publique n'est configurée : les mises à jour ne peuvent pas être vérifiées, rien ne sera installé."},
    {"00014", "L'adresse du fichier de contrôle n'est pas en https : aucune mise à jour n'est proposée."},
    {"00015", "La signature du fichier de contrôle n'est pas valable : aucune mise à jour n'est proposée."},
    {"00016", "Cette copie de %1 est installée pour tout le système : c'est le gestionnaire de paquets du système qui la met à jour."},
    {"00017", "Impossible de télécharger les fichiers de mise à jour dans \"%1\""},
    {"00018", "Téléchargement de \"%1\" en cours..."},
    {"00019", "Téléchargement de \"%1\" terminé"},
    {"00020", "Impossible de télécharger le fichier de mise à jour \"%1\" : %2. Rien n'a été installé."},
    {"00021", "Le fichier de mise à jour \"%1\" est refusé : %2. Rien n'a été installé."},
    {"00022", "son contenu ne correspond pas à l'empreinte sha256 du fichier de contrôle"},
    {"00023", "son dossier \"%1\" sort du dossier du programme"},
    {"00024", "Impossible d'installer le fichier de mise à jour \"%1\""},
    {"00025", "Fermeture de la visionneuse..."},
    {"00026", "le serveur envoie plus que les %1 octets attendus"},
    {"00027", "le serveur n'a rien envoyé pendant %1 s, le transfert est abandonné"},
    {"00028", "le certificat du serveur n'est pas reconnu (%1)"},
    {"00029", "il est auto-signé"},
    {"00030", "il a expiré"},
    {"00031", "il n'est pas encore valable"},
    {"00032", "il est établi pour un autre nom de serveur"},
    {"00033", "il a été révoqué"},
    {"00034", "son émetteur n'est pas une autorité reconnue"},
    {"00035", "la connexion sécurisée n'a pas pu être établie"},
    {"00036", "le serveur refuse la connexion"},
    {"00037", "le serveur \"%1\" est introuvable"},
    {"00038", "le serveur ne répond pas"},
    {"00039", "le serveur répond \"%1\""},
    {"00040", "la connexion a été coupée après %1 octets sur %2"},
    {"00041", "erreur réseau (%1)"},
}};

// The section of the language file that holds the updater's keys.
constexpr std::string_view kSection = "Update";

std::array<QString, kEntries.size()>& Loaded() {
  // Filled with the built-in texts on first use, so Get works even if LoadTexts never runs.
  static std::array<QString, kEntries.size()> texts = [] {
    std::array<QString, kEntries.size()> builtIn;
    for (size_t i = 0; i < kEntries.size(); ++i) builtIn[i] = QString::fromUtf8(kEntries[i].builtIn);
    return builtIn;
  }();
  return texts;
}

// Returns a copy of the current text for that key.
QString Get(Text text) { return Loaded()[static_cast<size_t>(text)]; }

QString ProductOrApplication(const QString& productName) {
  // An empty product name is replaced by the loaded word for the application.
  return productName.isEmpty() ? Get(Text::TheApplication) : productName;
}

}  // namespace

void LoadTexts(const std::string& languageFile) {
  // Restores the French texts first, so keys missing from this file do not keep a translation from
  // a file loaded earlier.
  for (size_t i = 0; i < kEntries.size(); ++i) Loaded()[i] = QString::fromUtf8(kEntries[i].builtIn);
  if (languageFile.empty()) return;
  // As the viewer reads its own texts: UTF-8, or windows-1252 for a file
  // whose bytes are not UTF-8.
  std::ifstream in(languageFile, std::ios::binary);
  // The whole file decides the encoding once: a single invalid UTF-8 sequence anywhere makes every
  // value read as windows-1252.
  const bool utf8 = IsValidUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
  const IniFile file(languageFile);
  for (size_t i = 0; i < kEntries.size(); ++i) {
    const std::string value = file.ReadString(kSection, kEntries[i].key);
    // An empty value keeps the current built-in text rather than blanking the message.
    if (value.empty()) continue;
    Loaded()[i] = QString::fromStdString(ExpandLineBreaks(utf8 ? value : Windows1252ToUtf8(value)));
  }
}

// Finds the language file beside the updater and loads it; when none is found, the empty name
// leaves the French texts.
void LoadTextsFor(const std::string& updaterFile) { LoadTexts(UpdaterLanguageFile(updaterFile)); }

// These return the current text of one key with nothing filled in.
QString WindowCaption() { return Get(Text::WindowCaption); }
QString DefaultTitle() { return Get(Text::DefaultTitle); }
QString Checking() { return Get(Text::Checking); }
QString PublishedVersionLabel() { return Get(Text::PublishedVersionLabel); }
QString InstalledVersionLabel() { return Get(Text::InstalledVersionLabel); }
QString InstallButton() { return Get(Text::InstallButton); }
QString CloseButton() { return Get(Text::CloseButton); }

QString UpdateAvailable(const QString& productName) {
  return Get(Text::UpdateAvailable).arg(ProductOrApplication(productName));
}

QString UpToDate(const QString& productName) {
  // The name starts the sentence: "l'application" becomes "L'application".
  QString text = Get(Text::UpToDate).arg(ProductOrApplication(productName));
  // Only the first character is raised, and it is raised whatever the translation puts first.
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

// The reason is one of the clauses built below, such as NoAnswer() or HttpStatus().
QString CheckFailed(const QString& reason) { return Get(Text::CheckFailed).arg(reason); }
QString NoControlFile() { return Get(Text::NoControlFile); }
QString NoPublicKey() { return Get(Text::NoPublicKey); }
QString InsecureControlAddress() { return Get(Text::InsecureControlAddress); }
QString BadSignature() { return Get(Text::BadSignature); }

QString SystemWideInstall(const QString& productName) {
  return Get(Text::SystemWideInstall).arg(ProductOrApplication(productName));
}

QString DownloadFolderFailed(const QString& folder) { return Get(Text::DownloadFolderFailed).arg(folder); }
QString DownloadStarted(const QString& description) { return Get(Text::DownloadStarted).arg(description); }
QString DownloadDone(const QString& description) { return Get(Text::DownloadDone).arg(description); }

QString DownloadFailed(const QString& description, const QString& reason) {
  // A single multi-argument arg() fills %1 and %2 in one pass, so a "%2" inside the description is
  // not replaced by the reason.
  return Get(Text::DownloadFailed).arg(description, reason);
}

QString FileRefused(const QString& description, const QString& reason) {
  return Get(Text::FileRefused).arg(description, reason);
}

QString DigestMismatch() { return Get(Text::DigestMismatch); }
QString FolderOutside(const QString& subFolder) { return Get(Text::FolderOutside).arg(subFolder); }
QString InstallFailed(const QString& description) { return Get(Text::InstallFailed).arg(description); }
QString WaitingForViewer() { return Get(Text::WaitingForViewer); }

// The size is the byte count the entry announced.
QString TooLarge(qint64 size) { return Get(Text::TooLarge).arg(size); }
// The seconds are written as given.
QString Stalled(int seconds) { return Get(Text::Stalled).arg(seconds); }

QString CertificateRefused(const QList<QSslError>& errors) {
  // The error a person can act on comes first: a self-signed certificate
  // usually also fails the chain and name checks.
  QSslError::SslError error = errors.isEmpty() ? QSslError::UnspecifiedError : errors.first().error();
  // With no errors the fallback UnspecifiedError leads to the generic no-secure-connection text. A
  // self-signed error found anywhere in the list overrides the first error, and among several the
  // last one wins.
  for (const QSslError& each : errors)
    if (each.error() == QSslError::SelfSignedCertificate ||
        each.error() == QSslError::SelfSignedCertificateInChain)
      error = each.error();
  Text why = Text::NoSecureConnection;
  switch (error) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
      why = Text::SelfSigned;
      break;
    case QSslError::CertificateExpired:
      why = Text::Expired;
      break;
    case QSslError::CertificateNotYetValid:
      why = Text::NotYetValid;
      break;
    case QSslError::HostNameMismatch:
      why = Text::OtherHostName;
      break;
    case QSslError::CertificateRevoked:
      why = Text::Revoked;
      break;
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::CertificateUntrusted:
      why = Text::UnknownIssuer;
      break;
    default:
      break;
  }
  // The chosen clause is inserted in parentheses, as in "le certificat du serveur n'est pas
  // reconnu (il a expiré)".
  return Get(Text::CertificateRefused).arg(Get(why));
}

QString ConnectionRefused() { return Get(Text::ConnectionRefused); }
QString HostNotFound(const QString& host) { return Get(Text::HostNotFound).arg(host); }
QString NoAnswer() { return Get(Text::NoAnswer); }

QString HttpStatus(int status, const QString& phrase) {
  // trimmed drops the blank when the phrase is empty: status 404 with no phrase gives "404".
  const QString answer = (QString::number(status) + QLatin1Char(' ') + phrase).trimmed();
  return Get(Text::HttpStatus).arg(answer);
}

QString CutShort(qint64 received, qint64 announced) {
  // Each chained arg() fills the lowest remaining placeholder, so received goes into %1 and
  // announced into %2; 900 of 1000 gives "la connexion a été coupée après 900 octets sur 1000".
  return Get(Text::CutShort).arg(received).arg(announced);
}

QString NetworkError(const QString& detail) { return Get(Text::NetworkError).arg(detail); }

}  // namespace vellox::texts
