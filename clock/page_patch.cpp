/*
 * Rewrites settings into the page by searching its text for fixed snippets; one that is not found
 * is skipped. The overload taking the whole settings first runs the narrower one for the hour
 * format, drift and brightness, then applies the rest. The comparison puts both pages through the
 * same setters with fixed values and compares the results. A setter added for patching therefore
 * has to be added there too, or a patched page would count as different.
 */
#include "clock/page_patch.h"

#include <algorithm>
#include <utility>

#include "nativeclock/card_colours.h"

namespace tessaly {

namespace {

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::size_t findIgnoringCase(std::string_view text, std::string_view what) {
  const auto it = std::search(text.begin(), text.end(), what.begin(), what.end(),
                              [](char a, char b) { return lower(a) == lower(b); });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

// Deletes what stands between the brightness head and the last tail after it.
void clearBrightness(std::string& page) {
  const std::size_t head = page.find(kBrightnessHead);
  if (head == std::string::npos) return;
  const std::size_t from = head + kBrightnessHead.size();
  const std::size_t tail = page.rfind(kBrightnessTail);
  // A tail before the end of the head would make tail - from wrap round to a huge count.
  if (tail == std::string::npos || tail < from) return;
  // Head, 130, tail becomes head directly followed by tail, the form patchPage searches for.
  page.erase(from, tail - from);
}

// Any text but kHour12 selects the off form. The search is for the opposite form, so a page
// holding only the wanted one is left alone; the on/off setters below work alike.
void setHourMode(std::string& page, std::string_view hourMode) {
  if (hourMode == kHour12) {
    replaceFirstIgnoringCase(page, kAmpmOff, kAmpmOn);
  } else {
    replaceFirstIgnoringCase(page, kAmpmOn, kAmpmOff);
  }
}

void setDrift(std::string& page, bool on) {
  if (on) {
    replaceFirstIgnoringCase(page, kDriftOff, kDriftOn);
  } else {
    replaceFirstIgnoringCase(page, kDriftOn, kDriftOff);
  }
}

void setDateLine(std::string& page, bool on) {
  if (on) {
    replaceFirstIgnoringCase(page, kDateLineOff, kDateLineOn);
  } else {
    replaceFirstIgnoringCase(page, kDateLineOn, kDateLineOff);
  }
}

void setLeadingZero(std::string& page, bool on) {
  if (on) {
    replaceFirstIgnoringCase(page, kLeadingZeroOff, kLeadingZeroOn);
  } else {
    replaceFirstIgnoringCase(page, kLeadingZeroOn, kLeadingZeroOff);
  }
}

// Replaces what stands between the quotes after `head`.
void setQuoted(std::string& page, std::string_view head, std::string_view text) {
  const std::size_t at = page.find(head);
  if (at == std::string::npos) return;
  const std::size_t from = at + head.size();
  const std::size_t close = page.find('"', from);
  if (close == std::string::npos) return;
  // The new text must hold no quote: the next patch would take it for the closing one.
  page.replace(from, close - from, text);
}

}  // namespace

std::string nightText(const AppSettings& settings) {
  if (!settings.nightDim) return {};
  // 22:00 to 7:00 at brightness 40 gives "1320 420 40".
  return std::to_string(settings.nightStart) + " " + std::to_string(settings.nightEnd) + " " +
         std::to_string(settings.nightBrightness);
}

std::string patchPage(std::string page, const AppSettings& settings) {
  page = patchPage(std::move(page), settings.hourMode, settings.brightness, settings.burnInDrift);
  setDateLine(page, settings.dateLine);
  setQuoted(page, kNightHead, nightText(settings));
  setLeadingZero(page, settings.leadingZero);
  setQuoted(page, kColoursHead, flipclock::pageColoursText(flipclock::cardColours(settings)));
  return page;
}

bool replaceFirstIgnoringCase(std::string& text, std::string_view from, std::string_view to) {
  const std::size_t at = findIgnoringCase(text, from);
  if (at == std::string::npos) return false;
  text.replace(at, from.size(), to);
  return true;
}

std::string patchPage(std::string page, std::string_view hourMode, int brightness,
                      bool burnInDrift) {
  setHourMode(page, hourMode);
  setDrift(page, burnInDrift);
  // Has to come before the search below, which finds head and tail only when nothing stands
  // between them.
  clearBrightness(page);
  const std::string cleared = std::string(kBrightnessHead) + std::string(kBrightnessTail);
  // Brightness 100 is written as 130; the sum is made in long long so that a large int cannot
  // overflow.
  const std::string filled = std::string(kBrightnessHead) +
                             std::to_string(static_cast<long long>(brightness) + 30) +
                             std::string(kBrightnessTail);
  replaceFirstIgnoringCase(page, cleared, filled);
  return page;
}

bool samePageApartFromPatch(std::string_view a, std::string_view b) {
  auto normal = [](std::string_view page) {
    std::string out(page);
    // Which values are set here does not matter, as long as both pages get the same.
    setHourMode(out, kHour12);
    setDrift(out, false);
    setDateLine(out, false);
    setQuoted(out, kNightHead, "");
    setLeadingZero(out, false);
    setQuoted(out, kColoursHead, "");
    clearBrightness(out);
    return out;
  };
  return normal(a) == normal(b);
}

}  // namespace tessaly
