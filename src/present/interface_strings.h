#pragma once
// The interface texts that change with the language: one table, French by
// default, filled from a language file at start-up (see language_file.h).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vellox {

// One entry per text, in the order of the language file's keys.
enum class UiText : std::size_t {
  // [Main]
  Title,               // 00001
  From,                // 00002
  To,                  // 00003
  Subject,             // 00004
  Date,                // 00005
  AttachmentCount,     // 00006, "%d" stands for the number
  FileTab,             // 00007
  OpenButton,          // 00008
  CloseButton,         // 00009
  PrintButton,         // 00010
  ToolsTab,            // 00011
  ExportButton,        // 00012
  SourceButton,        // 00013
  SettingsButton,      // 00014
  UpdateButton,        // 00015
  AboutButton,         // 00016
  SaveAllButton,       // 00017
  SaveAllFolderPrompt, // 00018
  FileExists,          // 00019, "%s" stands for the file name
  ReplaceQuestion,     // 00020
  AttachmentsHeading,  // 00021
  OpenItem,            // 00022
  SaveAsItem,          // 00023
  SaveAllItem,         // 00024
  SelectAllItem,       // 00025
  CopyItem,            // 00026
  ShowSourceItem,      // 00027
  PrintItem,           // 00028
  PrintPreviewItem,    // 00029
  ExportItem,          // 00030
  Cc,                  // 00031
  Bcc,                 // 00032
  RemoteContentBlocked,// 00033
  ShowRemoteContent,   // 00034
  FindLabel,           // 00035
  FindPrevious,        // 00036
  FindNext,            // 00037
  FindMatchCase,       // 00038
  FindNoMatch,         // 00039
  ReplyTo,             // 00040
  MoreAddresses,       // 00041, "%d" stands for the number of addresses not shown
  SizeBytes,           // 00042, "%d" stands for the number of bytes
  SizeKilobytes,       // 00043, "%s" stands for the number
  SizeMegabytes,       // 00044, "%s" stands for the number
  DecimalSeparator,    // 00045, when the desktop's locale names none
  NoProgramFor,        // 00046, "%s" stands for the file name
  SaveInsteadQuestion, // 00047
  PreviousMessage,     // 00048
  NextMessage,         // 00049
  SizeOneByte,         // 00050, a file of one byte
  PrintFailed,         // 00051
  PreviewFailed,       // 00052
  ExportFailed,        // 00053, "%s" stands for the file name
  PreparingDocument,   // 00054
  CancelButton,        // 00055
  PreviewCaption,      // 00056
  PreviewPrint,        // 00057
  PreviewClose,        // 00058
  EmlFileType,         // 00059
  HtmlFileType,        // 00060
  TextFileType,        // 00061
  PdfFileType,         // 00062
  AllFilesType,        // 00063
  MessageFileType,     // 00064
  MsgFileType,         // 00065
  // [About]
  AboutDescription,    // 00001
  AboutVersion,        // 00002
  AboutCaption,        // 00003
  AboutClose,          // 00004
  AboutDonate,         // 00005
  // [Param]
  SettingsCaption,     // 00001
  SettingsCancel,      // 00002
  SettingsOk,          // 00003
  SettingsGeneral,     // 00004
  SettingsDisableLinks,// 00005
  SettingsWorkFolder,  // 00006
  SettingsLanguage,    // 00007
  SettingsRemoteContent, // 00008
  // [Crypto]
  SignatureGoodTrusted,     // 00001
  SignatureGoodUnknown,     // 00002
  SignatureUnknownKey,      // 00003, "%s" stands for the key id
  SignatureBad,             // 00004
  SignatureNotCheckable,    // 00005, "%s" stands for the reason
  SignedBy,                 // 00006, "%s" the signer, then "%s" the time
  SenderIsNotSigner,        // 00007, "%s" stands for the sender's address
  EndOfSigned,              // 00008
  EncryptedMessage,         // 00009
  EndOfEncrypted,           // 00010
  EncryptedForOthers,       // 00011, "%s" stands for the keys
  CheckingSignature,        // 00012
  DecryptionFailed,         // 00013, "%s" stands for the reason
  SignedByNoTime,         // 00014, "%s" the signer: a signature without a time
  // [Update], after the updater's own texts
  UpdaterMissing,           // 00042
  SystemWideUpdates,        // 00043
  // [Calendar]
  CalendarInvitation,       // 00001
  CalendarCancelled,        // 00002
  CalendarReply,            // 00003
  CalendarEvent,            // 00004
  CalendarCounter,          // 00005
  CalendarWhen,             // 00006
  CalendarWhere,            // 00007
  CalendarOrganizer,        // 00008
  CalendarAttendees,        // 00009
  CalendarRepeats,          // 00010
  AnswerAccepted,           // 00011
  AnswerDeclined,           // 00012
  AnswerTentative,          // 00013
  AnswerNeedsAction,        // 00014
  AnswerDelegated,          // 00015
  WholeDay,                 // 00016
  EveryDay,                 // 00017
  EveryDays,                // 00018
  EveryWeek,                // 00019
  EveryWeeks,               // 00020
  EveryMonth,               // 00021
  EveryMonths,              // 00022
  EveryYear,                // 00023
  EveryYears,               // 00024
  EveryHour,                // 00025
  EveryHours,               // 00026
  EveryMinutes,             // 00027
  OnWeekdays,               // 00028
  OnMonthDay,               // 00029
  OnLastMonthDay,           // 00030
  OnNthWeekday,             // 00031
  RepeatUntil,              // 00032
  RepeatCount,              // 00033
  Monday,                   // 00034
  Tuesday,                  // 00035
  Wednesday,                // 00036
  Thursday,                 // 00037
  Friday,                   // 00038
  Saturday,                 // 00039
  Sunday,                   // 00040
  First,                    // 00041
  Second,                   // 00042
  Third,                    // 00043
  Fourth,                   // 00044
  Last,                     // 00045
  // [Report]
  DeliveryReport,           // 00001
  ReadReceipt,              // 00002
  ReportingServer,          // 00003
  ArrivalDate,              // 00004
  ReportRecipient,          // 00005
  OriginalRecipient,        // 00006
  ReportAction,             // 00007
  ReportStatus,             // 00008
  Diagnostic,               // 00009
  RemoteServer,             // 00010
  LastAttempt,              // 00011
  RetryUntil,               // 00012
  Disposition,              // 00013
  ReportingProgram,         // 00014
  OriginalMessage,          // 00015
  ReceivedFrom,             // 00016
  ActionFailed,             // 00017
  ActionDelayed,            // 00018
  ActionDelivered,          // 00019
  ActionRelayed,            // 00020
  ActionExpanded,           // 00021
  StatusSuccess,            // 00022
  StatusTemporary,          // 00023
  StatusPermanent,          // 00024
  DispositionDisplayed,     // 00025
  DispositionDeleted,       // 00026
  DispositionDispatched,    // 00027
  DispositionProcessed,     // 00028
  DispositionDenied,        // 00029
  DispositionFailed,        // 00030
  // [View]
  LanguageName,             // 00001, the language's own name, as the settings list it
  DesktopLanguage,          // 00002, the settings' entry that follows the desktop's language
  // [Commands]
  ReplyButton,              // 00001
  ReplyAllButton,           // 00002
  ForwardButton,            // 00003
  OpenInMailProgram,        // 00004
  ReplyIntroduction,        // 00005, "%s" the date, then "%s" the sender
  ReplyIntroductionNoDate,  // 00006, "%s" the sender
  ForwardedHeading,         // 00007
  MessageTab,               // 00008
  AllHeadersItem,           // 00009
  TextEncodingItem,         // 00010
  AutomaticEncoding,        // 00011
  ZoomInItem,               // 00012
  ZoomOutItem,              // 00013
  ZoomResetItem,            // 00014
  CopyLinkAddress,          // 00015
  LinksOffHint,             // 00016
  NoMailProgram,            // 00017
  ComposerFailed,           // 00018
  ViewTab,                  // 00019
  Count
};

inline constexpr std::size_t kUiTextCount = static_cast<std::size_t>(UiText::Count);

// Where a text lives in a language file, and what it is without one.
struct UiTextEntry {
  std::string_view Section;
  std::string_view Key;
  std::string_view Default;
};

// The table in UiText order. The title's default is the built-in title.
const std::array<UiTextEntry, kUiTextCount>& UiTextTable();

class InterfaceStrings {
 public:
  // Every text at its default.
  InterfaceStrings();

  const std::string& operator[](UiText text) const {
    return texts_[static_cast<std::size_t>(text)];
  }
  void Set(UiText text, std::string value) {
    texts_[static_cast<std::size_t>(text)] = std::move(value);
  }

 private:
  std::array<std::string, kUiTextCount> texts_;
};

// The text with its first "%d" replaced by the number. Language files are
// user data, so they never reach a printf-style format.
std::string WithNumber(std::string_view text, long long number);

// The text with its first "%s" replaced by `name`.
std::string WithName(std::string_view text, std::string_view name);

}  // namespace vellox
