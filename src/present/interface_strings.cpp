/*
 * Holds the built-in French text for every interface string and the helpers that fill in their
 * placeholders. Each UiText value indexes the same slot in kTable and in an InterfaceStrings
 * object's texts_, so their order must match. An InterfaceStrings object starts as a copy of the
 * table's defaults, and Set then replaces single texts. WithNumber and WithName substitute values
 * into a text by plain search and replace, never through a printf-style format.
 */
#include "present/interface_strings.h"

#include "shared/work_root.h"

namespace vellox {
namespace {

// Entries run in UiText order, since both UiTextTable() and InterfaceStrings look them up by the
// enum's numeric value. A section and key pair names a text in a language file, and the third
// field is the text used without one. Keys restart at 00001 in each section, so only the pair is
// unique.
constexpr std::array<UiTextEntry, kUiTextCount> kTable = {{
    {"Main", "00001", kApplicationTitle},
    {"Main", "00002", "De"},
    {"Main", "00003", "Pour"},
    {"Main", "00004", "Objet"},
    {"Main", "00005", "Date"},
    {"Main", "00006", "%d fichier(s) joint(s)"},
    {"Main", "00007", "Fichier"},
    {"Main", "00008", "Ouvrir..."},
    {"Main", "00009", "Fermer"},
    {"Main", "00010", "Imprimer"},
    {"Main", "00011", "Outils"},
    {"Main", "00012", "Exporter..."},
    {"Main", "00013", "Source"},
    {"Main", "00014", "Paramètres"},
    {"Main", "00015", "Mise à jour"},
    {"Main", "00016", "A propos..."},
    {"Main", "00017", "Tout enregistrer..."},
    {"Main", "00018", "Sélectionner le dossier dans lequel seront enregistrés les fichiers"},
    {"Main", "00019", "%s existe déjà."},
    {"Main", "00020", "Voulez-vous le remplacer\u00A0?"},
    {"Main", "00021", "Pièces jointes"},
    {"Main", "00022", "Ouvrir"},
    {"Main", "00023", "Enregistrer sous..."},
    {"Main", "00024", "Enregistrer tous les fichiers..."},
    {"Main", "00025", "Sélectionner tout"},
    {"Main", "00026", "Copier"},
    {"Main", "00027", "Afficher la source"},
    {"Main", "00028", "Imprimer..."},
    {"Main", "00029", "Aperçu avant impression..."},
    {"Main", "00030", "Exporter..."},
    {"Main", "00031", "Copie à"},
    {"Main", "00032", "Copie cachée à"},
    {"Main", "00033", "Les images et les contenus distants de ce message ne sont pas chargés."},
    {"Main", "00034", "Afficher le contenu distant"},
    {"Main", "00035", "Rechercher :"},
    {"Main", "00036", "Précédent"},
    {"Main", "00037", "Suivant"},
    {"Main", "00038", "Respecter la casse"},
    {"Main", "00039", "Aucun résultat"},
    {"Main", "00040", "Répondre à"},
    {"Main", "00041", "et %d de plus"},
    {"Main", "00042", "%d octets"},
    {"Main", "00043", "%s ko"},
    {"Main", "00044", "%s mo"},
    {"Main", "00045", ","},
    {"Main", "00046", "Aucun programme de ce système n'ouvre %s."},
    {"Main", "00047", "Voulez-vous enregistrer le fichier\u00A0?"},
    {"Main", "00048", "Message précédent"},
    {"Main", "00049", "Message suivant"},
    {"Main", "00050", "1 octet"},
    {"Main", "00051", "Une erreur est survenue lors de l'impression de l'email."},
    {"Main", "00052", "L'aperçu avant impression n'a pas pu être préparé."},
    {"Main", "00053", "Le message n'a pas pu être exporté vers %s."},
    {"Main", "00054", "Préparation du document..."},
    {"Main", "00055", "Annuler"},
    {"Main", "00056", "Aperçu avant impression"},
    {"Main", "00057", "Imprimer..."},
    {"Main", "00058", "Fermer"},
    {"Main", "00059", "Fichiers EML"},
    {"Main", "00060", "Fichier HTML"},
    {"Main", "00061", "Fichier texte"},
    {"Main", "00062", "Fichier PDF"},
    {"Main", "00063", "Tous les fichiers"},
    {"Main", "00064", "Messages (EML, MSG)"},
    {"Main", "00065", "Messages Outlook (MSG)"},
    {"About", "00001",
     "Vellox affiche les messages électroniques enregistrés (.eml) ; "
     "vous pouvez l'utiliser et le transmettre librement."},
    {"About", "00002", "Version"},
    {"About", "00003", "À propos de"},
    {"About", "00004", "Fermer"},
    {"About", "00005", "Faire un don"},
    {"Param", "00001", "Paramètres"},
    {"Param", "00002", "Annuler"},
    {"Param", "00003", "OK"},
    {"Param", "00004", "Général"},
    {"Param", "00005", "Désactiver les liens"},
    {"Param", "00006", "Dossier de travail"},
    {"Param", "00007", "Langue"},
    {"Param", "00008", "Toujours afficher le contenu distant"},
    {"Crypto", "00001", "Signature valide, signataire de confiance"},
    {"Crypto", "00002", "Signature valide, validité du signataire inconnue"},
    {"Crypto", "00003", "Signature d'une clé inconnue (%s)"},
    {"Crypto", "00004", "Signature invalide\u00A0: le contenu a été modifié ou la signature ne correspond pas"},
    {"Crypto", "00005", "Signature non vérifiable\u00A0: %s"},
    {"Crypto", "00006", "Signé par %s le %s"},
    {"Crypto", "00007", "Attention\u00A0: l'adresse de l'expéditeur %s n'est pas celle du signataire"},
    {"Crypto", "00008", "Fin du message signé"},
    {"Crypto", "00009", "Message chiffré"},
    {"Crypto", "00010", "Fin du message chiffré"},
    {"Crypto", "00011", "Ce message est chiffré pour %s\u00A0; cet ordinateur n'a aucune de ces clés."},
    {"Crypto", "00012", "Vérification de la signature…"},
    {"Crypto", "00013", "Ce message est chiffré et n'a pas pu être déchiffré\u00A0: %s"},
    {"Crypto", "00014", "Signé par %s"},
    {"Commands", "00001", "Répondre"},
    {"Commands", "00002", "Répondre à tous"},
    {"Commands", "00003", "Transférer"},
    {"Commands", "00004", "Ouvrir dans ma messagerie"},
    {"Commands", "00005", "Le %s, %s a écrit\u00A0:"},
    {"Commands", "00006", "%s a écrit\u00A0:"},
    {"Commands", "00007", "-------- Message transféré --------"},
    {"Commands", "00008", "Courrier"},
    {"Commands", "00009", "Tous les en-têtes"},
    {"Commands", "00010", "Encodage du texte"},
    {"Commands", "00011", "Automatique"},
    {"Commands", "00012", "Zoom avant"},
    {"Commands", "00013", "Zoom arrière"},
    {"Commands", "00014", "Taille réelle"},
    {"Commands", "00015", "Copier l'adresse du lien"},
    {"Commands", "00016", "Les liens sont désactivés (Paramètres)."},
    {"Commands", "00017", "Aucun programme de messagerie n'a été trouvé sur ce système."},
    {"Commands", "00018", "Le programme de messagerie n'a pas pu être lancé."},
    {"Commands", "00019", "Affichage"},
}};

std::string Replaced(std::string_view text, std::string_view placeholder,
                     std::string_view value) {
  std::string result(text);
  // Searches from the start, so the leftmost occurrence wins.
  const size_t at = result.find(placeholder);
  // The inserted value is not searched again within this call, so a "%d" inside the value stays as
  // it is.
  if (at != std::string::npos) result.replace(at, placeholder.size(), value);
  return result;
}

}  // namespace

// Returns a reference to a namespace-scope constant, so it stays valid for the whole run of the
// program.
const std::array<UiTextEntry, kUiTextCount>& UiTextTable() { return kTable; }

// Every slot is filled, so operator[] never returns a string that was not given a value.
InterfaceStrings::InterfaceStrings() {
  // Copies each default into an owned std::string. A later Set then replaces the copy and leaves
  // kTable untouched, so the defaults stay available.
  for (size_t i = 0; i < kUiTextCount; ++i) texts_[i] = std::string(kTable[i].Default);
}

// Formats the number in decimal with std::to_string, with a leading '-' when it is negative.
// Example: "%d octets" with 2048 gives "2048 octets", and "et %d de plus" with 3 gives "et 3 de
// plus".
std::string WithNumber(std::string_view text, long long number) {
  return Replaced(text, "%d", std::to_string(number));
}

// Example: "%s existe déjà." with "a.pdf" gives "a.pdf existe déjà.". The name is inserted as
// written, with no escaping.
std::string WithName(std::string_view text, std::string_view name) {
  return Replaced(text, "%s", name);
}

}  // namespace vellox
