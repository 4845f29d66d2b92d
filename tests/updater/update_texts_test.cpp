// The updater's texts: the language file the viewer beside it would choose,
// read from the shipped files, and the built-in French texts without one.

#include <sys/stat.h>

#include <QTest>

#include <filesystem>

#include "support/test_support.h"
#include "test_registry.h"
#include "updater/update_texts.h"

namespace vellox {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

class UpdateTextsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs after each test function and each data row, calling LoadTexts with an empty path before
  // the next one loads its own texts.
  void cleanup() { texts::LoadTexts(""); }

  // locale goes into LC_ALL, and viewerLanguage goes into vellox.ini as Lang= when it is not
  // empty. close and noKey are the texts expected after loading.
  void followsTheViewersLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("viewerLanguage");  // Lang= of the viewer's settings
    QTest::addColumn<bool>("languageFiles");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("noKey");
    const QString english = "No public key is configured: updates cannot be checked, nothing will be installed.";
    const QString french = "Aucune clé publique n'est configurée : les mises à jour ne peuvent pas être "
                           "vérifiées, rien ne sera installé.";
    QTest::newRow("English desktop") << "en_US.UTF-8" << "" << true << "Close" << english;
    QTest::newRow("French desktop") << "fr_FR.UTF-8" << "" << true << "Fermer" << french;
    QTest::newRow("viewer set to English on a French desktop") << "fr_CA.UTF-8" << "eng" << true << "Close"
                                                               << english;
    QTest::newRow("viewer set to French on an English desktop") << "en_GB.UTF-8" << "fra" << true << "Fermer"
                                                                << french;
    // German has no file, so English is used. The C locale gets English too, and with no language
    // files at all the built-in French texts remain.
    QTest::newRow("a language without a file") << "de_DE.UTF-8" << "" << true << "Close" << english;
    QTest::newRow("no locale") << "C" << "" << true << "Close" << english;
    QTest::newRow("no language file at all") << "en_US.UTF-8" << "" << false << "Fermer" << french;
  }
  void followsTheViewersLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, viewerLanguage);
    QFETCH(bool, languageFiles);
    QFETCH(QString, close);
    QFETCH(QString, noKey);
    TempDir app;
    TempDir config;  // the user's own settings stay out of it
    // XDG_CONFIG_HOME points at an empty folder.
    const ScopedEnv configHome("XDG_CONFIG_HOME", config.Path());
    const ScopedEnv allCategories("LC_ALL", locale.toStdString());
    // update.ini with localversion=vellox sits beside an empty vellox file, as in an installed
    // copy.
    WriteFile(app / "update.ini", "[MiseAJour]\nlocalversion=vellox\n");
    WriteFile(app / "vellox", "");
    if (!viewerLanguage.isEmpty())
      WriteFile(app / "vellox.ini", "[General]\nLang=" + viewerLanguage.toStdString() + "\n");
    if (languageFiles) {
      std::filesystem::create_directory(app / "Lang");
      for (const char* name : {"eng.lng", "fra.lng"})
        std::filesystem::copy_file(std::string(VELLOX_DATA "/Lang/") + name, app / "Lang/" + name);
    }

    // Takes the updater's own path, app/update. The rows show which language file its folder leads
    // to.
    texts::LoadTextsFor(app / "update");
    QCOMPARE(texts::CloseButton(), close);
    QCOMPARE(texts::NoPublicKey(), noKey);
  }

  // Both shipped files hold every text, and the English one is English.
  void shippedFilesHoldEveryText() {
    texts::LoadTexts(VELLOX_DATA "/Lang/fra.lng");
    QCOMPARE(texts::CloseButton(), QStringLiteral("Fermer"));
    // CutShort takes the bytes received first and the bytes announced second.
    QCOMPARE(texts::CutShort(10, 20), QStringLiteral("la connexion a été coupée après 10 octets sur 20"));
    texts::LoadTexts(VELLOX_DATA "/Lang/eng.lng");
    QCOMPARE(texts::WindowCaption(), QStringLiteral("Update"));
    QCOMPARE(texts::UpToDate(""), QStringLiteral("The application is up to date"));
    // Stalled(30) becomes the reason inside the DownloadFailed sentence.
    QCOMPARE(texts::DownloadFailed("Viewer", texts::Stalled(30)),
             QStringLiteral("Could not download the update file \"Viewer\": the server sent nothing for 30 s, "
                            "the transfer is given up. Nothing was installed."));
    // An expired certificate is named in the reason.
    QCOMPARE(texts::CertificateRefused({QSslError(QSslError::CertificateExpired)}),
             QStringLiteral("the server's certificate is not trusted (it has expired)"));
  }

  // A translation may put the values in another order; a key it lacks keeps
  // the built-in text; a file in windows-1252 reads as the viewer reads it.
  void aFileMayReorderValuesAndLackKeys() {
    TempDir dir;
    // Key 00040 holds the CutShort text, with %2 placed before %1, and 00007 holds the close
    // button. The split literal keeps "en" out of the \xDF escape, so \xDF stays one byte, which
    // the file's windows-1252 reading turns into ß.
    WriteFile(dir / "x.lng", "[Update]\n00040=%2 announced, %1 received\n00007=Schlie\xDF" "en\n");
    texts::LoadTexts(dir / "x.lng");
    QCOMPARE(texts::CutShort(10, 20), QStringLiteral("20 announced, 10 received"));
    QCOMPARE(texts::CloseButton(), QStringLiteral("Schließen"));
    // The file has no key for the install button, so the built-in French text stays.
    QCOMPARE(texts::InstallButton(), QStringLiteral("Mettre à jour"));
  }
};

// Adds the class to the list that test_main runs.
VELLOX_REGISTER_TEST(UpdateTextsTest);

}  // namespace
}  // namespace vellox

#include "update_texts_test.moc"
