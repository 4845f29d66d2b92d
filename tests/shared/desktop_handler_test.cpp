#include "shared/desktop_handler.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

TEST(DesktopHandler, DefaultsThenAssociationsThenEntriesThenBroaderTypes) {
  TempDir dir;
  ScopedEnv home("HOME", dir / "home");
  ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
  ScopedEnv configDirs("XDG_CONFIG_DIRS", dir / "etc");
  ScopedEnv data("XDG_DATA_HOME", dir / "local");
  ScopedEnv dataDirs("XDG_DATA_DIRS", dir / "usr");
  const std::string apps = dir / "usr/applications/";

  // Nothing installed: nothing opens anything.
  EXPECT_EQ(DesktopHandlerFor({"application/pdf", "application/octet-stream"}), "");

  Write(apps + "reader.desktop", "[Desktop Entry]\nType=Application\nExec=reader %f\n"
                                 "MimeType=application/pdf;image/png;\n");
  Write(apps + "editor.desktop", "[Desktop Entry]\nExec=editor\nMimeType=text/plain;\n");
  Write(apps + "gone.desktop", "[Desktop Entry]\nHidden=true\nMimeType=image/png;\n");
  EXPECT_EQ(DesktopHandlerFor({"application/pdf"}), "reader.desktop");
  EXPECT_EQ(DesktopHandlerFor({"APPLICATION/PDF"}), "reader.desktop");
  // A type without a program of its own opens with one of its broader type.
  EXPECT_EQ(DesktopHandlerFor({"text/x-csrc", "text/plain"}), "editor.desktop");
  EXPECT_EQ(DesktopHandlerFor({"application/zip", "application/octet-stream"}), "");

  // The user's default wins; an entry that does not exist or is hidden is passed over.
  Write(dir / "config/mimeapps.list",
        "[Default Applications]\nimage/png=missing.desktop;gone.desktop;editor.desktop\n");
  EXPECT_EQ(DesktopHandlerFor({"image/png"}), "editor.desktop");
  Write(dir / "etc/mimeapps.list", "[Added Associations]\napplication/zip=reader.desktop;\n");
  EXPECT_EQ(DesktopHandlerFor({"application/zip"}), "reader.desktop");
}

}  // namespace
}  // namespace vellox
