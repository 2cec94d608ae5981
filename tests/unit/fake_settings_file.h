// An in-memory config.ini section that behaves like ConfigFile.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/settings_store.h"

namespace tessaly::testing {

class FakeSettingsFile final : public SettingsFile {
 public:
  bool present = false;
  // Keys in file order, as ConfigFile keeps them.
  std::vector<std::pair<std::string, std::string>> lines;
  std::vector<std::string> writes;  // "key=value" in the order written

  bool exists() override { return present; }
  void createEmpty() override {
    present = true;
    lines.clear();
  }
  std::string read(std::string_view key, std::string_view fallback) override {
    if (failReads) return std::string(fallback);
    for (const auto& [k, v] : lines) {
      if (k == key) return v.substr(0, kMaxValueBytes);
    }
    return std::string(fallback);
  }
  // Every write is refused while set, as for a file that cannot be written.
  bool refuseWrites = false;
  // Reads as a file that exists but cannot be read.
  bool failReads = false;
  bool unreadable() override { return present && failReads; }
  std::string notice_;
  std::string notice() override { return notice_; }
  std::vector<std::string> notes;
  void note(std::string_view line) override { notes.emplace_back(line); }

  bool write(std::string_view key, std::string_view value) override {
    if (refuseWrites || failReads) return false;
    present = true;
    writes.push_back(std::string(key) + "=" + std::string(value));
    for (auto& [k, v] : lines) {
      if (k == key) {
        v = value;
        return true;
      }
    }
    lines.emplace_back(key, value);
    return true;
  }
  // Like code page 936, the file holds no character beyond the basic plane
  // (a four-byte UTF-8 sequence: "😀").
  bool holdsExactly(std::string_view text) override {
    for (const char c : text) {
      if (static_cast<unsigned char>(c) >= 0xF0) return false;
    }
    return true;
  }
  std::optional<std::string> value(std::string_view key) const {
    for (const auto& [k, v] : lines) {
      if (k == key) return v;
    }
    return std::nullopt;
  }
};

// Protects by wrapping in markers, so a test can tell protected blobs apart.
class FakeVault final : public PasswordVault {
 public:
  bool failProtect = false;
  std::optional<std::string> protect(std::string_view plain) override {
    if (failProtect) return std::nullopt;
    std::string wrapped = "<";  // built in steps: GCC 12 warns wrongly on "<" + string
    wrapped.append(plain);
    wrapped.push_back('>');
    return wrapped;
  }
  bool recognises(std::string_view blob) override { return !blob.empty() && blob.front() == '<'; }
  std::optional<std::string> unprotect(std::string_view blob) override {
    if (blob.size() < 2 || blob.front() != '<' || blob.back() != '>') return std::nullopt;
    return std::string(blob.substr(1, blob.size() - 2));
  }
};

}  // namespace tessaly::testing
