/*
 * Checks the strings that locate the clock page and the browser's data folder. A path becomes a
 * file address by adding the prefix and percent-encoding, byte by byte, what the address cannot
 * carry. The data folder is chosen from the temporary or the program's folder, and its name then
 * depends on the desktop.
 */
#include <gtest/gtest.h>

#include "clock/page_address.h"

namespace tessaly {
namespace {

TEST(EncodePageAddress, KeepsPrintableAsciiAndEncodesTheRest) {
  const struct {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"file:///C:\\Temp\\clock.html", "file:///C:\\Temp\\clock.html"},
      {"a b", "a%20b"},
      {"#%&+", "%23%25%26%2B"},
      {"!\"$'()*,-./:;<=>?@[]^_`{|}~", "!\"$'()*,-./:;<=>?@[]^_`{|}~"},
      {"\t\r\n\x7f", "%09%0D%0A%7F"},
      {std::string_view("a\0b", 3), "a%00b"},
      // UTF-8 bytes, as the browser decodes escapes in file addresses.
      {"C:\\用户\\时钟.html", "C:\\%E7%94%A8%E6%88%B7\\%E6%97%B6%E9%92%9F.html"},
      {"\xc3\xbc", "%C3%BC"},
      {"", ""},
  };
  // Backslashes, colons and quotes pass unchanged, while # and % are encoded, so a path holding
  // them is not cut or decoded wrongly.
  for (const auto& c : cases) EXPECT_EQ(encodePageAddress(c.in), c.out) << c.in;
}

TEST(PageAddress, IsTheEncodedFileAddressOfThePath) {
  EXPECT_EQ(pageAddressOf("C:\\users\\root\\Temp\\clock.html"),
            "file:///C:\\users\\root\\Temp\\clock.html");
  EXPECT_EQ(pageAddressOf("C:\\数据 #1\\clock.html"),
            "file:///C:\\%E6%95%B0%E6%8D%AE%20%231\\clock.html");
  // Without a temporary folder the page path is the bare name.
  EXPECT_EQ(pageAddressOf("clock.html"), "file:///clock.html");
}

TEST(UserDataFolder, TempFolderFirstThenTheProgramsFolder) {
  EXPECT_EQ(userDataFolderFor("C:\\users\\root\\Temp\\", "C:\\app"),
            "C:\\users\\root\\Temp\\EdgeViewCache");
  // The temporary folder comes with its closing backslash, the program's folder without one, so
  // only this branch adds it.
  EXPECT_EQ(userDataFolderFor("", "C:\\程序"), "C:\\程序\\EdgeViewCache");
  // Non-ASCII folders stay UTF-8 whichever branch is taken.
  EXPECT_EQ(userDataFolderFor("C:\\临时\\", "C:\\app"), "C:\\临时\\EdgeViewCache");
}

TEST(UserDataFolder, ASecondDesktopGetsAFolderOfItsOwnBesideTheShared) {
  const std::string shared = "C:\\Temp\\EdgeViewCache";
  const struct {
    std::string_view desktop;
    std::string_view folder;
  } cases[] = {
      {"Default", "C:\\Temp\\EdgeViewCache"},
      {"default", "C:\\Temp\\EdgeViewCache"},
      {"DEFAULT", "C:\\Temp\\EdgeViewCache"},
      {"", "C:\\Temp\\EdgeViewCache"},  // not known: as before
      {"Screen-saver", "C:\\Temp\\EdgeViewCache-OtherDesktop"},
      {"Winlogon", "C:\\Temp\\EdgeViewCache-OtherDesktop"},
      {"Defaults", "C:\\Temp\\EdgeViewCache-OtherDesktop"},
  };
  // The whole name is compared without regard to case, so "DEFAULT" keeps the shared folder and
  // "Defaults" does not.
  for (const auto& c : cases)
    EXPECT_EQ(dataFolderOnDesktop(shared, c.desktop), c.folder) << c.desktop;
}

}  // namespace
}  // namespace tessaly
