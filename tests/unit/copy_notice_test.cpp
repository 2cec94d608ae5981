// The refused copy's notice names the copy that runs, and says when it lives
// in another folder.
#include "screensaver/copy_notice.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(CopyNoticeText, NamesTheRunningCopyAndWhetherItIsFromAnotherFolder) {
  const std::string same = "程序已经在后台了哦\n\n正在运行的是：\n";
  const std::string other = "程序已经在后台了哦\n\n正在运行的是另一个文件夹中的一份：\n";
  const struct {
    const char* running;
    const char* own;
    std::string expected;
  } cases[] = {
      {"", "C:\\Tessaly\\tessaly.exe", "程序已经在后台了哦"},  // not found: the words alone
      {"C:\\Program Files\\Tessaly\\tessaly.exe", "C:\\Program Files\\Tessaly\\tessaly.exe",
       same + "C:\\Program Files\\Tessaly\\tessaly.exe"},
      {"C:\\PROGRAM FILES\\TESSALY\\tessaly.exe", "c:\\program files\\tessaly\\Tessaly.exe",
       same + "C:\\PROGRAM FILES\\TESSALY\\tessaly.exe"},
      {"C:\\Program Files\\Tessaly\\tessaly.exe", "D:\\下载\\Tessaly\\tessaly.exe",
       other + "C:\\Program Files\\Tessaly\\tessaly.exe"},
      {"D:\\下载\\Tessaly\\tessaly.exe", "D:\\下载\\Tessaly\\bin\\tessaly.exe",
       other + "D:\\下载\\Tessaly\\tessaly.exe"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(copyNoticeText(c.running, c.own), c.expected) << c.running << " / " << c.own;
  }
}

}  // namespace
}  // namespace tessaly
