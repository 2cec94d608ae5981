// config.ini's bytes: the encoding a file is read in, and keys read and
// changed without touching the lines around them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/ini_text.h"

namespace tessaly {
namespace {

// This literal has to reach the program as UTF-8 bytes, so the compiler must use UTF-8 for narrow
// strings. The GBK form below is spelled in escapes and does not depend on that.
constexpr std::string_view kKeyUtf8 = "是否密码";
constexpr std::string_view kKeyGbk = "\xCA\xC7\xB7\xF1\xC3\xDC\xC2\xEB";  // 是否密码

// UTF-16 bytes of a text, as Notepad's "Unicode" (little endian) or "Unicode
// big endian" saves it, mark first.
std::string utf16(std::u16string_view text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char hi = static_cast<char>(unit >> 8);
    const char lo = static_cast<char>(unit & 0xFF);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  }
  return out;
}

// Both lists name the same two keys in the same order, once in each encoding.
const std::string_view kUtf8Keys[] = {kKeyUtf8, "小时制"};
const std::string_view kGbkKeys[] = {kKeyGbk, "\xD0\xA1\xCA\xB1\xD6\xC6"};  // 小时制
const IniKeySpellings kKeys{kUtf8Keys, kGbkKeys};

// Without a mark, the entries of [MAIN] decide the encoding. Stray bytes in comments or in other
// sections are ignored, but one in an entry makes the file unreadable, even under an unknown key.
// ASCII alone and an empty file count as Gbk. In 名字=值 the last character is E5 80 BC: read as code
// page 936, E5 80 forms a pair and BC is left without a second byte, so UTF-8 remains.
TEST(IniEncoding, JudgedOnTheSectionsEntries) {
  const std::string gbkLine = std::string(kKeyGbk) + "=\xD5\xE6";  // 是否密码=真
  const std::string utf8Line = std::string(kKeyUtf8) + "=真";
  const struct {
    std::string name;
    // A row with NUL bytes needs its length spelled out, as in the one of 12 bytes, because a
    // string built from a plain literal would end at the first NUL.
    std::string bytes;
    std::optional<IniEncoding> want;  // nothing: unreadable
  } cases[] = {
      {"code page 936", "[MAIN]\r\n" + gbkLine + "\r\n", IniEncoding::Gbk},
      {"UTF-8 as Notepad saves it", "[MAIN]\r\n" + utf8Line + "\r\n", IniEncoding::Utf8},
      {"UTF-8 with a mark", "\xEF\xBB\xBF[MAIN]\r\n" + utf8Line + "\r\n", IniEncoding::Utf8Bom},
      {"a mark alone", "\xEF\xBB\xBF", IniEncoding::Utf8Bom},
      {"ASCII only", "[MAIN]\r\nfoo=1\r\n", IniEncoding::Gbk},
      {"empty", "", IniEncoding::Gbk},
      {"UTF-8 entries without our keys that are not code page 936", "[MAIN]\r\n名字=值\r\n",
       IniEncoding::Utf8},
      {"code page 936 with CR alone", "[MAIN]\r" + gbkLine + "\r", IniEncoding::Gbk},
      {"UTF-8 with a stray byte in a comment",
       "; \xFF note\r\n[MAIN]\r\n; \xC0\r\n" + utf8Line + "\r\n", IniEncoding::Utf8},
      {"UTF-8 with a stray byte in another section",
       "[OTHER]\r\nx=\xFF\r\n[MAIN]\r\n" + utf8Line + "\r\n", IniEncoding::Utf8},
      {"code page 936 with a UTF-8 comment", "; 注释\r\n[MAIN]\r\n" + gbkLine + "\r\n",
       IniEncoding::Gbk},
      {"UTF-8 with a stray byte in a key line", "[MAIN]\r\n" + utf8Line + "\xFF\r\n", std::nullopt},
      {"UTF-8 with a stray byte in an unknown key's line",
       "[MAIN]\r\n" + utf8Line + "\r\nx=\xC0\xAF\r\n", std::nullopt},
      {"a cut UTF-8 sequence at the end", "[MAIN]\n" + utf8Line + "\xE7\x9C", std::nullopt},
      {"a UTF-8 surrogate", "[MAIN]\n" + utf8Line + "\xED\xA0\x80", std::nullopt},
      {"code page 936 with a cut pair", "[MAIN]\r\n" + gbkLine + "\xD5\r\n", std::nullopt},
      {"code page 936 with 0xFF", "[MAIN]\r\n" + gbkLine + "\r\nx=\xFF\r\n", std::nullopt},
      {"keys in both encodings", "[MAIN]\r\n" + utf8Line + "\r\n\xD0\xA1\xCA\xB1\xD6\xC6=24\r\n",
       std::nullopt},
      {"UTF-8 with a mark and a code page 936 entry", "\xEF\xBB\xBF[MAIN]\r\n" + gbkLine + "\r\n",
       std::nullopt},
      {"NUL bytes without a mark", std::string("[\0M\0A\0I\0N\0]\0", 12), std::nullopt},
      {"UTF-16 LE", utf16(u"[MAIN]\r\n是否密码=真\r\n", false), IniEncoding::Utf16Le},
      {"UTF-16 BE with CR alone", utf16(u"[MAIN]\r是否密码=真\r", true), IniEncoding::Utf16Be},
      {"UTF-16 of an odd length", utf16(u"[MAIN]", false) + "x", std::nullopt},
      {"UTF-16 with an unpaired surrogate", utf16(u"[MAIN]\r\nx=\xD800y", false), std::nullopt},
  };
  for (const auto& c : cases) {
    const IniFileText file = decodeIniFile(c.bytes, "MAIN", kKeys);
    if (c.want) {
      EXPECT_TRUE(file.readable()) << c.name << ": " << file.problem;
      EXPECT_EQ(file.encoding, *c.want) << c.name;
    } else {
      EXPECT_FALSE(file.readable()) << c.name;
    }
  }
}

// The decoded text is UTF-8 whatever the file's form, so get and set work with ordinary literals.
// The original form survives only in file.encoding, which has to be passed back when encoding. The
// whole output is compared, so the mark and the surrogate pair of the emoji in the comment must
// come back unchanged.
TEST(IniEncoding, Utf16IsReadAndWrittenBackInItsOwnForm) {
  for (const bool bigEndian : {false, true}) {
    const std::string bytes = utf16(u"; 😀 note\r\n[MAIN]\r\n是否密码=真\r\n", bigEndian);
    const IniFileText file = decodeIniFile(bytes, "MAIN", kKeys);
    ASSERT_TRUE(file.readable()) << file.problem;
    IniText text(file.text);
    EXPECT_EQ(text.get("MAIN", "是否密码"), "真");
    text.set("MAIN", "是否密码", "假");
    EXPECT_EQ(encodeIniFile(text.bytes(), file.encoding),
              utf16(u"; 😀 note\r\n[MAIN]\r\n是否密码=假\r\n", bigEndian))
        << bigEndian;
  }
}

TEST(IniText, ReadsAsTheProfileFunctionsDo) {
  // Covers the reading rules in one text: section and key names match in any case, blanks around
  // key and value are dropped, and the first of two equal keys wins. One pair of matching quotes
  // is removed, so "quoted" loses its quotes while 'x" keeps both. A key absent from [main] is
  // still found in the later [MAIN].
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
    // An entry with nothing after the equals sign gives an empty string, while a missing key or
    // section gives no value at all. Callers can tell the two apart.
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

// Replacing rewrites the entry as key=value, so the blanks in "屏保亮度 = 90 " go, but the line keeps
// its ending. A new key goes after the section's last entry, ahead of the blank lines before the
// next section. Added lines use the file's own ending, LF or CR alone included, and CRLF if the
// file has none. A last line without an ending receives one before anything is added after it.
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
      {"lines ending in CR alone keep it", "[MAIN]\ra=1\r屏保亮度=9\r[X]\rb=2",
       "[MAIN]\ra=1\r屏保亮度=40\r[X]\rb=2"},
      {"a new key after CR alone", "[MAIN]\ra=1", "[MAIN]\ra=1\r屏保亮度=40\r"},
      {"CR alone is not a key's text", "[MAIN]\ra=1\r屏保亮度\r=3\r",
       "[MAIN]\ra=1\r屏保亮度\r=3\r屏保亮度=40\r"},
  };
  for (const auto& c : cases) {
    IniText text(c.before);
    text.set("MAIN", "屏保亮度", "40");
    EXPECT_EQ(text.bytes(), c.after) << c.name;
    // Reading back ties set to get: with a duplicated key both must pick the first, or the new
    // value would be written and never read.
    EXPECT_EQ(text.get("MAIN", "屏保亮度"), "40") << c.name;
  }
}

}  // namespace
}  // namespace tessaly
