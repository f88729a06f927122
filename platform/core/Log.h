#pragma once
// The logger: info and warning lines, printed to standard error and kept for whoever listens.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

enum class LogLevel { Info, Warning };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lines are echoed to standard error unless switched off (the console keeps stdout clean
    // and tests keep their output short).
    static void SetEcho(bool echo);

    // Every line logged since the last call, oldest first.
    static std::vector<LogLine> TakeRecent();
    static void ClearRecent();

    // A listener sees every line as it is logged; returns an id for RemoveListener.
    static int AddListener(std::function<void(const LogLine&)> listener);
    static void RemoveListener(int id);
};

// Collects the lines logged during its life, for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> Warnings() const;
    bool Contains(std::string_view text) const;

private:
    int id_ = 0;
    std::vector<LogLine> lines_;
};

}  // namespace tv
