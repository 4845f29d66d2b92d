#include "viewer/csv_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <system_error>

#include "present/header_texts.h"
#include "present/html_text.h"
#include "shared/text_util.h"
#include "shared/atomic_file.h"
#include "shared/file_names.h"
#include "viewer/attachment_move.h"
#include "viewer/batch_log.h"
#include "viewer/json_export.h"
#include "viewer/locked_append.h"

namespace vellox {
namespace {

constexpr std::string_view kSeparator = ";";

enum class MessageFile { Regular, Missing, NotRegular };

MessageFile Examine(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return MessageFile::Missing;
  return S_ISREG(st.st_mode) ? MessageFile::Regular : MessageFile::NotRegular;
}

// The characters a field does not keep as they are: all of them sort before
// '#', which makes the test for every other character a single comparison.
bool ChangesInField(char c) {
  return static_cast<unsigned char>(c) <= '"' && (c == '"' || c == '\t' || c == '\r' || c == '\n');
}

// Appends the field as it goes into the file: quoted, with its quotes doubled,
// tabs as spaces and every line break as CR LF, in one pass (a field may be
// hundreds of megabytes long).
void AppendField(std::string& record, std::string_view text) {
  record += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    // Runs of ordinary characters are copied whole.
    size_t run = i;
    while (run < text.size() && !ChangesInField(text[run])) ++run;
    if (run != i) {
      record.append(text.substr(i, run - i));
      if (run == text.size()) break;
      i = run;
    }
    const char c = text[i];
    switch (c) {
      case '\t': record += ' '; break;
      case '"': record += "\"\""; break;
      case '\r':
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        [[fallthrough]];
      case '\n': record += "\r\n"; break;
      default: record += c;
    }
  }
  record += '"';
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += kSeparator;
    joined += names[i];
  }
  return joined;
}

// How the log names what it is working on: `fichier "a.eml"`,
// `message 3 du fichier "b.mbox"`, or `dossier "sub/"` (a folder of a run
// that could not be read).
std::string LogSubject(const MessageOrigin& origin) {
  if (origin.Path.ends_with('/')) return "dossier \"" + origin.Path + "\"";
  const std::string file = "fichier \"" + origin.Path + "\"";
  if (origin.MboxNumber == 0) return file;
  return "message " + std::to_string(origin.MboxNumber) + " du " + file;
}

std::string StartEvent(const MessageOrigin& origin) {
  return "Début du traitement du " + LogSubject(origin) + " ...";
}

std::string ErrorEvent(const MessageOrigin& origin, const std::string& error) {
  return "ERREUR lors du traitement du " + LogSubject(origin) + " : " + error;
}

struct MovedAttachments {
  std::vector<std::string> Names;   // for the record's last field
  std::vector<std::string> Placed;  // the files this run put in the attachment folder
  std::vector<std::string> SavedAs;  // each attachment's name there; "" when not put there
};

// An address list as the record holds it: the addresses' texts separated
// by ";". Readers of the file split the field at ";", so every "," of an
// address text (", " as one) becomes a ";" as well, as it always has. With
// `skipLeadingEmpty`, addresses that give no text are left out until one
// does (the To field's rule).
std::string CsvAddressList(const std::vector<EmailAddress>& list, bool skipLeadingEmpty) {
  std::string field;
  bool first = true;
  for (const EmailAddress& address : list) {
    if (address.IsGroupOnly()) continue;
    const std::string text = address.Text();
    if (skipLeadingEmpty && field.empty() && text.empty()) continue;
    if (!first) field += kSeparator;
    first = false;
    field += ReplaceAll(ReplaceAll(text, ", ", kSeparator), ",", kSeparator);
  }
  return field;
}

// The log is French, its account of a defect too: the reader's own
// sentence is English (--dump shows it).
std::string DefectLogText(const Defect& defect) {
  switch (defect.Kind) {
    case DefectKind::MissingEndBoundary:
      return "le délimiteur de fin \"--" + defect.Detail +
             "--\" manque : les parties vont jusqu'à la fin du message";
    case DefectKind::UnknownTransferEncoding:
      return "encodage de transfert \"" + defect.Detail +
             "\" inconnu : le contenu est gardé tel quel";
    case DefectKind::MalformedBinHex:
      return "données BinHex sans leurs deux-points d'encadrement : gardées telles quelles";
    case DefectKind::MalformedUuencode:
      return "ligne \"begin\" sans lignes uuencodées à sa suite : le bloc est gardé tel quel";
    case DefectKind::MissingHeaderBodySeparator:
      return "pas de ligne vide après l'en-tête : le contenu commence à la première ligne qui "
             "n'est pas un champ";
    case DefectKind::MalformedTnef:
      return "winmail.dat mal formé : ce qui a pu en être lu est gardé";
    case DefectKind::MalformedOutlookItem:
      return "élément Outlook (.msg) mal formé : ce qui a pu en être lu est gardé";
  }
  return defect.Text;
}

