#include "permissions.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vendrilo {
namespace {

const std::string kApp = "vendrilo://app";
const CallSource kMain{"main", "vendrilo://app/index.html"};

TEST(PermissionSet, GrantsTheDialogsAndTheWritingFileOperationsToTheMainWindow) {
  const auto set = PermissionSet::forApp(kApp);
  for (std::string_view op :
       {ops::kMessage, ops::kConfirm, ops::kPickFolder, ops::kCreateFile, ops::kOpenForWriting,
        ops::kWrite, ops::kWriteFile, ops::kWriteTextFile, ops::kTruncate, ops::kTruncateHandle,
        ops::kCopyFile, ops::kRename, ops::kRemove, ops::kCreateFolder}) {
    EXPECT_TRUE(set.allows(kMain, op)) << op;
  }
}

TEST(PermissionSet, RefusesEverythingElse) {
  const auto set = PermissionSet::forApp(kApp);
  for (const char* op : {"fs.readFile", "fs.readTextFile", "fs.readDir", "fs.stat", "fs.exists",
                         "fs.watch", "dialog.save", "dialog.ask", "dialog.open", "shell.open",
                         "opener.openUrl", "", "dialog.message ", "DIALOG.MESSAGE"}) {
    EXPECT_FALSE(set.allows(kMain, op)) << op;
  }
}

TEST(PermissionSet, RefusesOtherWindowsAndOrigins) {
  const auto set = PermissionSet::forApp(kApp);
  const CallSource refused[] = {
      {"second", "vendrilo://app/index.html"},
      {"", "vendrilo://app/index.html"},
      {"main", "vendrilo://other/index.html"},
      {"main", "http://app/index.html"},
      {"main", "vendrilo://app.evil/index.html"},
      {"main", "vendrilo://app:8080/index.html"},
      {"main", "about:blank"},
      {"main", "about:srcdoc"},
      {"main", ""},
  };
  for (const auto& source : refused) {
    EXPECT_FALSE(set.allows(source, ops::kMessage)) << source.windowLabel << " " << source.origin;
  }
  EXPECT_TRUE(set.allows({"main", "VENDRILO://APP/sub/page.html?x#y"}, ops::kMessage));
}

TEST(PermissionSet, WithoutAnOriginGrantsNothing) {
  const auto set = PermissionSet::forApp("");
  EXPECT_FALSE(set.allows({"main", ""}, ops::kMessage));
  EXPECT_FALSE(set.allows({"main", "about:blank"}, ops::kMessage));
}

TEST(RefusalText, NamesTheOperation) {
  EXPECT_EQ(refusalText("fs.readFile"), "operation not permitted: fs.readFile");
}

TEST(OriginOf, KeepsSchemeHostAndPortOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"vendrilo://app/index.html", "vendrilo://app"},
      {"vendrilo://app", "vendrilo://app"},
      {"HTTP://Example.COM:8080/a?b#c", "http://example.com:8080"},
      {"http://user:pw@host/x", "http://host"},
      {"http://host?q", "http://host"},
      {"about:blank", ""},
      {"file:///etc/passwd", ""},
      {"noscheme", ""},
      {"", ""},
  };
  for (const auto& [uri, origin] : cases) EXPECT_EQ(originOf(uri), origin) << uri;
}

}  // namespace
}  // namespace vendrilo
