// config.ini's bytes: the encoding a file is read in, and keys read and
// changed without touching the lines around them.
#include <gtest/gtest.h>

#include <string>

#include "config/ini_text.h"

namespace tessaly {
namespace {

constexpr std::string_view kKeyUtf8 = "是否密码";
constexpr std::string_view kKeyGbk = "\xCA\xC7\xB7\xF1\xC3\xDC\xC2\xEB";  // 是否密码

TEST(IniEncoding, DetectedFromTheBytes) {
  const struct {
    std::string name;
    std::string bytes;
    IniEncoding want;
  } cases[] = {
      {"code page 936", "[MAIN]\r\n" + std::string(kKeyGbk) + "=\xD5\xE6\r\n", IniEncoding::Gbk},
      {"UTF-8 as Notepad saves it", "[MAIN]\r\n" + std::string(kKeyUtf8) + "=真\r\n",
       IniEncoding::Utf8},
      {"UTF-8 with a mark", "\xEF\xBB\xBF[MAIN]\r\n" + std::string(kKeyUtf8) + "=真\r\n",
       IniEncoding::Utf8Bom},
      {"a mark alone", "\xEF\xBB\xBF", IniEncoding::Utf8Bom},
      {"ASCII only", "[MAIN]\r\nfoo=1\r\n", IniEncoding::Gbk},
      {"empty", "", IniEncoding::Gbk},
      {"valid UTF-8 without our keys", "[MAIN]\r\n名字=值\r\n", IniEncoding::Gbk},
      {"our key in UTF-8 beside an invalid byte",
       "[MAIN]\r\n" + std::string(kKeyUtf8) + "=\xFF\r\n", IniEncoding::Gbk},
      {"a cut UTF-8 sequence at the end", std::string(kKeyUtf8) + "=\xE7\x9C", IniEncoding::Gbk},
      {"an overlong form", std::string(kKeyUtf8) + "=\xC0\xAF", IniEncoding::Gbk},
      {"a surrogate", std::string(kKeyUtf8) + "=\xED\xA0\x80", IniEncoding::Gbk},
  };
  const std::string_view keys[] = {kKeyUtf8, "小时制"};
  for (const auto& c : cases) {
    EXPECT_EQ(detectIniEncoding(c.bytes, keys), c.want) << c.name;
  }
}

TEST(IniText, ReadsAsTheProfileFunctionsDo) {
  const IniText text(
      "\xEF\xBB\xBF[main]\r\n"
      "; a=comment\r\n"
      "  A = one  \r\n"
      "b=\"quoted\"\r\n"
      "c='x\"\n"
      "a=second\r\n"
      "empty=\r\n"
      "[OTHER]\r\n"
      "d=other\r\n"
      "[MAIN]\r\n"
      "d=main, again\r\n"
      "e=last line");
  const struct {
    std::string_view section, key;
    std::optional<std::string> want;
  } cases[] = {
      {"MAIN", "a", "one"},        {"MAIN", "b", "quoted"},       {"MAIN", "c", "'x\""},
      {"MAIN", "empty", ""},       {"MAIN", "d", "main, again"},  {"MAIN", "e", "last line"},
      {"OTHER", "d", "other"},     {"MAIN", "; a", std::nullopt}, {"MAIN", "missing", std::nullopt},
      {"NONE", "a", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text.get(c.section, c.key), c.want) << c.section << "/" << c.key;
  }
}

TEST(IniText, ChangesOnlyTheKeysLine) {
  const struct {
    std::string name;
    std::string before;
    std::string after;  // once 屏保亮度 is set to 40
  } cases[] = {
      {"replaced in place, the other lines byte for byte",
       "\xEF\xBB\xBF; 注释 hand\r\n[MAIN]\r\n备用密码 = 1234\r\n屏保亮度 = 90 "
       "\r\n小时制=12小时\r\n",
       "\xEF\xBB\xBF; 注释 hand\r\n[MAIN]\r\n备用密码 = 1234\r\n屏保亮度=40\r\n小时制=12小时\r\n"},
      {"added after the section's last entry", "[MAIN]\r\na=1\r\n\r\n[X]\r\nb=2\r\n",
       "[MAIN]\r\na=1\r\n屏保亮度=40\r\n\r\n[X]\r\nb=2\r\n"},
      {"a last line without an ending", "[MAIN]\na=1", "[MAIN]\na=1\n屏保亮度=40\n"},
      {"a new section in the file's line ending", "; x\n", "; x\n[MAIN]\n屏保亮度=40\n"},
      {"an empty file", "", "[MAIN]\r\n屏保亮度=40\r\n"},
      {"after the mark of an otherwise empty file", "\xEF\xBB\xBF",
       "\xEF\xBB\xBF[MAIN]\r\n屏保亮度=40\r\n"},
      {"a file without a final line ending", "x=1", "x=1\r\n[MAIN]\r\n屏保亮度=40\r\n"},
      {"an empty section", "[MAIN]\r\n", "[MAIN]\r\n屏保亮度=40\r\n"},
      {"the first of two", "[MAIN]\r\n屏保亮度=1\r\n屏保亮度=2\r\n",
       "[MAIN]\r\n屏保亮度=40\r\n屏保亮度=2\r\n"},
  };
  for (const auto& c : cases) {
    IniText text(c.before);
    text.set("MAIN", "屏保亮度", "40");
    EXPECT_EQ(text.bytes(), c.after) << c.name;
    EXPECT_EQ(text.get("MAIN", "屏保亮度"), "40") << c.name;
  }
}

}  // namespace
}  // namespace tessaly
