/*
 * Unpacks a TNEF container part into files in the work folder, with its HTML or text body and the
 * defects found. Each file is named by AttachmentFileName, given a free path by FreeFiles::Place,
 * and its data moved there. The container file is deleted only when no defect was found, which
 * Replaced records; otherwise it stays on disk.
 */
#include "present/tnef_attachments.h"

#include <unistd.h>

#include "mail/outlook/tnef_file.h"
#include "present/attachment_file_name.h"
#include "present/interpretation.h"
#include "shared/file_names.h"
#include "shared/text_util.h"

namespace vellox {

TnefAttachments OpenTnefAttachments(const MessagePart& part, const std::string& containerPath,
                                    const std::string& partPath, const std::string& workFolder,
                                    FreeFiles& freeFiles) {
  TnefContent content = ReadTnef(containerPath, workFolder);
  TnefAttachments result;
  if (!content.IsTnef) {
    // Only a part labelled as the container but holding something else
    // needs saying; a file merely named winmail.dat is just a file.
    if (IsLabelledTnef(part))
      result.Defects.push_back({DefectKind::MalformedTnef, partPath,
                                "The winmail.dat part does not begin with the container's signature.", ""});
    return result;
  }
  size_t index = 0;
  for (TnefFile& file : content.Files) {
    // `index` numbers the files from 1 in the container's order.
    const std::string name = AttachmentFileName(file.Name, ++index, "application/octet-stream");
    const std::uint64_t size = file.Data.Size();
    std::string path = freeFiles.Place(workFolder, name, [&file](const std::string& to) {
      return file.Data.MoveToNew(to);
    });
    // The listed name is the base of the path Place chose, not necessarily `name`.
    std::string listedName = BaseName(path);
    result.Files.push_back({std::move(path), std::move(listedName), size});
  }
  result.Html = std::move(content.Html);
  result.Text = std::move(content.Text);
  // Defects found while reading are charged to this part's path.
  for (Defect& defect : content.Defects) {
    defect.Part = partPath;
    result.Defects.push_back(std::move(defect));
  }
  // Any defect, however small, keeps the container and leaves Replaced false.
  result.Replaced = result.Defects.empty();
  if (result.Replaced) ::unlink(containerPath.c_str());
  return result;
}

}  // namespace vellox
