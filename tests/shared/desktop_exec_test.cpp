// A desktop entry's command line with a file in it, and the mail program
// that opens a message file.

#include "shared/desktop_exec.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using Command = std::vector<std::string>;

TEST(DesktopExec, FieldCodesAndQuoting) {
  // The file name holds an apostrophe, double quotes, a shell substitution and a dash word, so
  // each case checks that it reaches the command as one untouched argument.
  const std::string file = "/m/it's \"a\" $(x) -n.eml";
  // %u, %U and %f give the file, %i gives nothing, %% gives %, a command without a file code gets
  // the file appended, a code inside a word is replaced in place, %k and %c give the entry path
  // and name, and an unclosed quote, an empty line or a line opening with a code give no command.
  const struct {
    const char* exec;
    Command command;
  } cases[] = {
      {"thunderbird %u", {"thunderbird", file}},
      {"/usr/bin/evolution %U", {"/usr/bin/evolution", file}},
      {"mailer %i -compose %f %%done", {"mailer", "-compose", file, "%done"}},
      {"mailer", {"mailer", file}},
      {"mailer --open=%f", {"mailer", "--open=" + file}},
      {"\"/opt/My Mail/mail\" \"a \\\"b\\\" \\\\c\" %k %c",
       {"/opt/My Mail/mail", "a \"b\" \\c", "/e/m.desktop", "Mail", file}},
      {"mail\\sprogram %f", {"mail", "program", file}},
      {"\"unclosed %f", {}},
      {"", {}},
      {"  %f", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exec);
    EXPECT_EQ(ExecCommand(c.exec, file, "Mail", "/e/m.desktop"), c.command);
  }
}

TEST(DesktopExec, MailProgramBeforeTheMessageHandlerButNeverThisViewer) {
  TempDir dir;
  ScopedEnv home("HOME", dir / "home");
  ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
  ScopedEnv configDirs("XDG_CONFIG_DIRS", dir / "etc");
  ScopedEnv data("XDG_DATA_HOME", dir / "local");
  ScopedEnv dataDirs("XDG_DATA_DIRS", dir / "usr");
  const auto write = [&](const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir / name).parent_path());
    std::ofstream(dir / name) << text;
  };
  write("usr/applications/vellox.desktop",
        "[Desktop Entry]\nExec=vellox %f\nMimeType=message/rfc822;\n");
  // The viewer's own entry, passed as the second argument, is never chosen even when it alone
  // opens message files.
  EXPECT_EQ(MailProgramCommand("/m/a.eml", "vellox.desktop"), Command{});

  write("usr/applications/reader.desktop",
        "[Desktop Entry]\nExec=reader %f\nMimeType=message/rfc822;\n");
  write("config/mimeapps.list", "[Default Applications]\nmessage/rfc822=reader.desktop\n");
  EXPECT_EQ(MailProgramCommand("/m/a.eml", "vellox.desktop"), (Command{"reader", "/m/a.eml"}));

  write("usr/applications/mailer.desktop",
        "[Desktop Entry]\nExec=mailer -open %u\nMimeType=x-scheme-handler/mailto;\n");
  // A mailto handler wins over the message/rfc822 default.
  EXPECT_EQ(MailProgramCommand("/m/a.eml", "vellox.desktop"),
            (Command{"mailer", "-open", "/m/a.eml"}));
}

}  // namespace
}  // namespace vellox