std::string DefectEvent(const Defect& defect) {
  const std::string where = defect.Part.empty() ? "le message" : "la partie " + defect.Part;
  return " - anomalie dans " + where + " : " + DefectLogText(defect);
}

MovedAttachments MoveAttachments(std::string folder,
                                 const std::vector<ExtractedAttachment>& attachments,
                                 FreeNumbers& numbers, BatchLog& log,
                                 std::vector<std::string>& problems) {
  if (!folder.empty()) {
    if (!MakeFolders(folder, 0777))
      throw std::system_error(errno, std::generic_category(),
                              "cannot create the folder \"" + folder + "\"");
    if (folder.back() != '/') folder += '/';
  }
  MovedAttachments result;
  for (const ExtractedAttachment& attachment : attachments) {
    const std::string& ownName = attachment.Name;
    if (folder.empty()) {
      result.Names.push_back(ownName);
      result.SavedAs.emplace_back();
      continue;
    }
    const MovedAttachment moved =
        attachment.Bytes ? WriteAttachment(*attachment.Bytes, BaseName(attachment.Path), folder, numbers)
                         : MoveAttachment(attachment.Path, folder, numbers);
    result.SavedAs.push_back(moved.Moved ? BaseName(moved.Target) : std::string());
    if (moved.Moved) {
      result.Names.push_back(BaseName(moved.Target));
      result.Placed.push_back(moved.Target);
      log.Add(" - déplacement de la pièce jointe \"" + ownName + "\" vers \"" + moved.Target +
              "\"");
    } else {
      result.Names.push_back(ownName);
      log.Add(" - ERREUR lors du déplacement de la pièce jointe \"" + ownName + "\" vers \"" +
              moved.Target + "\" : " + moved.Error);
      problems.push_back("cannot move the attachment \"" + ownName + "\" to \"" + moved.Target +
                         "\": " + moved.Error);
    }
  }
  return result;
}

// The last field, the attachment names, and the record's line end.
void CompleteRecord(std::string& record, const std::vector<std::string>& attachmentNames) {
  record += kSeparator;
  AppendField(record, JoinNames(attachmentNames));
  record += "\r\n";
}

// What a message whose record cannot be written logs, and the attachments
// moved for it that go again.
void FailRecord(StagedExport& staged, const std::string& error) {
  staged.Log.Add(ErrorEvent(staged.Origin, error));
  staged.Result.Problems.push_back("no record written: " + error);
  staged.Result.Outcome = ExportOutcome::CsvFailed;
  staged.Record.clear();
  staged.JsonLine.clear();
  // No record names them: left there, a retry would find them in the way.
  for (const std::string& placed : staged.Placed) unlink(placed.c_str());
  staged.Placed.clear();
}

// What a message's record and JSON line are made of before its
// attachments are moved.
struct RecordParts {
  std::string Fields;    // CsvRecordFields; "" without a CSV file
  std::string JsonHead;  // JsonHead; "" without a JSON file
  std::vector<std::string> AttachmentTypes;
  std::vector<std::string> Sha256;
};

// Moves the attachments into the attachment folder and completes the record
// and the JSON line.
void StageRecord(const ViewerState& state, RecordParts parts,
                 const std::vector<ExtractedAttachment>& attachments, FreeNumbers& numbers,
                 StagedExport& staged) {
  MovedAttachments moved;
  try {
    moved = MoveAttachments(attachments.empty() ? std::string() : state.ExportAttachmentFolder,
                            attachments, numbers, staged.Log, staged.Result.Problems);
  } catch (const std::exception& e) {
    FailRecord(staged, e.what());
    return;
  }
  if (!state.ExportCsv.empty()) {
    CompleteRecord(parts.Fields, moved.Names);
    staged.Record = std::move(parts.Fields);
  }
  if (!state.ExportJson.empty())
    staged.JsonLine = JsonLine(std::move(parts.JsonHead), attachments, parts.AttachmentTypes,
                               parts.Sha256, moved.SavedAs);
  staged.Placed = std::move(moved.Placed);
}

