/*
 * Sends each line to standard error, a bounded backlog and the registered listeners, in that
 * order. All of it works on one process-wide state, which takes no lock. A LogCapture is just a
 * listener that lives as long as its object, so it sees lines whatever the echo setting or
 * backlog.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <utility>

namespace tv {

namespace {

struct LogState {
    bool echo = true;
    std::vector<LogLine> recent;
    std::vector<std::pair<int, std::function<void(const LogLine&)>>> listeners;
    int nextId = 1;
};

// Built on first use, so other files' static initialisers can already log.
LogState& State() {
    static LogState state;
    return state;
}

// The console keeps what it has not reported yet; a long headless run must not grow forever.
constexpr size_t kMaxRecent = 1000;

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // The copy also supplies the terminating null that %s needs; a string_view may lack one.
    LogLine line{level, std::string(text)};
    if (s.echo) {
        std::fprintf(stderr, "%s %s\n", level == LogLevel::Warning ? "[warn]" : "[info]", line.text.c_str());
    }
    // At 1000 kept lines the oldest goes, so TakeRecent may miss early ones.
    if (s.recent.size() >= kMaxRecent) s.recent.erase(s.recent.begin());
    s.recent.push_back(line);
    // A listener may remove itself while it runs, so walk a copy.
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners) fn(line);
}

void Log::SetEcho(bool echo) { State().echo = echo; }

std::vector<LogLine> Log::TakeRecent() { return std::exchange(State().recent, {}); }
void Log::ClearRecent() { State().recent.clear(); }

int Log::AddListener(std::function<void(const LogLine&)> listener) {
    LogState& s = State();
    // Ids start at 1 and are not reused, so removing a stale one does nothing.
    const int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& l = State().listeners;
    std::erase_if(l, [id](const auto& entry) { return entry.first == id; });
}

LogCapture::LogCapture() {
    // The listener holds this object's address, hence the deleted copying.
    id_ = Log::AddListener([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveListener(id_); }

std::vector<std::string> LogCapture::Warnings() const {
    std::vector<std::string> out;
    for (const LogLine& l : lines_) {
        if (l.level == LogLevel::Warning) out.push_back(l.text);
    }
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const LogLine& l : lines_) {
        if (l.text.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace tv
