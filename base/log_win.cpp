#include "base/log_win.h"

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "base/handles_win.h"
#include "base/log_format.h"

namespace tessaly {

namespace {

// Everything the callers and the writer share. The lock is held only to hand
// lines over, never while the file is touched: the hooks' thread logs too,
// and a log on a slow or stalled folder must not stop it (Windows would pass
// keys unhooked and then remove the hooks).
struct Log {
  std::mutex mutex;
  std::condition_variable work;
  std::condition_variable idle;
  std::wstring folder;
  std::deque<std::string> queue;
  LogRepeats repeats;
  std::uint64_t dropped = 0;
  bool writing = false;
  bool writerStarted = false;
  // The file could be neither renamed nor cut at its limit: nothing more is
  // written in this process.
  bool stopped = false;
};

// Never destroyed: the writer still waits on it while static objects are
// torn down at process end.
union NeverDestroyed {
  Log log;
  NeverDestroyed() : log() {}
  ~NeverDestroyed() {}
};

Log& theLog() {
  static NeverDestroyed holder;
  return holder.log;
}

UniqueFile openLog(const std::wstring& path) {
  return UniqueFile(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::string stamped(std::string_view text) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return formatLogLine({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond},
                       text);
}

bool append(HANDLE file, const std::string& line) {
  DWORD written = 0;
  return WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
         written == line.size();
}

// Writes a batch of lines; false when the log has to stop for good.
bool writeLines(const std::wstring& folder, const std::deque<std::string>& lines) {
  const std::wstring path = folder + L"\\tessaly.log";
  UniqueFile file = openLog(path);
  if (!file) return true;  // the folder cannot be written: these lines are lost
  LARGE_INTEGER size{};
  std::uint64_t bytes = GetFileSizeEx(file.get(), &size) ? size.QuadPart : 0;
  for (const std::string& line : lines) {
    if (logNeedsRotation(bytes, line.size())) {
      file.reset();
      if (MoveFileExW(path.c_str(), (folder + L"\\tessaly.old.log").c_str(),
                      MOVEFILE_REPLACE_EXISTING)) {
        file = openLog(path);
        if (!file) return true;
        bytes = 0;
      } else {
        // tessaly.old.log is in the way (a folder of that name, a file
        // another program holds): the log starts again from nothing rather
        // than grow without end.
        const DWORD error = GetLastError();
        UniqueFile cut(CreateFileW(path.c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        const bool wasCut = static_cast<bool>(cut);
        cut.reset();
        file = openLog(path);
        if (!file) return true;
        if (!wasCut) {
          append(file.get(), stamped("tessaly.log is full and can be neither renamed nor cut "
                                     "(error " +
                                     std::to_string(error) + "): nothing more is logged"));
          return false;
        }
        const std::string note =
            stamped("tessaly.old.log cannot be replaced (error " + std::to_string(error) +
                    "): tessaly.log was cut and starts again here");
        append(file.get(), note);
        bytes = note.size();
      }
    }
    if (!append(file.get(), line)) return true;
    bytes += line.size();
  }
  return true;
}

void writerLoop() {
  Log& log = theLog();
  std::unique_lock lock(log.mutex);
  for (;;) {
    log.work.wait(lock, [&] { return !log.queue.empty(); });
    std::deque<std::string> batch;
    batch.swap(log.queue);
    const std::wstring folder = log.folder;
    log.writing = true;
    lock.unlock();
    bool goOn = true;
    try {
      if (!folder.empty()) goOn = writeLines(folder, batch);
    } catch (...) {
    }
    lock.lock();
    log.writing = false;
    if (!goOn) {
      log.stopped = true;
      log.queue.clear();
    }
    log.idle.notify_all();
  }
}

// Queues a line; the lock is held.
void enqueue(Log& log, std::string text) {
  if (log.queue.size() >= kLogQueueLimit) {
    ++log.dropped;
    return;
  }
  if (log.dropped > 0) {
    log.queue.push_back(stamped(droppedLinesText(log.dropped)));
    log.dropped = 0;
  }
  log.queue.push_back(stamped(text));
  if (!log.writerStarted) {
    log.writerStarted = true;
    std::thread(writerLoop).detach();
  }
  log.work.notify_one();
}

// Waits, at most `limit`, for the writer to have written everything queued.
void waitWritten(std::chrono::milliseconds limit) {
  Log& log = theLog();
  std::unique_lock lock(log.mutex);
  log.idle.wait_for(lock, limit, [&] { return log.queue.empty() && !log.writing; });
}

}  // namespace

void setLogFolder(const std::wstring& where) noexcept {
  try {
    Log& log = theLog();
    const std::lock_guard lock(log.mutex);
    // A count owed to the old folder's last line means nothing in a new one.
    if (where != log.folder) log.repeats = LogRepeats{};
    log.folder = where;
  } catch (...) {
  }
}

std::wstring logFolder() {
  Log& log = theLog();
  const std::lock_guard lock(log.mutex);
  return log.folder;
}

void logLine(std::string_view utf8) noexcept {
  try {
    Log& log = theLog();
    const std::lock_guard lock(log.mutex);
    if (log.folder.empty() || log.stopped) return;
    for (std::string& text : log.repeats.take(utf8)) enqueue(log, std::move(text));
  } catch (...) {
  }
}

void flushLog() noexcept {
  try {
    waitWritten(std::chrono::milliseconds(2000));
  } catch (...) {
  }
}

void endLog() noexcept {
  try {
    {
      Log& log = theLog();
      const std::lock_guard lock(log.mutex);
      if (!log.folder.empty() && !log.stopped) {
        if (auto owed = log.repeats.end()) enqueue(log, std::move(*owed));
      }
    }
    waitWritten(std::chrono::milliseconds(2000));
  } catch (...) {
  }
}

}  // namespace tessaly