// The SHA-256 of each attachment, while they are still in the work folder.
// One that cannot be read gets none ("").
std::vector<std::string> AttachmentHashes(const std::vector<ExtractedAttachment>& attachments) {
  std::vector<std::string> hashes;
  for (const ExtractedAttachment& attachment : attachments) {
    try {
      hashes.push_back(AttachmentSha256(attachment));
    } catch (const std::exception&) {
      hashes.emplace_back();
    }
  }
  return hashes;
}

void LogUnread(const MessageOrigin& origin, const std::string& error, BatchLog& log,
               ExportResult& result) {
  log.Add(ErrorEvent(origin, error));
  result.Outcome = ExportOutcome::OpenFailed;
  result.Problems.push_back(OriginText(origin) + ": " + error);
}

}  // namespace

std::string ProtectionEvent(const ExtractedProtection& protection) {
  std::string text;
  if (protection.Encrypted)
    text = protection.Decrypted ? "message chiffré, déchiffré" : "message chiffré, aucune clé";
  if (!protection.Signatures.empty()) {
    // The least favourable signature speaks for the message.
    const SignatureStatus status = WorstSignature(protection.Signatures);
    std::string signature;
    switch (status.Kind) {
      case SignatureKind::GoodTrusted: signature = "signature valide"; break;
      case SignatureKind::GoodValidityUnknown:
        signature = "signature valide, validité du signataire inconnue";
        break;
      case SignatureKind::UnknownKey: signature = "signature d'une clé inconnue (" + status.KeyId + ")"; break;
      case SignatureKind::Bad: signature = "signature invalide"; break;
      case SignatureKind::NotCheckable: signature = "signature non vérifiable (" + status.Reason + ")"; break;
    }
    if (!status.SignerAddress.empty()) signature += " de " + status.SignerAddress;
    text += (text.empty() ? "" : ", ") + signature;
  }
  return text.empty() ? text : " - " + text;
}

std::string BatchBody(const ExtractedMessage& message) {
  if (!Trim(message.Plain).empty()) return message.Plain;
  return HtmlToText(message.Html);
}

std::string OriginText(const MessageOrigin& origin) {
  if (origin.MboxNumber == 0) return origin.Path;
  return origin.Path + ", message " + std::to_string(origin.MboxNumber);
}

std::string CsvRecordFields(const ExtractedMessage& message) {
  const HeaderTexts texts = HeaderTextsOf(message);
  const std::string body = BatchBody(message);
  const std::string lists[] = {CsvAddressList(message.To, true), CsvAddressList(message.Cc, false),
                               CsvAddressList(message.Bcc, false)};
  const std::string_view fields[] = {texts.From,    lists[0],   lists[1], lists[2],
                                     texts.Subject, texts.Date, body};
  size_t size = 2;
  for (std::string_view field : fields) size += field.size() + 3;
  std::string record;
  // Room for doubled quotes and CR LF, and for the names that complete it.
  record.reserve(size + size / 8 + 256);
  for (std::string_view field : fields) {
    if (!record.empty()) record += kSeparator;
    AppendField(record, field);
  }
  return record;
}

std::string CsvRecord(const ExtractedMessage& message,
                      const std::vector<std::string>& attachmentNames) {
  std::string record = CsvRecordFields(message);
  CompleteRecord(record, attachmentNames);
  return record;
}

