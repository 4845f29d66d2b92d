#include "viewer/csv_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <system_error>

#include "present/html_text.h"
#include "shared/atomic_file.h"
#include "shared/file_names.h"
#include "viewer/attachment_move.h"
#include "viewer/batch_log.h"
#include "viewer/locked_append.h"

namespace vellox {
namespace {

constexpr std::string_view kSeparator = ";";

bool IsExistingFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Quote(std::string_view text) { return QuoteCsvField(TabsToSpaces(text)); }

std::string QuoteList(std::string_view text) {
  return Quote(ListSeparatorsTo(text, kSeparator));
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += kSeparator;
    joined += names[i];
  }
  return joined;
}

std::string StartEvent(const std::string& fileName) {
  return "Début du traitement du fichier \"" + fileName + "\" ...";
}

std::string ErrorEvent(const std::string& fileName, const std::string& error) {
  return "ERREUR lors du traitement du fichier \"" + fileName + "\" : " + error;
}

// Moves the attachments and returns the names for the record's last field.
std::vector<std::string> MoveAttachments(std::string folder,
                                         const std::vector<std::string>& attachments,
                                         BatchLog& log) {
  if (!folder.empty()) {
    if (!MakeFolders(folder, 0777))
      throw std::system_error(errno, std::generic_category(),
                              "cannot create the folder \"" + folder + "\"");
    if (folder.back() != '/') folder += '/';
  }
  std::vector<std::string> names;
  FreeNumbers numbers;
  for (const std::string& attachment : attachments) {
    const std::string ownName = BaseName(attachment);
    if (folder.empty()) {
      names.push_back(ownName);
    } else {
      const MovedAttachment moved = MoveAttachment(attachment, folder, numbers);
      if (moved.Moved) {
        names.push_back(BaseName(moved.Target));
        log.Add(" - déplacement de la pièce jointe \"" + ownName + "\" vers \"" + moved.Target +
                "\"");
      } else {
        names.push_back(ownName);
        log.Add(" - ERREUR lors du déplacement de la pièce jointe \"" + ownName + "\" vers \"" +
                moved.Target + "\"");
      }
    }
  }
  return names;
}

}  // namespace

std::string CsvRecord(const ExportTexts& texts, const std::vector<std::string>& attachmentNames) {
  const std::string names = JoinNames(attachmentNames);
  std::string record = Quote(texts.From);
  for (const std::string* list : {&texts.To, &texts.Cc, &texts.Bcc}) {
    record += kSeparator;
    record += QuoteList(*list);
  }
  for (const std::string* text : {&texts.Subject, &texts.Date, &texts.Body, &names}) {
    record += kSeparator;
    record += Quote(*text);
  }
  return CrLfLineEnds(record) + "\r\n";
}

ExportOutcome ExportMessageToCsv(const ViewerState& state, const ExportTexts& texts,
                                 const std::vector<std::string>& attachments) {
  BatchLog log;
  log.Add(StartEvent(state.FileName));
  ExportOutcome outcome = ExportOutcome::RecordWritten;
  if (!IsExistingFile(state.FileName)) {
    log.Add("ERREUR le fichier \"" + state.FileName + "\" n'existe pas.");
    outcome = ExportOutcome::MessageMissing;
  } else if (state.ExportCsv.empty()) {
    log.Add("ERREUR le chemin du fichier d'export CSV n'est pas renseigné.");
    outcome = ExportOutcome::NoCsvPath;
  } else {
    try {
      const std::vector<std::string> names = MoveAttachments(
          attachments.empty() ? std::string() : state.ExportAttachmentFolder, attachments, log);
      AppendLinesLocked(state.ExportCsv, CsvRecord(texts, names));
      log.Add("Fin du traitement des informations exportées dans \"" + state.ExportCsv + "\"");
    } catch (const std::exception& e) {
      log.Add(ErrorEvent(state.FileName, e.what()));
      outcome = ExportOutcome::CsvFailed;
    }
  }
  log.AppendTo(state.ExportLog);
  return outcome;
}

void LogOpenFailure(const ViewerState& state, const std::string& error) {
  BatchLog log;
  log.Add(StartEvent(state.FileName));
  log.Add(ErrorEvent(state.FileName, error));
  log.AppendTo(state.ExportLog);
}

}  // namespace vellox
