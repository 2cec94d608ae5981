// The page patch on any page text, any brightness, either hour form and drift
// on or off. Invariants: patching twice changes nothing more; patching to other
// settings and back gives the same page; a page holding one hour snippet holds
// exactly one afterwards, in the form asked for.
#include <string>

#include "clock/page_patch.h"
#include "config/settings.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using namespace tessaly;

std::size_t countIgnoringCase(std::string page, std::string_view snippet) {
  std::size_t n = 0;
  while (replaceFirstIgnoringCase(page, snippet, "\x01")) ++n;  // no joins that make new ones
  return n;
}

std::size_t countExact(std::string_view page, std::string_view snippet) {
  std::size_t n = 0;
  for (std::size_t at = page.find(snippet); at != std::string_view::npos;
       at = page.find(snippet, at + snippet.size()))
    ++n;
  return n;
}

bool ownCaseOnly(const std::string& page) {
  for (const std::string_view snippet :
       {kAmpmOn, kAmpmOff, kBrightnessHead, kBrightnessTail, kDriftOn, kDriftOff}) {
    if (countExact(page, snippet) != countIgnoringCase(page, snippet)) return false;
  }
  return true;
}

std::size_t hourForms(const std::string& page) {
  return countIgnoringCase(page, kAmpmOn) + countIgnoringCase(page, kAmpmOff);
}

std::size_t driftForms(const std::string& page) {
  return countIgnoringCase(page, kDriftOn) + countIgnoringCase(page, kDriftOff);
}

// The page with everything between the first brightness head and the last
// tail after it taken out.
std::string withoutBrightnessExpression(std::string page) {
  const std::size_t head = page.find(kBrightnessHead);
  const std::size_t tail = page.rfind(kBrightnessTail);
  if (head == std::string::npos || tail == std::string::npos) return page;
  const std::size_t from = head + kBrightnessHead.size();
  if (tail >= from) page.erase(from, tail - from);
  return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t forms = in.byte();
  const std::string_view hourA = (forms & 1) ? kHour24 : kHour12;
  const std::string_view hourB = (forms & 2) ? kHour24 : kHour12;
  const bool driftA = (forms & 4) != 0;
  const bool driftB = (forms & 8) != 0;
  const int brightnessA = in.int32();
  const int brightnessB = in.int32();
  const std::string page(in.rest());

  const std::string once = patchPage(page, hourA, brightnessA, driftA);
  // The invariants hold for pages like the built-in one: the hour snippet at
  // most once (it is replaced once per patch, so twice takes two patches to
  // turn over), and the snippets in the program's own letter case (the hour
  // and the filling match any case, the clearing only its own, so a
  // hand-edited case lets the first patch and the second find different
  // expressions).
  if (hourForms(page) > 1 || driftForms(page) > 1 || !ownCaseOnly(page)) return 0;
  fuzz::check(patchPage(once, hourA, brightnessA, driftA) == once,
              "patching twice changes nothing more");
  const std::string other = patchPage(once, hourB, brightnessB, driftB);
  fuzz::check(patchPage(other, hourA, brightnessA, driftA) == once,
              "patching back restores the page");

  // The brightness expression goes wholesale, hour snippets inside it too.
  if (hourForms(withoutBrightnessExpression(page)) == 1) {
    fuzz::check(hourForms(once) == 1, "one hour snippet stays one");
    const std::string_view wanted = hourA == kHour12 ? kAmpmOn : kAmpmOff;
    fuzz::check(countIgnoringCase(once, wanted) == 1, "the hour snippet takes the form asked for");
  }
  if (driftForms(withoutBrightnessExpression(page)) == 1) {
    const std::string_view wanted = driftA ? kDriftOn : kDriftOff;
    fuzz::check(countIgnoringCase(once, wanted) == 1, "the drift snippet takes the form asked for");
  }
  return 0;
}