ExportResult ExportMessageToCsv(const ViewerState& state, const ExtractedMessage& message) {
  std::vector<StagedExport> staged(1);
  StagedExport& one = staged.front();
  one.Origin = {state.FileName};
  one.Log.Add(StartEvent(one.Origin));
  for (const Defect& defect : message.Defects) one.Log.Add(DefectEvent(defect));
  if (const std::string event = ProtectionEvent(message.Protection); !event.empty()) one.Log.Add(event);
  const MessageFile file = Examine(state.FileName);
  if (file == MessageFile::Missing) {
    one.Log.Add("ERREUR le fichier \"" + state.FileName + "\" n'existe pas.");
    one.Result.Problems.push_back("\"" + state.FileName + "\": no such file");
    one.Result.Outcome = ExportOutcome::MessageMissing;
  } else if (file == MessageFile::NotRegular) {
    one.Log.Add("ERREUR le chemin \"" + state.FileName +
                "\" ne désigne pas un fichier ordinaire.");
    one.Result.Problems.push_back("\"" + state.FileName + "\" is not a regular file");
    one.Result.Outcome = ExportOutcome::MessageMissing;
  } else if (state.ExportCsv.empty() && state.ExportJson.empty()) {
    one.Log.Add("ERREUR le chemin du fichier d'export CSV n'est pas renseigné.");
    one.Result.Problems.push_back("no record written: no /exportCSV= value");
    one.Result.Outcome = ExportOutcome::NoCsvPath;
  } else {
    FreeNumbers numbers;
    RecordParts parts;
    if (!state.ExportCsv.empty()) parts.Fields = CsvRecordFields(message);
    if (!state.ExportJson.empty()) {
      parts.JsonHead = JsonHead(message, one.Origin);
      parts.AttachmentTypes = message.AttachmentTypes;
      parts.Sha256 = AttachmentHashes(message.Attachments);
    }
    StageRecord(state, std::move(parts), message.Attachments, numbers, one);
  }
  AppendStaged(state, staged);
  return one.Result;
}

StagedExport StageExport(const ViewerState& state, ReadyMessage message, FreeNumbers& numbers) {
  StagedExport staged;
  staged.Origin = std::move(message.Origin);
  staged.Log.Add(StartEvent(staged.Origin));
  if (!message.Error.empty()) {
    LogUnread(staged.Origin, message.Error, staged.Log, staged.Result);
  } else {
    for (const Defect& defect : message.Defects) staged.Log.Add(DefectEvent(defect));
    if (const std::string event = ProtectionEvent(message.Protection); !event.empty())
      staged.Log.Add(event);
    StageRecord(state,
                {std::move(message.RecordFields), std::move(message.JsonHead),
                 std::move(message.AttachmentTypes), std::move(message.Sha256)},
                message.Attachments, numbers, staged);
  }
  return staged;
}

void AppendStaged(const ViewerState& state, std::vector<StagedExport>& staged) {
  std::string records;
  for (const StagedExport& one : staged) records += one.Record;
  if (!records.empty()) {
    try {
      AppendCsvRecordLocked(state.ExportCsv, records, state.WorkRoot);
      for (StagedExport& one : staged)
        if (!one.Record.empty())
          one.Log.Add("Fin du traitement des informations exportées dans \"" + state.ExportCsv +
                      "\"");
    } catch (const std::exception& e) {
      for (StagedExport& one : staged)
        if (!one.Record.empty()) FailRecord(one, e.what());
    }
  }
  std::string lines;
  for (const StagedExport& one : staged) lines += one.JsonLine;
  if (!lines.empty()) {
    try {
      AppendJsonLinesLocked(state.ExportJson, lines);
      for (StagedExport& one : staged)
        if (!one.JsonLine.empty())
          one.Log.Add("Fin du traitement des informations exportées dans \"" + state.ExportJson +
                      "\"");
    } catch (const std::exception& e) {
      for (StagedExport& one : staged) {
        if (one.JsonLine.empty()) continue;
        if (one.Record.empty()) {
          FailRecord(one, e.what());
          continue;
        }
        // The CSV record names its attachments: they stay.
        one.Log.Add(ErrorEvent(one.Origin, e.what()));
        one.Result.Problems.push_back(std::string("no JSON line written: ") + e.what());
        one.Result.Outcome = ExportOutcome::CsvFailed;
      }
    }
  }
  if (state.ExportLog.empty()) return;
  std::string accounts;
  for (const StagedExport& one : staged) accounts += one.Log.Text();
  try {
    AppendLinesLocked(state.ExportLog, accounts);
  } catch (const std::exception& e) {
    for (StagedExport& one : staged)
      one.Result.Problems.push_back(std::string("the log was not written: ") + e.what());
  }
}

ExportResult LogOpenFailure(const ViewerState& state, const std::string& error) {
  std::vector<StagedExport> staged(1);
  StagedExport& one = staged.front();
  one.Origin = {state.FileName};
  one.Log.Add(StartEvent(one.Origin));
  LogUnread(one.Origin, error, one.Log, one.Result);
  AppendStaged(state, staged);
  return one.Result;
}

}  // namespace vellox
