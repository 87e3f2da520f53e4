#include "FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vrok::bench {

namespace {

long long mainEnteredNs = 0;
std::vector<std::pair<const char*, long long>> steps;

long long nowNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The kernel's start time of this process (field 22 of /proc/self/stat, in clock ticks since boot) against
// CLOCK_BOOTTIME; only as fine as a clock tick, 10 ms on most kernels.
double msSinceProcessStart()
{
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in field 2 may hold blanks; the fields after it are counted from its closing ')'.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    const double startSeconds = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(nowNs(CLOCK_BOOTTIME)) / 1e6 - startSeconds * 1e3;
}

class FirstPaintFilter : public QObject {
public:
    explicit FirstPaintFilter(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && watched == m_window && event->type() == QEvent::Paint) {
            m_seen = true;
            const long long now = nowNs(CLOCK_MONOTONIC);
            const double sinceMain = static_cast<double>(now - mainEnteredNs) / 1e6;
            const char* exec = std::getenv("VROK_BENCH_EXEC_NS");
            const bool fromExec = exec != nullptr && *exec != '\0';
            const double sinceStart =
                fromExec ? static_cast<double>(now - std::atoll(exec)) / 1e6 : msSinceProcessStart();
            std::printf("first_paint_ms %.3f main_ms %.3f source %s", sinceStart, sinceMain,
                        fromExec ? "exec" : "proc");
            for (const auto& [name, at] : steps)
                std::printf(" %s_ms %.3f", name, static_cast<double>(at - mainEnteredNs) / 1e6);
            std::printf("\n");
            std::fflush(stdout);
            // The frame is finished first; the loop ends when it is next idle.
            QCoreApplication::exit(0);
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_seen = false;
};

} // namespace

void markMainEntered()
{
    mainEnteredNs = nowNs(CLOCK_MONOTONIC);
}

void markStep(const char* name)
{
    steps.emplace_back(name, nowNs(CLOCK_MONOTONIC));
}

void quitAtFirstPaint(QWidget* window)
{
    window->installEventFilter(new FirstPaintFilter(window));
}

} // namespace vrok::bench
